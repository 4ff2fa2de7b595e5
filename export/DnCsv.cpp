// CSV export and the export entry point.
#include "export/DnExport.h"

#include "catalog/DnCodepage.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

using TEncoder = void (*)(QStringView, QByteArray &);

void EncodeUtf8(QStringView text, QByteArray &out)
{
    AppendUtf8(out, text);
}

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

void AppendField(QByteArray &out, QStringView field, QChar delimiter, TEncoder encode)
{
    if (!NeedsQuotes(field, delimiter)) {
        encode(field, out);
        return;
    }
    out.append('"');
    qsizetype from = 0;
    for (qsizetype q = field.indexOf(u'"'); q >= 0; q = field.indexOf(u'"', from)) {
        encode(field.mid(from, q + 1 - from), out);
        out.append('"');
        from = q + 1;
    }
    encode(field.mid(from), out);
    out.append('"');
}

} // namespace

void AppendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    out.resize(start + 3 * n); // UTF-16 unit → at most 3 bytes; a pair of two → 4
    auto *d = reinterpret_cast<unsigned char *>(out.data()) + start;
    const char16_t *s = text.utf16();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i++];
        if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            char32_t cp = 0xFFFD;
            if (c < 0xDC00 && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
                cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i]) - 0xDC00);
                ++i;
            }
            if (cp == 0xFFFD) {
                *d++ = 0xEF;
                *d++ = 0xBF;
                *d++ = 0xBD;
            } else {
                *d++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
                *d++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                *d++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            }
        } else {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(reinterpret_cast<char *>(d) - out.data());
}

void SaveFileAtomically(const QString &fileName, const QByteArray &data)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EDnError(
            u"Die Datei „%1“ kann nicht angelegt werden: %2"_s.arg(shown, file.errorString()));
    if (file.write(data) != data.size())
        throw EDnError(
            u"Fehler beim Schreiben der Datei „%1“: %2"_s.arg(shown, file.errorString()));
    if (!file.commit())
        throw EDnError(
            u"Die Datei „%1“ kann nicht gespeichert werden: %2"_s.arg(shown, file.errorString()));
}

QString CsvQuote(QStringView field, QChar delimiter)
{
    if (!NeedsQuotes(field, delimiter))
        return field.toString();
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
    const TEncoder encode = opts.Encoding == ceWin1252 ? &EncodeWin1252To : &EncodeUtf8;
    const QChar delim = opts.Delimiter;
    const bool breakLangtext = opts.LangMode == lmLineBreaks;

    QByteArray out;
    out.reserve(std::min<qsizetype>(qsizetype(1) << 20, 256 + qsizetype(articles.size() + 1) *
                                                                  qsizetype(opts.Cols.size() + 1) *
                                                                  16));
    if (opts.Encoding == ceUtf8Bom)
        out.append("\xEF\xBB\xBF", 3);

    if (opts.Header) {
        bool first = true;
        for (TDnCol c : opts.Cols) {
            if (!first)
                encode(QStringView(&delim, 1), out);
            first = false;
            AppendField(out, ExportCaption(c, opts.PricePerUnit), delim, encode);
        }
        out.append("\r\n", 2);
    }

    QByteArray delimBytes;
    encode(QStringView(&delim, 1), delimBytes);
    const auto appendRows = [&](QByteArray &to, size_t from, size_t end) {
        for (size_t i = from; i < end; ++i) {
            TDnArticle &a = *articles[i];
            bool first = true;
            for (TDnCol c : opts.Cols) {
                if (!first)
                    to += delimBytes;
                first = false;
                QString value = CellValue(cat, a, c, fmt, opts.PricePerUnit, opts.LangMode);
                if (breakLangtext && c == dcLangtext && value.contains(u'\n'))
                    value.replace(u"\n"_s, u"\r\n"_s);
                AppendField(to, value, delim, encode);
            }
            to.append("\r\n", 2);
        }
    };
    const int threads = PrepareCellThreads(cat, articles, opts.Cols);
    if (threads <= 1) {
        appendRows(out, 0, articles.size());
        return out;
    }
    const qsizetype chunks = (qsizetype(articles.size()) + ExportChunkRows - 1) / ExportChunkRows;
    std::vector<QByteArray> pieces(static_cast<size_t>(chunks));
    RunChunks(chunks, threads, [&](qsizetype i) {
        const size_t from = size_t(i * ExportChunkRows);
        appendRows(pieces[size_t(i)], from,
                   std::min(articles.size(), from + size_t(ExportChunkRows)));
    });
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

void WriteCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
              const TCsvOptions &opts)
{
    SaveFileAtomically(fileName, BuildCsv(cat, articles, opts));
}

void ExportArticles(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const QString &fileName, const TCsvOptions &opts)
{
    if (opts.FileFormat == efCsv)
        WriteCsv(cat, articles, fileName, opts);
    else
        WriteXlsx(cat, articles, fileName, opts);
}
