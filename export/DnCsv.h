// Inside the export: the CSV writer.
#pragma once

#include "export/DnExport.h"

#include <QByteArray>
#include <QString>

void WriteCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
              const TCsvOptions &opts);
// The CSV file's bytes (byte-order mark included).
QByteArray BuildCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const TCsvOptions &opts);
// The field as written: quoted when it holds the delimiter, a quote, CR or LF, or starts or
// ends with a blank.
QString CsvQuote(const QString &field, QChar delimiter);
