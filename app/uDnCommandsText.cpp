/*
 * Turns strings and counts into the texts and file names that the window's commands show or use,
 * as plain functions with no widget involved. Paths are split at "/" only, the separator Qt's
 * absolute paths use. Texts meant for a label are returned unescaped.
 */
#include "app/uDnCommandsText.h"

#include "app/uMaker.h"
#include "catalog/DnText.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype MaxSupplierChars = 50;
constexpr qsizetype MaxLogChars = 4000;

} // namespace

QStringList CommandLineFiles(const QStringList &arguments)
{
    QStringList files;
    // Starts at 1, since argument 0 is the program's own path.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo info(arguments[i]);
        // isFile() follows links and is false for folders and missing paths.
        if (!arguments[i].isEmpty() && info.isFile())
            files.append(info.absoluteFilePath());
    }
    return files;
}

QString FolderOf(const QString &path)
{
    // Example: "/data/a.dat" gives "/data", "/a.dat" gives "/", and "a.dat", with no slash, gives
    // an empty string.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return u"/"_s;
    return path.left(slash);
}

QString LoadFileText(const QStringList &files)
{
    if (files.isEmpty())
        return {};
    QString text = FolderOf(files.first()) + u"  ·  "_s;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i > 0)
            text += u", "_s;
        // For a name with no "/", lastIndexOf gives -1, so mid(0) keeps the whole name.
        text += QStringView(files[i]).mid(files[i].lastIndexOf(u'/') + 1);
    }
    return text;
}

QString ProposeExportName(const QString &lieferant, const QString &datum, TExportFormat format)
{
    QString name = lieferant;
    // Blanks each character the switch names, in place, so the supplier text can neither add
    // folders nor carry characters that some file systems refuse.
    for (QChar &c : name) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            c = u' ';
            break;
        default:
            break;
        }
    }
    // The cut comes before the trim, so a blank left at the cut goes too. Example: supplier "A/B"
    // and date "d.m.y" give "A B d-m-y" plus the format's extension.
    name = TrimmedCtl(QStringView(name).left(MaxSupplierChars));
    if (name.isEmpty())
        name = u"Datanorm"_s;
    QString date = datum;
    date.replace(u'.', u'-');
    return name + u' ' + date + ExportExt(format);
}

QString CompleteExportName(const QString &chosen, TExportFormat format)
{
    // A name has an extension when its last "." stands after its last "/": "Preise." and
    // ".hidden" stay as they are, so the file written is the one the save dialog asked about.
    if (chosen.lastIndexOf(u'.') <= chosen.lastIndexOf(u'/'))
        return chosen + ExportExt(format);
    return chosen;
}

QString ExportFilterInfo(bool filtered, qsizetype shown, qsizetype total)
{
    if (!filtered)
        return {};
    return u"%1 von %2"_s.arg(shown).arg(total);
}

QString ExportDoneText(qsizetype count, const QString &fileName)
{
    return u"%1 Artikel wurden exportiert:"_s.arg(count) + u'\n' + fileName + u"\n\n"_s +
           u"Ordner anzeigen?"_s;
}

QString ReadLogText(const QStringList &log, const QString &info)
{
    QString text;
    if (!info.isEmpty())
        text = u"Vorlauf: "_s + info + u"\n\n"_s;
    for (const QString &line : log) {
        text += line;
        text += u'\n';
    }
    // The cut counts UTF-16 units, so it can fall inside a line; the "…" on a line of its own
    // marks it.
    if (text.size() > MaxLogChars) {
        text.truncate(MaxLogChars);
        text += u"\n…"_s;
    }
    return text;
}

QString AboutText()
{
    // Joined with line feeds; the empty QString becomes the blank line between the description and
    // the maker's details.
    return QStringList{AppVersionText,
                       u"DATANORM 4 und 5 einlesen, durchsuchen und als Excel- oder "
                       u"CSV-Datei exportieren."_s,
                       QString(),
                       MakerName,
                       MakerStreet + u" · "_s + MakerTown,
                       u"Telefon "_s + MakerPhone + u" · "_s + MakerMail + u" · "_s + MakerWebShort}
        .join(u'\n');
}
