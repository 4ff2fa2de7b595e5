// One article and one column to the text that the grid shows, the sort compares, the column
// scan tests and the export writes.
#include "export/DnExport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty when the article has no such price. Otherwise the price is divided before formatting, so a
// price of 250 with a divisor of 100 prints as FormatPrice(2.5), "2.50" in the invariant format.
QString PriceText(const TDnNumberFormat &fmt, bool has, double price, double divisor)
{
    return has ? FormatPrice(fmt, price / divisor) : QString();
}

// Lists every rebate that cat.Rabatte returns for the article. Kind 1 prints as a percent with two
// decimals, kind 2 as a factor "x " with three decimals, and kind 3 as a "+" surcharge percent.
// With the display format, entries of kind 1 with 12.5 and kind 2 with 0.9 give "12,50 % / x
// 0,900".
QString RabattText(const TDnCatalog &cat, const TDnArticle &a, const TDnNumberFormat &fmt)
{
    const QList<TDnRabatt> list = cat.Rabatte(a);
    QString s;
    for (const TDnRabatt &r : list) {
        // The separator goes before every entry except the first, so a single rebate has no " / ".
        if (!s.isEmpty())
            s += u" / "_s;
        switch (r.Kz) {
        case 1:
            AppendNumber(s, r.Wert, npFixed2, fmt);
            s += u" %"_s;
            break;
        case 2:
            s += u"x "_s;
            AppendNumber(s, r.Wert, npFixed3, fmt);
            break;
        case 3:
            s += u'+';
            AppendNumber(s, r.Wert, npFixed2, fmt);
            s += u" %"_s;
            break;
        default:
            break;
        }
    }
    return s;
}

} // namespace

// The one place a cell's text is made, so the grid, sort, column scan and export all see the same
// value.
QString CellValue(TDnCatalog &cat, TDnArticle &a, TDnCol col, const TDnNumberFormat &fmt,
                  bool perUnit, TLangtextMode mode)
{
    // Prices are divided only in per-unit mode and only for a PE of 2 or more. A PE of 0 or 1
    // keeps 1.0, so nothing is divided by zero. With PE 100, a list price of 45 prints as 0.45.
    const double divisor = perUnit && a.PE >= 2 ? double(a.PE) : 1.0;
    switch (col) {
    case dcArtNr:
        return a.ArtNr;
    case dcKurztext1:
        return a.Kurztext1;
    case dcKurztext2:
        return a.Kurztext2;
    case dcKurztext:
        return a.Kurztext();
    // lmJoin puts the long text on one line. lmLineBreaks returns it with its line breaks as the
    // catalog gives them.
    case dcLangtext: {
        QString t = cat.Langtext(a);
        return mode == lmJoin ? JoinLangtext(t) : t;
    }
    case dcGesamttext: {
        QString t = cat.Gesamttext(a);
        return mode == lmJoin ? JoinLangtext(t) : t;
    }
    case dcME:
        return cat.Einheit(a);
    case dcMECode:
        return a.ME;
    // In per-unit mode the prices are already divided by PE, so the price unit shown is 1.
    case dcPE:
        return perUnit ? u"1"_s : QString::number(a.PE);
    case dcListenpreis:
        return PriceText(fmt, a.HasListe, a.Listenpreis, divisor);
    case dcNettopreis:
        return PriceText(fmt, a.HasNetto, a.Nettopreis, divisor);
    case dcUVP:
        return PriceText(fmt, a.HasUVP, a.UVP, divisor);
    case dcPreisHinweis:
        return a.PreisHinweis;
    case dcRabGr:
        return a.RabGr;
    // r is read only when FindRabatt reports a match; otherwise the cell is empty.
    case dcRabGrText: {
        TDnRabatt r;
        return cat.FindRabatt(a, r) ? r.Text : QString();
    }
    case dcRabatt:
        return RabattText(cat, a, fmt);
    // EK is empty when Einkaufspreis reports no result, and is divided by the same divisor as the
    // other prices.
    case dcEK: {
        double ek = 0;
        return cat.Einkaufspreis(a, ek) ? FormatPrice(fmt, ek / divisor) : QString();
    }
    case dcHWG:
        return a.HWG;
    case dcHWGText:
        return cat.HWGText(a);
    case dcWG:
        return a.WG;
    case dcWGText:
        return cat.WGText(a);
    case dcMatchcode:
        return a.Matchcode;
    case dcEAN:
        return a.EAN;
    case dcHersteller:
        return a.Hersteller;
    case dcHerstArtNr:
        return a.HerstArtNr;
    case dcHerstTyp:
        return a.HerstTyp;
    case dcAltKurz:
        return a.AltKurz;
    case dcAltArtNr:
        return a.AltArtNr;
    case dcRefKurz:
        return a.RefKurz;
    case dcRefArtNr:
        return a.RefArtNr;
    case dcKatalogseite:
        return a.Katalogseite;
    case dcVPE:
        return a.VPE;
    case dcLager:
        return a.Lager;
    case dcKostenart:
        return a.Kostenart;
    case dcAnbindung:
        return a.Anbindung;
    case dcBild:
        return cat.BildName(a);
    case dcLangtextNr:
        return a.LangtextKey;
    case dcTextkz:
        return a.Textkz;
    }
    // Reached only for a value outside the enumerators, which yields an empty cell.
    return QString();
}

