// Long text in one line, cell values of every column, and the scan for columns with data.
#include "ExportFixture.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Checks JoinLangtext, CellValue for every column, and the ColumnsWithData scan against the
// fixture catalogs.
class TestCellValue : public QObject
{
    Q_OBJECT

private slots:
    void joinLangtext_data();
    void joinLangtext();
    void cellValue_data();
    void cellValue();
    void gesamttextFollowsTextkz();
    void columnsWithData_data();
    void columnsWithData();
    void scanStopsWhenAllColumnsFound();
};

void TestCellValue::joinLangtext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A hyphen at a line end followed by a lower-case letter is a split word, so the hyphen and
    // the break both go.
    QTest::newRow("split word") << u"Kup-\nferrohr 15 mm"_s << u"Kupferrohr 15 mm"_s;
    QTest::newRow("compound keeps hyphen") << u"PVC-\nRohr"_s << u"PVC-Rohr"_s;
    // The hyphen stays whenever either side of it is a capital letter, as in the next row.
    QTest::newRow("capital after hyphen") << u"Kup-\nFerrohr"_s << u"Kup-Ferrohr"_s;
    QTest::newRow("capital before hyphen") << u"PVC-\nrohr"_s << u"PVC-rohr"_s;
    // A stop word after the hyphen keeps both the hyphen and a space, whatever its case.
    QTest::newRow("stop word und")
        << u"Kupfer-\nund Messingrohre"_s << u"Kupfer- und Messingrohre"_s;
    QTest::newRow("stop word in capitals") << u"Kupfer-\nUnd Messing"_s << u"Kupfer- Und Messing"_s;
    QTest::newRow("stop word oder")
        << u"Wand-\noder Deckenmontage"_s << u"Wand- oder Deckenmontage"_s;
    QTest::newRow("stop word bis") << u"Innen-\nbis Außenmaß"_s << u"Innen- bis Außenmaß"_s;
    QTest::newRow("stop word sowie")
        << u"Wasser-\nsowie Gasleitungen"_s << u"Wasser- sowie Gasleitungen"_s;
    QTest::newRow("bzw. with point") << u"Kupfer-\nbzw. Messing"_s << u"Kupfer- bzw. Messing"_s;
    QTest::newRow("bzw before comma") << u"Kupfer-\nbzw, Messing"_s << u"Kupfer- bzw, Messing"_s;
    // A stop word counts only as a whole word; undung starts with und but is joined.
    QTest::newRow("stop word needs whole word") << u"Ver-\nundung"_s << u"Verundung"_s;
    // A digit before the hyphen keeps it and adds a space.
    QTest::newRow("digit before hyphen") << u"Größe 12-\n14 mm"_s << u"Größe 12- 14 mm"_s;
    // ß and umlauts count as lower-case letters, so these words are joined.
    QTest::newRow("sharp s is lower case") << u"Stra-\nße"_s << u"Straße"_s;
    QTest::newRow("umlaut before hyphen") << u"Gerä-\nte"_s << u"Geräte"_s;
    QTest::newRow("empty line skipped") << u"Zeile 1\n\nZeile 2"_s << u"Zeile 1 Zeile 2"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank lines only") << u" \n\t\n\r\n"_s << QString();
    // Outer blanks are trimmed and runs of spaces are reduced to one; the trailing control
    // character is gone from the result.
    QTest::newRow("single line trimmed, runs reduced")
        << u"  Rohr   aus    Kupfer \x01"_s << u"Rohr aus Kupfer"_s;
    QTest::newRow("single hyphen line") << u"-\nabc"_s << u"- abc"_s;
    QTest::newRow("two hyphens") << u"Rohr--\nabc"_s << u"Rohr-- abc"_s;
    // A line starting with a comma has an empty first word, which is glued to the hyphen without a
    // space.
    QTest::newRow("comma first: empty word glues") << u"Kup-\n, ferrohr"_s << u"Kup-, ferrohr"_s;
    QTest::newRow("semicolon ends the word") << u"Kupfer-\nund;x"_s << u"Kupfer- und;x"_s;
    QTest::newRow("CR LF line ends") << u"Kup-\r\nferrohr\r\nhart\r\n"_s << u"Kupferrohr hart"_s;
    QTest::newRow("inner runs reduced") << u"a  b\nc   d"_s << u"a b c d"_s;
    // Tabs inside a line are kept; only the line break becomes a space.
    QTest::newRow("tabs kept") << u"a\tb\n c"_s << u"a\tb c"_s;
    // A blank line between the hyphen and the rest does not stop the join.
    QTest::newRow("hyphen then blank line") << u"Kup-\n\nferrohr"_s << u"Kupferrohr"_s;
    QTest::newRow("three lines") << u"Edel-\nstahl-\nrohr"_s << u"Edelstahlrohr"_s;
}

