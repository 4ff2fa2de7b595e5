// Texts and file names of the window's commands (opening, export, read log): plain functions,
// tested without a window.
#pragma once

#include "export/DnExport.h"

#include <QString>
#include <QStringList>

// The command-line arguments after the program's own path that name existing regular files
// (links followed), in argument order, made absolute. Anything else is skipped silently.
QStringList CommandLineFiles(const QStringList &arguments);

// The folder holding a path: the path without its last component ("/" for a file in the root).
QString FolderOf(const QString &path);

// The file line of a load: folder of the first path, "  ·  ", the file names joined by ", ".
// Not yet escaped for a label.
QString LoadFileText(const QStringList &files);

// The proposed export file name: the supplier with the nine characters \ / : * ? " < > |
// blanked, cut to 50 characters and trimmed ("Datanorm" when nothing is left), a blank, the
// date with "." as "-", and the format's extension.
QString ProposeExportName(const QString &lieferant, const QString &datum, TExportFormat format);

// The chosen export file name with the format's extension appended when it has none (no "."
// after the last "/"; a name ending in "." has one).
QString CompleteExportName(const QString &chosen, TExportFormat format);

// "120 von 4711" for a filtered view; empty when the view is not filtered.
QString ExportFilterInfo(bool filtered, qsizetype shown, qsizetype total);

// The confirmation after an export.
QString ExportDoneText(qsizetype count, const QString &fileName);

// The read-log box: "Vorlauf: " + info and an empty line when info is not empty, then every log
// line followed by a line feed; longer than 4000 characters: the first 4000, a line feed, "…".
QString ReadLogText(const QStringList &log, const QString &info);

// The about box: program and version, what it does, an empty line, the maker's name, address,
// and phone, e-mail and web address.
QString AboutText();
