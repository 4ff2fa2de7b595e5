// Reads arbitrary bytes as one source file (the first byte picks the decoding step, as in
// fuzz_readsource, so both share a corpus), then exports what was read: every cell of every
// column in every number format and mode, the column scan, CSV in each encoding and the XLSX
// parts. The writers' output is read back and compared with the cells it was made of.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"
#include "export/DnCsv.h"
#include "export/DnExport.h"
#include "export/DnXlsx.h"
#include "fuzz/FuzzCommon.h"
#include "tests/ExportFixture.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Cells looked at one by one (the writers still get every article).
constexpr size_t kMaxCellArticles = 64;

// Prints the reason to stderr and then traps, so libFuzzer records the current input as a crash;
// callers rely on it never returning.
[[noreturn]] void Fail(const char *what)
{
    fprintf(stderr, "fuzz_export: %s\n", what);
    __builtin_trap();
}

// Each failed check ends the run through Fail, so every condition checked below stops on its first
// difference.
void Check(bool ok, const char *what)
{
    if (!ok)
        Fail(what);
}

// Gives every column index once, in order or reversed; with DnColCount 3, reversed yields 2, 1, 0.
std::vector<TDnCol> Columns(bool reversed)
{
    std::vector<TDnCol> cols;
    for (int i = 0; i < DnColCount; ++i)
        cols.push_back(TDnCol(reversed ? DnColCount - 1 - i : i));
    return cols;
}

// A lone surrogate becomes U+FFFD, as every UTF-8 writer of ours does.
QString FixSurrogates(const QString &s)
{
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // A high unit followed by a low unit is kept, and the loop skips past the low one. Any
        // other surrogate becomes U+FFFD: a high unit with no low after it, or a low unit on its
        // own. For example, D800 0041 becomes FFFD 0041.
        if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(0xFFFD);
    }
    return out;
}