void TestCellValue::joinLangtext()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JoinLangtext(text), expected);
}

void TestCellValue::cellValue_data()
{
    // article is an index into the order in which BuildSampleCatalog adds articles, 0 = 4711 to 6
    // = LEER.
    QTest::addColumn<int>("article");
    QTest::addColumn<int>("col");
    QTest::addColumn<char>("format"); // i invariant, d display
    QTest::addColumn<bool>("perUnit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");

    const bool pu = true, no = false;
    const int J = lmJoin, B = lmLineBreaks;
    auto row = [](const char *name, int art, TDnCol col, char fmt, bool perUnit, int mode,
                  const QString &expected) {
        QTest::newRow(name) << art << int(col) << fmt << perUnit << mode << expected;
    };
    row("ArtNr", 0, dcArtNr, 'i', no, B, u"4711"_s);
    row("Kurztext1", 0, dcKurztext1, 'i', no, B, u"Kupferrohr"_s);
    row("Kurztext2", 0, dcKurztext2, 'i', no, B, u"15 mm"_s);
    row("Kurztext joined", 0, dcKurztext, 'i', no, B, u"Kupferrohr 15 mm"_s);
    // A known unit code gets its name: MTR shows as m, while the code column keeps MTR.
    row("ME name", 0, dcME, 'i', no, B, u"m"_s);
    row("ME code", 0, dcMECode, 'i', no, B, u"MTR"_s);
    row("ME free text", 1, dcME, 'i', no, B, u"Stück"_s);
    row("ME free text code", 1, dcMECode, 'i', no, B, u"Stk."_s);
    row("PE", 0, dcPE, 'i', no, B, u"100"_s);
    row("PE per unit", 0, dcPE, 'i', pu, B, u"1"_s);
    row("PE 1 per unit", 3, dcPE, 'i', pu, B, u"1"_s);
    row("list display", 0, dcListenpreis, 'd', no, B, u"1234,50"_s);
    row("list invariant", 0, dcListenpreis, 'i', no, B, u"1234.50"_s);
    // Per unit divides by PE and shows one more decimal: 1234.5 / 100 = 12.345.
    row("list per unit", 0, dcListenpreis, 'i', pu, B, u"12.345"_s);
    row("list per unit display", 0, dcListenpreis, 'd', pu, B, u"12,345"_s);
    // With PE 1 nothing is divided, and the price keeps two decimals.
    row("list PE 1 per unit undivided", 3, dcListenpreis, 'i', pu, B, u"100.00"_s);
    // 0815 has a list price of 42, but HasListe is false, so the cell stays empty.
    row("list not flagged", 1, dcListenpreis, 'i', no, B, QString());
    row("net", 0, dcNettopreis, 'i', no, B, u"999.99"_s);
    // 999.99 / 100 = 9.9999, shown with four decimals.
    row("net per unit", 0, dcNettopreis, 'i', pu, B, u"9.9999"_s);
    row("UVP", 0, dcUVP, 'i', no, B, u"1500.00"_s);
    row("UVP per unit", 0, dcUVP, 'd', pu, B, u"15,00"_s);
    row("no UVP", 2, dcUVP, 'i', no, B, QString());
    row("price note", 0, dcPreisHinweis, 'i', no, B, u"Werkspreis"_s);
    row("RabGr", 0, dcRabGr, 'i', no, B, u"R1"_s);
    row("group text beside own discounts", 0, dcRabGrText, 'i', no, B, u"Installationsmaterial"_s);
    row("own discounts display", 0, dcRabatt, 'd', no, B, u"10,00 % / 5,00 %"_s);
    row("own discounts invariant", 0, dcRabatt, 'i', no, B, u"10.00 % / 5.00 %"_s);
    // Group RF is of kind 2, so its value 0.85 is shown as a factor with three decimals.
    row("group factor", 1, dcRabatt, 'i', no, B, u"x 0.850"_s);
    row("group factor display", 1, dcRabatt, 'd', no, B, u"x 0,850"_s);
    row("group factor text", 1, dcRabGrText, 'i', no, B, u"Faktor"_s);
    // Kind 9 adds no text, so only the kind-3 surcharge remains, shown with a plus sign.
    row("surcharge after unknown kind", 4, dcRabatt, 'd', no, B, u"+3,00 %"_s);
    // The separator goes in before a discount is looked at; a kind outside 1..3 adds no text.
    row("unknown kind in the middle", 5, dcRabatt, 'i', no, B, u"10.00 % /  / x 0.500"_s);
    row("no discounts", 6, dcRabatt, 'i', no, B, QString());
    row("no group text", 6, dcRabGrText, 'i', no, B, QString());
    // LastPK 2 makes the net price the purchase price.
    row("EK net set last", 0, dcEK, 'i', no, B, u"999.99"_s);
    row("EK per unit", 0, dcEK, 'i', pu, B, u"9.9999"_s);
    // 19.99 × 0.85 = 16.9915, shown as 16.99. Per unit it is 16.9915 / 10 = 1.69915, shown as
    // 1,699.
    row("EK 19.99 less 15 %", 2, dcEK, 'i', no, B, u"16.99"_s);
    row("EK per unit PE 10", 2, dcEK, 'd', pu, B, u"1,699"_s);
    // 100 less 10 % gives 90, plus a 5 % surcharge gives 94.5, shown as 94.50.
    row("EK chain of discounts", 3, dcEK, 'i', no, B, u"94.50"_s);
    row("EK none without list price", 1, dcEK, 'i', no, B, QString());
    row("HWG", 0, dcHWG, 'i', no, B, u"10"_s);
    row("HWG text", 0, dcHWGText, 'i', no, B, u"Sanitär"_s);
    row("WG", 0, dcWG, 'i', no, B, u"20"_s);
    // The key combines main and product group, 10|20. Article 0815 has no main group, so its key
    // is |30.
    row("WG text main|group", 0, dcWGText, 'i', no, B, u"Rohre"_s);
    row("WG text |group", 1, dcWGText, 'i', no, B, u"Fittings"_s);
    row("Matchcode", 0, dcMatchcode, 'i', no, B, u"KUPFER"_s);
    row("EAN", 0, dcEAN, 'i', no, B, u"4012345678901"_s);
    row("Hersteller", 0, dcHersteller, 'i', no, B, u"Hersteller & Söhne"_s);
    row("HerstArtNr", 0, dcHerstArtNr, 'i', no, B, u"H-4711"_s);
    row("HerstTyp", 0, dcHerstTyp, 'i', no, B, u"Typ X"_s);
    row("AltKurz", 0, dcAltKurz, 'i', no, B, u"AK"_s);
    row("AltArtNr", 0, dcAltArtNr, 'i', no, B, u"ALT-1"_s);
    row("RefKurz", 0, dcRefKurz, 'i', no, B, u"RK"_s);
    row("RefArtNr", 0, dcRefArtNr, 'i', no, B, u"REF-1"_s);
    row("Katalogseite", 0, dcKatalogseite, 'i', no, B, u"S. 12"_s);
    row("VPE", 0, dcVPE, 'i', no, B, u"25"_s);
    row("Lager", 0, dcLager, 'i', no, B, u"Lagerartikel"_s);
    row("Kostenart", 0, dcKostenart, 'i', no, B, u"K7"_s);
    row("Anbindung", 0, dcAnbindung, 'i', no, B, u"ANB"_s);
    // The column shows the file name found under the image key. The key B9 of 0815 has no entry,
    // so its cell is empty.
    row("image name, not key", 0, dcBild, 'i', no, B, u"rohr.jpg"_s);
    row("image key without entry", 1, dcBild, 'i', no, B, QString());
    row("long text key", 0, dcLangtextNr, 'i', no, B, u"L1"_s);
    row("Textkz", 0, dcTextkz, 'i', no, B, u"0"_s);
    row("long text in one line", 0, dcLangtext, 'i', no, J, u"Kupferrohr hart nach EN 1057"_s);
    row("long text with breaks", 0, dcLangtext, 'i', no, B,
        u"Kup-\nferrohr  hart\n\nnach EN 1057"_s);
    row("no long text, join", 6, dcLangtext, 'i', no, J, QString());
    row("no long text, breaks", 6, dcLangtext, 'i', no, B, QString());
    row("combined text", 0, dcGesamttext, 'i', no, J, u"Kupferrohr 15 mm"_s);
    // 0815 has no long-text key, so the combined text is its first short text alone.
    row("combined text of short text 1 only", 1, dcGesamttext, 'i', no, B, u"Muffe"_s);
}

