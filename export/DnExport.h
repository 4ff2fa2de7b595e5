// Columns of the article grid and the export, cell values, and the CSV and XLSX writers.
#pragma once

#include "catalog/DatanormModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <bit>
#include <functional>
#include <cstdint>
#include <initializer_list>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Column vocabulary

// The order is the grid's left-to-right order and the order of every column walk.
enum TDnCol {
    dcArtNr,
    dcKurztext1,
    dcKurztext2,
    dcKurztext,
    dcLangtext,
    dcGesamttext,
    dcME,
    dcMECode,
    dcPE,
    dcListenpreis,
    dcNettopreis,
    dcUVP,
    dcPreisHinweis,
    dcRabGr,
    dcRabGrText,
    dcRabatt,
    dcEK,
    dcHWG,
    dcHWGText,
    dcWG,
    dcWGText,
    dcMatchcode,
    dcEAN,
    dcHersteller,
    dcHerstArtNr,
    dcHerstTyp,
    dcAltKurz,
    dcAltArtNr,
    dcRefKurz,
    dcRefArtNr,
    dcKatalogseite,
    dcVPE,
    dcLager,
    dcKostenart,
    dcAnbindung,
    dcBild,
    dcLangtextNr,
    dcTextkz
};

constexpr int DnColCount = dcTextkz + 1;

// A set of columns: bit n stands for the column with ordinal n.
struct TDnCols
{
    std::uint64_t Bits = 0;

    constexpr TDnCols() = default;
    constexpr TDnCols(std::initializer_list<TDnCol> cols)
    {
        for (TDnCol c : cols)
            Include(c);
    }
    static constexpr TDnCols FromBits(std::uint64_t bits)
    {
        TDnCols s;
        s.Bits = bits & ((std::uint64_t(1) << DnColCount) - 1);
        return s;
    }
    static constexpr TDnCols All() { return FromBits(~std::uint64_t(0)); }

    constexpr bool Has(TDnCol c) const { return (Bits >> unsigned(c)) & 1u; }
    constexpr void Include(TDnCol c) { Bits |= std::uint64_t(1) << unsigned(c); }
    constexpr void Exclude(TDnCol c) { Bits &= ~(std::uint64_t(1) << unsigned(c)); }
    constexpr bool IsEmpty() const { return Bits == 0; }
    constexpr int Count() const { return std::popcount(Bits); }
    constexpr bool Intersects(TDnCols o) const { return (Bits & o.Bits) != 0; }

    constexpr TDnCols operator|(TDnCols o) const { return FromBits(Bits | o.Bits); }
    constexpr TDnCols operator&(TDnCols o) const { return FromBits(Bits & o.Bits); }
    constexpr TDnCols operator-(TDnCols o) const { return FromBits(Bits & ~o.Bits); }
    constexpr bool operator==(const TDnCols &) const = default;
};

inline constexpr TDnCols NumericCols{dcPE, dcListenpreis, dcNettopreis, dcUVP, dcRabatt, dcEK};
inline constexpr TDnCols PriceCols{dcListenpreis, dcNettopreis, dcUVP, dcEK};
inline constexpr TDnCols DefaultGridCols{
    dcArtNr,  dcKurztext, dcME, dcPE,     dcListenpreis, dcNettopreis, dcRabGr,
    dcRabatt, dcEK,       dcWG, dcWGText, dcEAN,         dcHersteller, dcHerstArtNr};

// Long caption (file headers, export dialog, column menu), grid caption, grid width in pixels.
QString ColCaption(TDnCol c);
QString ColHeader(TDnCol c);
float ColWidth(TDnCol c);
// Stored key: the member name without "dc".
QString ColName(TDnCol c);
// Column of a stored key (trimmed, ASCII letters compared without case); col stays unchanged
// when no key matches.
bool ColByName(QStringView name, TDnCol &col);

// ---------------------------------------------------------------------------------------------
// Export options

enum TExportFormat { efXlsx, efCsv };
enum TCsvEncoding { ceUtf8Bom, ceUtf8, ceWin1252 };
enum TLangtextMode { lmJoin, lmLineBreaks };

// ".xlsx" or ".csv".
QString ExportExt(TExportFormat f);

struct TCsvOptions
{
    TExportFormat FileFormat = efXlsx;
    std::vector<TDnCol> Cols;
    QChar Delimiter = u';';
    bool DecimalComma = true;
    bool Header = true;
    TLangtextMode LangMode = lmJoin;
    TCsvEncoding Encoding = ceUtf8Bom;
    bool PricePerUnit = false;

    static TCsvOptions Default() { return {}; }
};

// ---------------------------------------------------------------------------------------------
// Numbers

// Separators used to print numbers; never taken from the process locale.
struct TDnNumberFormat
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator; // null: no grouping

    // Decimal point, no thousands separator: sort keys, column scan, export files.
    static constexpr TDnNumberFormat Invariant() { return {u'.', QChar()}; }
    // Decimal comma and thousands point: what the window shows.
    static constexpr TDnNumberFormat Display() { return {u',', u'.'}; }
    // Invariant, with the decimal separator of a CSV export.
    static constexpr TDnNumberFormat Csv(bool decimalComma)
    {
        return {decimalComma ? u',' : u'.', QChar()};
    }
};