// What an XML cell can hold of a value: at most 32767 code units (not half a pair), no control
// characters but tab and line feed, no U+FFFE/U+FFFF.
QString XmlCellText(const QString &value)
{
    QString s = value;
    // The cut is made on the raw value before surrogates are repaired. If unit 32766 is high and
    // unit 32767 is low, the pair would be split, so the cut moves back by one and 32766 units
    // remain.
    if (s.size() > 32767) {
        qsizetype cut = 32767;
        if (s[cut - 1].isHighSurrogate() && s[cut].isLowSurrogate())
            --cut;
        s.truncate(cut);
    }
    // Surrogates are repaired after the cut, so a high unit left at the end by the cut also turns
    // into U+FFFD.
    s = FixSurrogates(s);
    QString out;
    out.reserve(s.size());
    for (QChar c : std::as_const(s)) {
        const char16_t u = c.unicode();
        // Drops every code unit below 0x20 except tab and line feed, so carriage returns go too,
        // along with the two noncharacters.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// Splits CSV bytes into records of raw fields, strictly as our writer quotes; false when the
// bytes do not follow those rules.
bool ParseCsv(QByteArrayView bytes, char delim, std::vector<std::vector<QByteArray>> &rows)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        std::vector<QByteArray> row;
        for (;;) {
            QByteArray field;
            // A quoted field runs to the next lone quote, and a doubled quote inside stands for
            // one quote. Input that ends inside the quotes fails.
            if (i < n && bytes[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n)
                        return false;
                    if (bytes[i] == '"') {
                        if (i + 1 < n && bytes[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += bytes[i++];
                }
            } else {
                // An unquoted field stops at the delimiter, CR, LF or a quote. A bare quote or a
                // lone line break then reaches the return false below.
                while (i < n && bytes[i] != delim && bytes[i] != '\r' && bytes[i] != '\n' &&
                       bytes[i] != '"')
                    field += bytes[i++];
            }
            row.push_back(field);
            // Only the delimiter or CR LF may follow a field. Every record, the last one included,
            // must therefore end in CR LF. Empty input gives no records and succeeds.
            if (i < n && bytes[i] == delim) {
                ++i;
                continue;
            }
            if (i + 1 < n && bytes[i] == '\r' && bytes[i + 1] == '\n') {
                i += 2;
                break;
            }
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

void CheckCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const TCsvOptions &opts)
{
    const QByteArray csv = BuildCsv(cat, articles, opts);
    QByteArrayView body = csv;
    // Only the BOM encoding has the three-byte mark; it is removed before parsing so that the
    // first field compares clean.
    if (opts.Encoding == ceUtf8Bom) {
        Check(body.startsWith("\xEF\xBB\xBF"), "CSV without byte-order mark");
        body = body.sliced(3);
    }
    std::vector<std::vector<QByteArray>> rows;
    Check(ParseCsv(body, char(opts.Delimiter.unicode()), rows), "CSV not parseable");
    // The header record is only counted here and checked for its field count; its texts are not
    // compared.
    const size_t header = opts.Header ? 1 : 0;
    Check(rows.size() == articles.size() + header, "CSV record count");
    // Cells are rebuilt with the same CSV number format the writer uses, so a decimal comma
    // setting matches, for example 1234,50 against 1234.50.
    const TDnNumberFormat fmt = TDnNumberFormat::Csv(opts.DecimalComma);
    for (size_t r = 0; r < rows.size(); ++r) {
        // The field count is checked on every record, including those past the first 64 articles,
        // whose cells are skipped below.
        Check(rows[r].size() == opts.Cols.size(), "CSV field count");
        if (r < header || r - header >= kMaxCellArticles)
            continue;
        TDnArticle &a = *articles[r - header];
        for (size_t k = 0; k < opts.Cols.size(); ++k) {
            const TDnCol c = opts.Cols[k];
            QString value = CellValue(cat, a, c, fmt, opts.PricePerUnit, opts.LangMode);
            // In line-break mode the long-text column is expected with CR LF inside the quoted
            // field, matching the record ends.
            if (opts.LangMode == lmLineBreaks && c == dcLangtext)
                value.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            // Windows-1252 output is compared with EncodeWin1252 of the cell. UTF-8 output is
            // compared with the cell after lone surrogates are replaced.
            const bool same = opts.Encoding == ceWin1252
                                  ? rows[r][k] == EncodeWin1252(value)
                                  : rows[r][k] == FixSurrogates(value).toUtf8();
            if (!same) {
                // Both sides are printed percent-encoded, so control bytes and invalid sequences
                // stay readable in the crash log.
                fprintf(stderr, "column %s, article %zu: written [%s], cell [%s]\n",
                        ColName(c).toUtf8().constData(), r - header,
                        rows[r][k].toPercentEncoding().constData(),
                        value.toUtf8().toPercentEncoding().constData());
                Fail("CSV field differs");
            }
        }
    }
}

void CheckXmlWellFormed(const QByteArray &xml)
{
    // Reads to the end without looking at the content; only parse errors count.
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        x.readNext();
    Check(!x.hasError(), "XLSX part is not well-formed XML");
}

void CheckSheet(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const TCsvOptions &opts,
                const QByteArray &xml)
{
    QXmlStreamReader x(xml);
    const size_t header = opts.Header ? 1 : 0;
    size_t rowCount = 0;
    std::vector<QString> cellText;
    std::vector<QString> cellRef;
    // Runs when the next row starts and once after the loop, on the cells collected for the row
    // just finished. With a header, sheet row 2 maps to article 0, i.e. rowCount minus header
    // minus 1.
    const auto checkRow = [&] {
        // Skips the call made before any row was seen, the header row, and rows past the first 64
        // articles.
        if (rowCount == 0 || rowCount <= header || rowCount - header > kMaxCellArticles)
            return;
        TDnArticle &a = *articles[rowCount - header - 1];
        size_t seen = 0;
        for (size_t k = 0; k < opts.Cols.size(); ++k) {
            const QString value = CellValue(cat, a, opts.Cols[k], TDnNumberFormat::Invariant(),
                                            opts.PricePerUnit, opts.LangMode);
            // An empty value gets no cell element, so seen advances only for non-empty values. The
            // cells present must match those values in column order.
            if (value.isEmpty())
                continue;
            Check(seen < cellText.size(), "XLSX row misses a cell");
            // The reference is the letter of the column's position k in opts.Cols, not the
            // column's enum value, followed by the 1-based row number.
            Check(cellRef[seen] == ColLetter(int(k)) + QString::number(rowCount),
                  "XLSX cell reference");
            Check(cellText[seen] == XmlCellText(value), "XLSX cell differs");
            ++seen;
        }
        Check(seen == cellText.size(), "XLSX row has extra cells");
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        // The previous row is checked before the counter moves on. Row numbers in the r attribute
        // must run 1, 2, 3 with no gaps.
        if (x.name() == u"row") {
            checkRow();
            ++rowCount;
            Check(x.attributes().value(QLatin1StringView("r")) == QString::number(rowCount),
                  "XLSX row number");
            cellText.clear();
            cellRef.clear();
        } else if (x.name() == u"c") {
            cellRef.push_back(x.attributes().value(QLatin1StringView("r")).toString());
            cellText.emplace_back();
        } else if (x.name() == u"t" || x.name() == u"v") {
            Check(!cellText.empty(), "XLSX value outside a cell");
            cellText.back() = x.readElementText();
        }
    }
    Check(!x.hasError(), "XLSX sheet is not well-formed XML");
    // The last row has no following row element to trigger its check, so it is checked here.
    checkRow();
    Check(rowCount == articles.size() + header, "XLSX row count");
}

// One archive entry: its name in the package and its uncompressed bytes.
struct TPart
{
    QString Name;
    QByteArray Data;
};

// The workbook's parts, read back with libzip (which checks every CRC on the way).
std::vector<TPart> Unpack(const QByteArray &zipBytes)
{
    zip_error_t err;
    zip_error_init(&err);
    // With freep 0 libzip does not free the buffer, so zipBytes must stay alive until zip_discard.
    zip_source_t *src =
        zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &err);
    Check(src != nullptr, "zip source");
    // ZIP_CHECKCONS asks libzip for extra consistency checks when it opens the archive.
    zip_t *z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // When opening fails the source still belongs to the caller, so it is freed here before
    // failing.
    if (!z) {
        zip_source_free(src);
        Fail("libzip cannot open the XLSX package");
    }
    std::vector<TPart> parts;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(z, zip_uint64_t(i), 0);
        Check(name != nullptr, "XLSX entry name");
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        Check(f != nullptr, "XLSX entry cannot be opened");
        QByteArray data;
        char buf[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(f, buf, sizeof buf);
            // A negative result is a read error, which includes a CRC mismatch at the end of an
            // entry; zero means the entry is done.
            Check(got >= 0, "XLSX entry cannot be read (CRC?)");
            if (got == 0)
                break;
            data.append(buf, qsizetype(got));
        }
        zip_fclose(f);
        parts.push_back({QString::fromUtf8(name), data});
    }
    // Closes the archive without writing anything and releases the source opened with it.
    zip_discard(z);
    return parts;
}

void CheckXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const TCsvOptions &opts)
{
    // A fixed timestamp keeps the output of BuildXlsx the same for the same input.
    const std::vector<TPart> parts = Unpack(
        BuildXlsx(cat, articles, opts, QDateTime(QDate(2024, 1, 31), QTime(12, 0), Qt::UTC)));
    // The workbook must have exactly seven parts. Only the sheet is compared cell by cell; the
    // others only need to be well-formed XML.
    Check(parts.size() == 7, "XLSX part count");
    for (const TPart &p : parts) {
        if (p.Name == QStringLiteral("xl/worksheets/sheet1.xml"))
            CheckSheet(cat, articles, opts, p.Data);
        else
            CheckXmlWellFormed(p.Data);
    }
}

// The same number in both formats once the separators are set aside.
QString Canonical(const QString &display)
{
    // Drops every point and turns a comma into a point, so the display text 1234,50 becomes
    // 1234.50, the invariant text.
    QString s;
    for (QChar c : display) {
        if (c == u'.')
            continue;
        s += c == u',' ? QChar(u'.') : c;
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The decoding step is 1 to 64 bytes; a first byte of 70 gives 1 + 6 = 7. Empty input reads in
    // one step of 1 << 20.
    gDnReadChunk = size > 0 ? 1 + data[0] % 64 : 1 << 20;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TDnCatalog c;
    // The fixed name makes the reader treat the bytes as a DATANORM.001 source.
    TDnCatalogTestAccess::Read(c, QStringLiteral("DATANORM.001"), bytes);

    const std::vector<TDnArticle *> articles = ArticleList(c);

    // Every cell in every format; numbers agree between the formats.
    const TDnCols numeric = NumericCols - TDnCols{dcPE};
    // Only the first 64 articles are checked cell by cell; each is tried with both per-unit
    // settings and both long-text modes.
    for (size_t i = 0; i < articles.size() && i < kMaxCellArticles; ++i) {
        TDnArticle &a = *articles[i];
        for (int col = 0; col < DnColCount; ++col) {
            const auto k = TDnCol(col);
            for (bool perUnit : {false, true})
                for (TLangtextMode mode : {lmJoin, lmLineBreaks}) {
                    const QString inv =
                        CellValue(c, a, k, TDnNumberFormat::Invariant(), perUnit, mode);
                    const QString disp =
                        CellValue(c, a, k, TDnNumberFormat::Display(), perUnit, mode);
                    // Numeric columns other than PE must agree once Canonical is applied to the
                    // display form. Every other column must be identical in both formats.
                    if (numeric.Has(k))
                        Check(Canonical(disp) == inv, "number differs between formats");
                    else
                        Check(disp == inv, "text differs between number formats");
                }
        }
    }

    // A column left out holds nothing (the unit code and the combined text count only when
    // they add something).
    const TDnCols withData = ColumnsWithData(c);
    // With no articles, the scan must report the default grid columns.
    if (articles.empty())
        Check(withData == DefaultGridCols, "empty catalog columns");
    for (int col = 0; col < DnColCount; ++col) {
        const auto k = TDnCol(col);
        // The unit-code and combined-text columns may be left out even when a cell has a value, so
        // only the remaining columns are checked here.
        if (withData.Has(k) || k == dcMECode || k == dcGesamttext)
            continue;
        for (size_t i = 0; i < articles.size() && i < kMaxCellArticles; ++i)
            Check(CellValue(c, *articles[i], k, TDnNumberFormat::Invariant(), false, lmLineBreaks)
                      .isEmpty(),
                  "column without data has a value");
    }

    // Two option sets per encoding, columns forwards and backwards.
    for (TCsvEncoding enc : {ceUtf8Bom, ceUtf8, ceWin1252}) {
        // First option set: the defaults, CSV output and all columns in order.
        TCsvOptions a = TCsvOptions::Default();
        a.FileFormat = efCsv;
        a.Cols = Columns(false);
        a.Encoding = enc;
        CheckCsv(c, articles, a);

        TCsvOptions b = a;
        b.Cols = Columns(true);
        // The second set varies every option at once. It uses tab for plain UTF-8 and a comma
        // otherwise, no header, a point as the decimal sign, line breaks and per-unit prices.
        b.Delimiter = enc == ceUtf8 ? QChar(u'\t') : QChar(u',');
        b.DecimalComma = false;
        b.Header = false;
        b.LangMode = lmLineBreaks;
        b.PricePerUnit = true;
        CheckCsv(c, articles, b);
    }

    // CheckXlsx calls BuildXlsx directly, so the file format option plays no part here.
    TCsvOptions x = TCsvOptions::Default();
    x.Cols = Columns(false);
    CheckXlsx(c, articles, x);
    x.Cols = Columns(true);
    x.Header = false;
    x.LangMode = lmLineBreaks;
    x.PricePerUnit = true;
    CheckXlsx(c, articles, x);

    // Now and then the whole way to a file, as the export command goes.
    if (size > 1 && data[1] == 'X') {
        const QString &dir = FuzzTempDir();
        TCsvOptions f = TCsvOptions::Default();
        f.Cols = Columns(false);
        // ExportArticles signals failure with EDnError. Writing the catalog just read into a
        // temporary directory must not fail, so any such error is a finding.
        try {
            ExportArticles(c, articles, dir + QStringLiteral("/export.xlsx"), f);
            f.FileFormat = efCsv;
            ExportArticles(c, articles, dir + QStringLiteral("/export.csv"), f);
        } catch (const EDnError &) {
            Fail("export to a file failed");
        }
    }
    return 0;
}