void TestCellValue::cellValue()
{
    QFETCH(int, article);
    QFETCH(int, col);
    QFETCH(char, format);
    QFETCH(bool, perUnit);
    QFETCH(int, mode);
    QFETCH(QString, expected);

    TDnCatalog cat;
    BuildSampleCatalog(cat);
    // A new catalog is built for each row, so long texts assembled for one row do not carry over.
    const TDnNumberFormat fmt =
        format == 'd' ? TDnNumberFormat::Display() : TDnNumberFormat::Invariant();
    const QString got = CellValue(cat, *cat.Articles[size_t(article)], TDnCol(col), fmt, perUnit,
                                  TLangtextMode(mode));
    QCOMPARE(got, expected);
}

void TestCellValue::gesamttextFollowsTextkz()
{
    TDnCatalog cat;
    BuildSampleCatalog(cat);
    TDnArticle &a = *cat.Articles[0];
    // Clearing Textkz turns the combined text into short text and long text. Line-break mode puts
    // a line break between the two; join mode puts a space and joins the long text.
    a.Textkz.clear(); // short text followed by the long text
    QCOMPARE(CellValue(cat, a, dcGesamttext, TDnNumberFormat::Invariant(), false, lmLineBreaks),
             u"Kupferrohr 15 mm\nKup-\nferrohr  hart\n\nnach EN 1057"_s);
    QCOMPARE(CellValue(cat, a, dcGesamttext, TDnNumberFormat::Invariant(), false, lmJoin),
             u"Kupferrohr 15 mm Kupferrohr hart nach EN 1057"_s);
}