// The printing patterns in use. Digits beyond the last printed place are rounded half away from
// zero on the double's exact value.
enum TDnNumberPattern {
    npFixed1,   // "0.0"
    npFixed2,   // "0.00"
    npPrice,    // "0.00##": the third and fourth decimal only when not zero
    npFixed3,   // "0.000"
    npGrouped2, // "#,##0.00": thousands grouped with the format's separator
};

QString FormatNumber(double value, TDnNumberPattern pattern, const TDnNumberFormat &fmt);
void AppendNumber(QString &out, double value, TDnNumberPattern pattern, const TDnNumberFormat &fmt);
// A price with two decimals, or up to four when value × 100 is not whole.
QString FormatPrice(const TDnNumberFormat &fmt, double value);

// ---------------------------------------------------------------------------------------------
// Cell values and columns with data

// A long text in one line, line-end hyphenation resolved.
QString JoinLangtext(const QString &text);

// The text of one column of one article; empty means no value.
QString CellValue(TDnCatalog &cat, TDnArticle &a, TDnCol col, const TDnNumberFormat &fmt,
                  bool perUnit, TLangtextMode mode);

// Columns that hold a value in at least one article (DefaultGridCols for an empty catalog).
TDnCols ColumnsWithData(TDnCatalog &cat);

// ---------------------------------------------------------------------------------------------
// Writers. Each builds the whole file in memory and replaces the target in one step; failures
// throw EDnError and leave an existing file as it was.

void ExportArticles(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const QString &fileName, const TCsvOptions &opts);

void WriteCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
              const TCsvOptions &opts);
// The CSV file's bytes (byte-order mark included).
QByteArray BuildCsv(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const TCsvOptions &opts);
// The field as written: quoted when it holds the delimiter, a quote, CR or LF, or starts or
// ends with a blank.
QString CsvQuote(QStringView field, QChar delimiter);

// Rows in one worksheet, header row included.
constexpr int XlsxMaxRows = 1048576;

void WriteXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
               const TCsvOptions &opts);

struct TXlsxPart
{
    QString Name;
    QByteArray Data;
};
// The seven package parts in archive order; createdUtc goes into the document properties.
std::vector<TXlsxPart> BuildXlsxParts(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                                      const TCsvOptions &opts, const QDateTime &createdUtc);
// A ZIP archive of the parts in the given order, each deflated (large parts in parallel blocks).
QByteArray BuildZip(const std::vector<TXlsxPart> &parts, const QDateTime &stamp);

// Spreadsheet column letters of a zero-based index: 0 A, 25 Z, 26 AA; empty when negative.
QString ColLetter(int index);
// ---------------------------------------------------------------------------------------------
// Helpers shared by the writers

// The header caption of an export file: the long caption, with " je ME" for the price columns
// when prices are per unit.
QString ExportCaption(TDnCol c, bool perUnit);
// Appends the text as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(QByteArray &out, QStringView text);
// Writes the bytes to a temporary file beside the target and renames it over the target;
// throws EDnError naming the problem.
void SaveFileAtomically(const QString &fileName, const QByteArray &data);

// Appends the text as UTF-8 XML character data: at most 32767 code units (never half a
// surrogate pair), control characters and U+FFFE/U+FFFF dropped, & < > " escaped, a lone
// surrogate written as U+FFFD.
void AppendXmlText(QByteArray &out, QStringView text);

// Articles per chunk when rows are built on several threads.
constexpr qsizetype ExportChunkRows = 8192;
// Runs work(0) … work(chunks - 1) on up to `threads` threads; the first exception thrown by a
// chunk is rethrown here after all threads have ended.
void RunChunks(qsizetype chunks, int threads, const std::function<void(qsizetype)> &work);
// How many threads may build cells of these columns at once. Long texts are assembled (and
// cached in the articles) here first, so the cells only read the catalog afterwards.
int PrepareCellThreads(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                       const std::vector<TDnCol> &cols);

// A raw-deflate stream in pieces that join into one stream, with CRC-32 and length of the input.
struct TDeflated
{
    std::vector<QByteArray> Pieces;
    quint32 Crc = 0;
    qint64 Size = 0;
};
// Deflates one piece of a stream: a non-final piece ends with a sync flush; dict is the input
// just before the piece (up to 32 KiB), or empty. Returns false when zlib fails.
bool DeflatePiece(QByteArrayView data, QByteArrayView dict, bool last, QByteArray &out);
// The whole input as one stream, in 1 MiB blocks deflated on all cores.
TDeflated DeflateParallel(const QByteArray &data);
struct TZipItem
{
    QString Name;
    TDeflated Data;
};
// A ZIP archive of deflated entries in the given order.
QByteArray AssembleZip(const std::vector<TZipItem> &items, const QDateTime &stamp);
