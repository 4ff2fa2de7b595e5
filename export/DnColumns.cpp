/*
 * A constant table indexed by column ordinal holds each column's stored key, long caption, grid
 * header and grid width. The lookups guard the ordinal and give an empty string or 0 for one out
 * of range. ColByName reverses the key lookup by a linear scan of the table. ExportCaption adds
 * the per-unit suffix to price captions. ExportExt maps the file format to its extension.
 */
#include "export/DnExport.h"

#include "catalog/DnText.h"
#include "export/DnWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One row per column. The table below must list rows in the enum's order, since TDnCol is used
// directly as its index and DnColCount sizes it.
struct TColInfo
{
    const char16_t *Key;
    const char16_t *Caption;
    const char16_t *Header;
    float Width;
};

// Indexed by TDnCol.
constexpr TColInfo kCols[DnColCount] = {
    {u"ArtNr", u"Artikelnummer", u"Artikelnummer", 120},
    {u"Kurztext1", u"Kurztext 1", u"Kurztext 1", 260},
    {u"Kurztext2", u"Kurztext 2", u"Kurztext 2", 260},
    {u"Kurztext", u"Kurztext (1+2)", u"Kurztext", 430},
    {u"Langtext", u"Langtext", u"Langtext", 420},
    {u"Gesamttext", u"Gesamttext (nach Textkennzeichen)", u"Gesamttext", 420},
    {u"ME", u"Mengeneinheit", u"ME", 50},
    {u"MECode", u"Mengeneinheit (wie geliefert)", u"ME geliefert", 60},
    {u"PE", u"Preiseinheit", u"PE", 46},
    {u"Listenpreis", u"Listenpreis", u"Listenpreis", 96},
    {u"Nettopreis", u"Nettopreis", u"Nettopreis", 96},
    {u"UVP", u"Preisempfehlung (UVP)", u"UVP", 96},
    {u"PreisHinweis", u"Preishinweis", u"Preishinweis", 150},
    {u"RabGr", u"Rabattgruppe", u"Rabattgr.", 76},
    {u"RabGrText", u"Rabattgruppe Bezeichnung", u"Rabattgruppe", 160},
    {u"Rabatt", u"Rabatt", u"Rabatt", 110},
    {u"EK", u"Einkaufspreis (berechnet)", u"EK berechnet", 106},
    {u"HWG", u"Hauptwarengruppe", u"HWG", 56},
    {u"HWGText", u"Hauptwarengruppe Bezeichnung", u"Hauptwarengruppe", 180},
    {u"WG", u"Warengruppe", u"WG", 56},
    {u"WGText", u"Warengruppe Bezeichnung", u"Warengruppe", 200},
    {u"Matchcode", u"Matchcode", u"Matchcode", 140},
    {u"EAN", u"EAN/GTIN", u"EAN/GTIN", 120},
    {u"Hersteller", u"Hersteller", u"Hersteller", 140},
    {u"HerstArtNr", u"Hersteller-Art.-Nr.", u"Herst.-Art.-Nr.", 140},
    {u"HerstTyp", u"Hersteller-Typ", u"Herst.-Typ", 140},
    {u"AltKurz", u"Kürzel Alternativ-Nr.", u"Kürzel Alt.-Nr.", 90},
    {u"AltArtNr", u"Alternativ-Art.-Nr.", u"Alt.-Art.-Nr.", 120},
    {u"RefKurz", u"Kürzel Referenz-Nr.", u"Kürzel Ref.-Nr.", 90},
    {u"RefArtNr", u"Referenz-Art.-Nr.", u"Ref.-Art.-Nr.", 120},
    {u"Katalogseite", u"Katalogseite", u"Katalogseite", 80},
    {u"VPE", u"Verpackungsmenge", u"VPE", 80},
    {u"Lager", u"Lagermerker", u"Lager", 100},
    {u"Kostenart", u"Kostenart", u"Kostenart", 70},
    {u"Anbindung", u"Anbindungsnummer", u"Anbindung", 100},
    {u"Bild", u"Bild", u"Bild", 140},
    {u"LangtextNr", u"Langtextnummer", u"Langtextnr.", 110},
    {u"Textkz", u"Textkennzeichen", u"Textkz.", 70},
};

// Guards every table access against ordinals that are negative or at least DnColCount, such as a
// cast from a stored integer.
bool ValidCol(TDnCol c)
{
    return int(c) >= 0 && int(c) < DnColCount;
}

} // namespace

QString ColCaption(TDnCol c)
{
    return ValidCol(c) ? QString::fromUtf16(kCols[c].Caption) : QString();
}

// " je ME" is added only in per-unit mode and only for price columns. Listenpreis becomes
// "Listenpreis je ME", while PE and Rabatt keep their caption.
QString ExportCaption(TDnCol c, bool perUnit)
{
    QString s = ColCaption(c);
    if (perUnit && PriceCols.Has(c))
        s += u" je ME"_s;
    return s;
}

QString ColHeader(TDnCol c)
{
    return ValidCol(c) ? QString::fromUtf16(kCols[c].Header) : QString();
}

float ColWidth(TDnCol c)
{
    return ValidCol(c) ? kCols[c].Width : 0.0f;
}

QString ColName(TDnCol c)
{
    return ValidCol(c) ? QString::fromUtf16(kCols[c].Key) : QString();
}

// The first key that matches wins, and col is written only on a match. " listenpreis" yields
// dcListenpreis.
bool ColByName(QStringView name, TDnCol &col)
{
    const QStringView key = TrimCtl(name);
    for (int i = 0; i < DnColCount; ++i) {
        if (AsciiEqualsCI(QStringView(kCols[i].Key), key)) {
            col = TDnCol(i);
            return true;
        }
    }
    return false;
}

// Every format other than efCsv gets ".xlsx".
QString ExportExt(TExportFormat f)
{
    return f == efCsv ? u".csv"_s : u".xlsx"_s;
}
