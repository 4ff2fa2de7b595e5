// Columns of the article grid and the export, number printing, cell values, and the export of
// articles to XLSX or CSV.
#pragma once

#include "catalog/DatanormModel.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <bit>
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
// Export

// Writes the articles with the chosen columns as an XLSX workbook or a CSV file. The whole file
// is built in memory and replaces the target in one step; failures throw EDnError and leave an
// existing file as it was.
void ExportArticles(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                    const QString &fileName, const TCsvOptions &opts);
