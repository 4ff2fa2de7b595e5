// CSV export and the export entry point.
#include "export/DnCsv.h"

#include "catalog/DnCodepage.h"
#include "catalog/DnParallel.h"
#include "export/DnWriter.h"
#include "export/DnXlsx.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using TEncoder = void (*)(QStringView, QByteArray &);

// Adapts AppendUtf8 to the TEncoder signature so both encodings go through one function pointer.
void EncodeUtf8(QStringView text, QByteArray &out)
{
    AppendUtf8(out, text);
}

// An empty field is never quoted. A leading or trailing blank forces quotes, as do the delimiter,
// a quote, CR or LF.
bool NeedsQuotes(QStringView field, QChar delimiter)
{
    if (field.isEmpty())
        return false;
    if (field.front() == u' ' || field.back() == u' ')
        return true;
    for (QChar c : field)
        if (c == delimiter || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

// Inner quotes are doubled inside the surrounding quotes: 5" Rohr becomes "5"" Rohr".
QString CsvQuote(const QString &field, QChar delimiter)
{
    if (!NeedsQuotes(field, delimiter))
        return field;
    QString s;
    s.reserve(field.size() + 2);
    s += u'"';
    for (QChar c : field) {
        if (c == u'"')
            s += u'"';
        s += c;
    }
    s += u'"';
    return s;
}

QByteArray BuildCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const TCsvOptions &opts)
{
    const TDnNumberFormat fmt = TDnNumberFormat::Csv(opts.DecimalComma);
    // The encoder is chosen once. ceUtf8 and ceUtf8Bom share EncodeUtf8 and differ only in the
    // byte-order mark written below.
    const TEncoder encode = opts.Encoding == ceWin1252 ? &EncodeWin1252To : &EncodeUtf8;
    const QChar delim = opts.Delimiter;
    const bool breakLangtext = opts.LangMode == lmLineBreaks;

    QByteArray out;
    // About 16 bytes per cell, capped at 1 MiB. 1000 articles with 10 columns reserve 256 + 1001 ×
    // 11 × 16 = 176,432 bytes.
    out.reserve(std::min<qsizetype>(qsizetype(1) << 20, 256 + qsizetype(articles.size() + 1) *
                                                                  qsizetype(opts.Cols.size() + 1) *
                                                                  16));
    if (opts.Encoding == ceUtf8Bom)
        out.append("\xEF\xBB\xBF", 3);

    QByteArray delimBytes;
    // The delimiter is encoded once so the row loops only append its bytes.
    encode(QStringView(&delim, 1), delimBytes);
    if (opts.Header) {
        bool first = true;
        for (TDnCol c : opts.Cols) {
            if (!first)
                out += delimBytes;
            first = false;
            encode(CsvQuote(ExportCaption(c, opts.PricePerUnit), delim), out);
        }
        out.append("\r\n", 2);
    }
    const auto appendRows = [&](QByteArray &to, size_t from, size_t end) {
        for (size_t i = from; i < end; ++i) {
            TDnArticle &a = *articles[i];
            bool first = true;
            for (TDnCol c : opts.Cols) {
                if (!first)
                    to += delimBytes;
                first = false;
                QString value = CellValue(cat, a, c, fmt, opts.PricePerUnit, opts.LangMode);
                // Only the long text in line-break mode gets CRLF inside the field, matching the
                // row ends. CsvQuote then quotes it because it holds CR and LF.
                if (breakLangtext && c == dcLangtext && value.contains(u'\n'))
                    value.replace(u"\n"_s, u"\r\n"_s);
                encode(CsvQuote(value, delim), to);
            }
            to.append("\r\n", 2);
        }
    };
    // Single-threaded when PrepareParallelCells declines, as for small article lists or a
    // Gesamttext column.
    if (!PrepareParallelCells(cat, articles, opts.Cols)) {
        appendRows(out, 0, articles.size());
        return out;
    }
    // Chunk i covers rows from i × ExportChunkRows up to the end of the list at most. Each chunk
    // fills its own buffer, so the workers share no output.
    const qsizetype chunks = ExportChunks(articles.size());
    std::vector<QByteArray> pieces(static_cast<size_t>(chunks));
    RunParallel(chunks, [&](qsizetype i) {
        const size_t from = size_t(i * ExportChunkRows);
        appendRows(pieces[size_t(i)], from,
                   std::min(articles.size(), from + size_t(ExportChunkRows)));
    });
    // The pieces are joined in chunk order, so rows come out as in the sequential path. The size
    // is summed first so out grows once, and each piece is freed after it is copied.
    qsizetype total = out.size();
    for (const QByteArray &p : pieces)
        total += p.size();
    out.reserve(total);
    for (QByteArray &p : pieces) {
        out += p;
        p = QByteArray();
    }
    return out;
}

// The whole file is built in memory before SaveFileAtomically replaces the target. A failure
// throws and leaves an existing file as it was.
void WriteCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
              const TCsvOptions &opts)
{
    SaveFileAtomically(fileName, BuildCsv(cat, articles, opts));
}

// Every format other than efCsv goes to the XLSX writer.
void ExportArticles(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const QString &fileName, const TCsvOptions &opts)
{
    if (opts.FileFormat == efCsv)
        WriteCsv(cat, articles, fileName, opts);
    else
        WriteXlsx(cat, articles, fileName, opts);
}