namespace {

// Whether CellValue (invariant format, no per-unit division, line breaks kept) would be
// non-empty, without building the text where the answer is plain.
bool HoldsValue(TDnCatalog &cat, TDnArticle &a, TDnCol col)
{
    switch (col) {
    case dcGesamttext:
        // Counted as present when a long-text key or D lines exist, without building the combined
        // text.
        return !a.LangtextKey.isEmpty() || (a.DLines && !a.DLines->isEmpty());
    case dcLangtext:
        // Same precondition as Gesamttext, and only then is the long text built and tested, so
        // articles with no key and no D lines skip the lookup.
        return (!a.LangtextKey.isEmpty() || (a.DLines && !a.DLines->isEmpty())) &&
               !cat.Langtext(a).isEmpty();
    // The delivered code counts only where it differs from the Einheit text, so the column appears
    // only when it would show something the ME column does not.
    case dcMECode:
        return cat.Einheit(a) != a.ME;
    case dcKurztext1:
        return !a.Kurztext1.isEmpty();
    case dcKurztext2:
        return !a.Kurztext2.isEmpty();
    case dcKurztext:
        return !a.Kurztext1.isEmpty() || !a.Kurztext2.isEmpty();
    // CellValue always prints a number for PE, so the column always has data.
    case dcPE:
        return true;
    case dcListenpreis:
        return a.HasListe;
    case dcNettopreis:
        return a.HasNetto;
    case dcUVP:
        return a.HasUVP;
    case dcEK: {
        double ek = 0;
        return cat.Einkaufspreis(a, ek);
    }
    case dcArtNr:
        return !a.ArtNr.isEmpty();
    case dcPreisHinweis:
        return !a.PreisHinweis.isEmpty();
    case dcRabGr:
        return !a.RabGr.isEmpty();
    case dcHWG:
        return !a.HWG.isEmpty();
    case dcWG:
        return !a.WG.isEmpty();
    case dcMatchcode:
        return !a.Matchcode.isEmpty();
    case dcEAN:
        return !a.EAN.isEmpty();
    case dcHersteller:
        return !a.Hersteller.isEmpty();
    case dcHerstArtNr:
        return !a.HerstArtNr.isEmpty();
    case dcHerstTyp:
        return !a.HerstTyp.isEmpty();
    case dcAltKurz:
        return !a.AltKurz.isEmpty();
    case dcAltArtNr:
        return !a.AltArtNr.isEmpty();
    case dcRefKurz:
        return !a.RefKurz.isEmpty();
    case dcRefArtNr:
        return !a.RefArtNr.isEmpty();
    case dcKatalogseite:
        return !a.Katalogseite.isEmpty();
    case dcVPE:
        return !a.VPE.isEmpty();
    case dcLager:
        return !a.Lager.isEmpty();
    case dcKostenart:
        return !a.Kostenart.isEmpty();
    case dcAnbindung:
        return !a.Anbindung.isEmpty();
    case dcLangtextNr:
        return !a.LangtextKey.isEmpty();
    case dcTextkz:
        return !a.Textkz.isEmpty();
    // The columns without a cheap test (ME, RabGrText, Rabatt, HWGText, WGText, Bild) build the
    // real text, using the invariant format without per-unit division.
    default:
        return !CellValue(cat, a, col, TDnNumberFormat::Invariant(), false, lmLineBreaks).isEmpty();
    }
}

} // namespace

// The start columns are always in the result. Every other column is tested article by article
// until each has been seen once or the articles run out.
TDnCols ColumnsWithData(TDnCatalog &cat)
{
    const TDnCols start{dcArtNr, dcKurztext1, dcKurztext};
    TDnCols result = start;
    // open holds the columns not yet proven to hold data. It shrinks as articles confirm columns.
    TDnCols open = TDnCols::All() - start;
    bool visited = false;
    for (const auto &ptr : cat.Articles) {
        // Once every column is confirmed, the remaining articles need not be looked at.
        if (open.IsEmpty())
            break;
        TDnArticle &a = *ptr;
        visited = true;
        // bits &= bits - 1 clears the lowest set bit, and countr_zero gives its ordinal. open bits
        // 0b10100 visit column 2, then column 4.
        for (std::uint64_t bits = open.Bits; bits != 0; bits &= bits - 1) {
            const auto col = TDnCol(std::countr_zero(bits));
            if (HoldsValue(cat, a, col))
                result.Include(col);
        }
        // Confirmed columns leave open, so later articles test fewer columns.
        open = open - result;
    }
    // With no articles at all, the default grid columns replace the start set.
    if (!visited)
        result = DefaultGridCols;
    // Prices refer to the price unit, so PE joins the result whenever any price column does.
    if (result.Intersects(PriceCols))
        result.Include(dcPE);
    return result;
}