void TestCellValue::columnsWithData_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<quint64>("expected");

    // Number and both short-text columns are expected in every fixture that has articles.
    const TDnCols start{dcArtNr, dcKurztext1, dcKurztext};
    QTest::newRow("no articles") << 0 << quint64(DefaultGridCols.Bits);
    // The units xyz and Rolle get no name, so no unit-code column is added.
    QTest::newRow("numbers, short texts, untranslated units")
        << 1 << quint64((start | TDnCols{dcME, dcPE}).Bits);
    // STK gets a name, so the unit-code column is reported too.
    QTest::newRow("a unit code that gets a name")
        << 2 << quint64((start | TDnCols{dcME, dcMECode, dcPE}).Bits);
    QTest::newRow("second short text in a later article")
        << 3 << quint64((start | TDnCols{dcKurztext2, dcME, dcPE}).Bits);
    // A key with no text block reports the key and the combined text, but not the long text.
    QTest::newRow("long-text key without text block")
        << 4 << quint64((start | TDnCols{dcGesamttext, dcLangtextNr, dcPE}).Bits);
    // A discount of kind 7 produces no text, so the discount column is left out.
    QTest::newRow("discount of unknown kind shows nothing")
        << 5 << quint64((start | TDnCols{dcPE}).Bits);
    // A list price with no discount gives no purchase price, so EK is not reported.
    QTest::newRow("list price without discount: no purchase price")
        << 6 << quint64((start | TDnCols{dcPE, dcListenpreis}).Bits);
    QTest::newRow("full catalog") << 7 << quint64(TDnCols::All().Bits);
}

