/*
 * Fills the detail pane for one article: a heading with number and short text, an information line
 * of parts joined by Look::PartSep, and the long text in the memo. Each part of the line appears
 * only when the article or catalog has that data, so the line grows and shrinks per article.
 * Prices are formatted with FDE and followed by the catalog currency and the price unit.
 */
#include "app/uDnMain.h"

#include "app/uDnMainLook.h"
#include "catalog/DnText.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

// A null article or a missing catalog empties all three controls; FCurrent is still set, so it
// becomes null in those cases.
void TFrmMain::ShowDetail(TDnArticle *a)
{
    FCurrent = a;
    if (!a || !Cat) {
        lblDetailHead->clear();
        lblDetailInfo->clear();
        memoLang->clear();
        return;
    }
    TDnCatalog &cat = *Cat;
    lblDetailHead->setText(EscapeAmp(a->ArtNr + u"  –  "_s + a->Kurztext()));

    const QString unit = cat.Einheit(*a);
    // With PE 100 and unit "m" the suffix reads " je 100 m"; PE 0 or 1 gives " je m".
    const QString perUnit =
        a->PE >= 2 ? u" je %1 %2"_s.arg(QString::number(a->PE), unit) : u" je "_s + unit;
    const auto amount = [this](double value) { return FormatNumber(value, npGrouped2, FDE); };
    const auto price = [&](const QString &label, double value) {
        return label + amount(value) + u' ' + cat.Waehrung + perUnit;
    };

    QStringList parts;
    if (a->HasListe)
        parts << price(u"Listenpreis "_s, a->Listenpreis);
    if (a->HasNetto)
        parts << price(u"Nettopreis "_s, a->Nettopreis);
    if (a->HasUVP)
        parts << price(u"UVP "_s, a->UVP);
    if (!a->PreisHinweis.isEmpty())
        parts << a->PreisHinweis;
    // Discount order: the article's own discount first, then a discount group the catalog can
    // resolve (shown with its value), then only the group name when none is found.
    TDnRabatt groupRabatt;
    if (!a->ArtRabatt.isEmpty())
        parts << u"Artikelrabatt "_s + CellValue(cat, *a, dcRabatt, FDE, false, lmLineBreaks);
    else if (cat.FindRabatt(*a, groupRabatt))
        parts << u"Rabattgruppe "_s + a->RabGr + u" ("_s +
                     CellValue(cat, *a, dcRabatt, FDE, false, lmLineBreaks) + u')';
    else if (!a->RabGr.isEmpty())
        parts << u"Rabattgruppe "_s + a->RabGr;
    // The purchase price is listed only when Einkaufspreis reports that it could be derived.
    double ek = 0;
    if (cat.Einkaufspreis(*a, ek))
        parts << u"EK "_s + amount(ek) + u' ' + cat.Waehrung;
    if (!a->WG.isEmpty() || !a->HWG.isEmpty()) {
        // The text of the product group is preferred; the main group's text is the fallback. The
        // codes are joined main group first and trimmed, so one empty code leaves no stray space.
        QString groupText = cat.WGText(*a);
        if (groupText.isEmpty())
            groupText = cat.HWGText(*a);
        QString part = u"Warengruppe "_s + TrimmedCtl(QString(a->HWG + u' ' + a->WG));
        if (!groupText.isEmpty())
            part += u' ' + groupText;
        parts << part;
    }
    if (!a->EAN.isEmpty())
        parts << u"EAN "_s + a->EAN;
    // Maker name, maker article number and type in brackets, trimmed; the part is dropped when all
    // are empty.
    QString maker = a->Hersteller + u' ' + a->HerstArtNr;
    if (!a->HerstTyp.isEmpty())
        maker += u" ("_s + a->HerstTyp + u')';
    maker = TrimmedCtl(maker);
    if (!maker.isEmpty())
        parts << u"Hersteller "_s + maker;
    const QString image = cat.BildName(*a);
    if (!image.isEmpty())
        parts << u"Bild "_s + image;
    lblDetailInfo->setText(EscapeAmp(parts.join(Look::PartSep)));

    const QString lang = cat.Langtext(*a);
    // Without a long text the memo shows Look::NoLangtext rather than staying blank.
    memoLang->setPlainText(lang.isEmpty() ? Look::NoLangtext : lang);
}
