// Inside the export: the XLSX writer.
#pragma once

#include "export/DnExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

// Rows in one worksheet, header row included.
constexpr int XlsxMaxRows = 1048576;

void WriteXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
               const TCsvOptions &opts);
// The workbook file's bytes: seven package parts in one ZIP archive; createdUtc goes into the
// document properties and the archive's time stamps.
QByteArray BuildXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                     const TCsvOptions &opts, const QDateTime &createdUtc);

// Spreadsheet column letters of a zero-based index: 0 A, 25 Z, 26 AA; empty when negative.
QString ColLetter(int index);
// Appends the text as UTF-8 XML character data: at most 32767 code units (never half a
// surrogate pair), control characters and U+FFFE/U+FFFF dropped, & < > " escaped, a lone
// surrogate written as U+FFFD.
void AppendXmlText(QByteArray &out, QStringView text);