void TestCellValue::columnsWithData()
{
    QFETCH(int, fixture);
    QFETCH(quint64, expected);

    TDnCatalog cat;
    cat.Format = dfDN5;
    switch (fixture) {
    case 0:
        break;
    case 1:
        for (const auto &[nr, unit] : {std::pair{u"1"_s, u"xyz"_s}, {u"2"_s, u"Rolle"_s}}) {
            TDnArticle &a = AddArticle(cat, nr);
            a.Kurztext1 = u"Text "_s + nr;
            a.ME = unit;
        }
        break;
    case 2:
        AddArticle(cat, u"1"_s).ME = u"xyz"_s;
        AddArticle(cat, u"2"_s).ME = u"STK"_s;
        break;
    case 3:
        AddArticle(cat, u"1"_s).ME = u"xyz"_s;
        AddArticle(cat, u"2"_s);
        AddArticle(cat, u"3"_s).Kurztext2 = u"zweiter Teil"_s;
        break;
    case 4: {
        TDnArticle &a = AddArticle(cat, u"1"_s);
        a.LangtextKey = u"FEHLT"_s;
        break;
    }
    case 5:
        AddArticle(cat, u"1"_s).ArtRabatt = {TDnRabatt{7, 10, {}}};
        break;
    case 6: {
        TDnArticle &a = AddArticle(cat, u"1"_s);
        a.Listenpreis = 5;
        a.HasListe = true;
        a.LastPK = 1;
        break;
    }
    case 7:
        BuildSampleCatalog(cat);
        break;
    }
    const TDnCols got = ColumnsWithData(cat);
    // On a mismatch, the failure message lists the names of the missing and the extra columns
    // instead of two bit masks.
    if (got.Bits != expected) {
        QStringList missing, extra;
        for (int i = 0; i < DnColCount; ++i) {
            const bool want = (expected >> i) & 1u;
            if (want && !got.Has(TDnCol(i)))
                missing << ColName(TDnCol(i));
            if (!want && got.Has(TDnCol(i)))
                extra << ColName(TDnCol(i));
        }
        QFAIL(qPrintable(u"missing: %1; extra: %2"_s.arg(missing.join(u','), extra.join(u','))));
    }
}

void TestCellValue::scanStopsWhenAllColumnsFound()
{
    TDnCatalog cat;
    BuildSampleCatalog(cat);
    // Only the first article needs to be looked at; a later one would get its long text
    // assembled (and cached) by the long-text test.
    TDnArticle &later = *cat.Articles[1];
    // Article 1 now has a long text, which the scan would assemble and mark done if it reached
    // that article.
    SetLangtext(cat, later, u"L2"_s, {u"Zeile"_s});
    QCOMPARE(ColumnsWithData(cat), TDnCols::All());
    // The first article is enough for all columns, so only its long text is assembled and the
    // later one keeps LangDone false.
    QVERIFY(cat.Articles[0]->LangDone);
    QVERIFY(!later.LangDone);
}

// No QApplication is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestCellValue)
#include "tst_cellvalue.moc"
