// Column vocabulary: keys, captions, fixed sets, option defaults, column letters.
#include "export/DnExport.h"
#include "export/DnXlsx.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Each slot checks one part of the column API; data-driven slots take their rows from the matching
// *_data method.
class TestColumns : public QObject
{
    Q_OBJECT

private slots:
    void colByName_data();
    void colByName();
    void colNameRoundTripsForAll();
    void tables_data();
    void tables();
    void fixedSets();
    void colsSetOperations();
    void defaultOptions();
    void colLetter_data();
    void colLetter();
};

// Expected lookup rules: leading and trailing blanks and control characters are trimmed, and ASCII
// letters match in any case. Only a whole key matches, never a prefix, a caption or the
// dc-prefixed enumerator name.
void TestColumns::colByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("col");

    QTest::newRow("lower case, blanks around") << u" artnr "_s << true << int(dcArtNr);
    QTest::newRow("capitals") << u"KURZTEXT1"_s << true << int(dcKurztext1);
    QTest::newRow("whole key, not a prefix") << u"Kurztext"_s << true << int(dcKurztext);
    QTest::newRow("control characters trimmed") << u"\t\r\nEAN\x01"_s << true << int(dcEAN);
    QTest::newRow("last column") << u"textkz"_s << true << int(dcTextkz);
    QTest::newRow("caption is no key") << u"Kurztext 1"_s << false << -1;
    QTest::newRow("empty") << QString() << false << -1;
    QTest::newRow("blanks only") << u"   "_s << false << -1;
    QTest::newRow("inner blank") << u"Art Nr"_s << false << -1;
    QTest::newRow("prefix of a key") << u"Kurz"_s << false << -1;
    QTest::newRow("member name with dc") << u"dcArtNr"_s << false << -1;
    // Only ASCII letters fold: a key with a non-ASCII look-alike is no match.
    QTest::newRow("non-ASCII fold") << u"\u212Aostenart"_s << false << -1;
    // U+00A0 is outside the trimmed range, so it stays part of the name and the lookup fails.
    QTest::newRow("no-break space not trimmed") << u"\u00A0ArtNr"_s << false << -1;
}

void TestColumns::colByName()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(int, col);
    TDnCol c = dcBild; // must stay untouched when nothing matches
    QCOMPARE(ColByName(name, c), found);
    QCOMPARE(int(c), found ? col : int(dcBild));
}

// Walks every index 0..DnColCount-1. Each ColName must be non-empty and must look up back to its
// own index, both as given and in upper case. No two keys may be equal ignoring case, which the
// final set size checks.
void TestColumns::colNameRoundTripsForAll()
{
    QSet<QString> keys;
    for (int i = 0; i < DnColCount; ++i) {
        const QString key = ColName(TDnCol(i));
        QVERIFY2(!key.isEmpty(), qPrintable(QString::number(i)));
        keys.insert(key.toLower());
        TDnCol back = dcArtNr;
        QVERIFY(ColByName(key, back));
        QCOMPARE(int(back), i);
        QVERIFY(ColByName(key.toUpper(), back));
        QCOMPARE(int(back), i);
    }
    QCOMPARE(keys.size(), DnColCount);
}

// Each row pins one column's key, long caption, short header and width; the header is the shorter
// form, as in Kurztext (1+2) versus Kurztext.
void TestColumns::tables_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("header");
    QTest::addColumn<float>("width");

    QTest::newRow("ArtNr") << int(dcArtNr) << u"ArtNr"_s << u"Artikelnummer"_s << u"Artikelnummer"_s
                           << 120.0f;
    QTest::newRow("Kurztext") << int(dcKurztext) << u"Kurztext"_s << u"Kurztext (1+2)"_s
                              << u"Kurztext"_s << 430.0f;
    QTest::newRow("Gesamttext") << int(dcGesamttext) << u"Gesamttext"_s
                                << u"Gesamttext (nach Textkennzeichen)"_s << u"Gesamttext"_s
                                << 420.0f;
    QTest::newRow("MECode") << int(dcMECode) << u"MECode"_s << u"Mengeneinheit (wie geliefert)"_s
                            << u"ME geliefert"_s << 60.0f;
    QTest::newRow("PE") << int(dcPE) << u"PE"_s << u"Preiseinheit"_s << u"PE"_s << 46.0f;
    QTest::newRow("UVP") << int(dcUVP) << u"UVP"_s << u"Preisempfehlung (UVP)"_s << u"UVP"_s
                         << 96.0f;
    QTest::newRow("RabGr") << int(dcRabGr) << u"RabGr"_s << u"Rabattgruppe"_s << u"Rabattgr."_s
                           << 76.0f;
    QTest::newRow("EK") << int(dcEK) << u"EK"_s << u"Einkaufspreis (berechnet)"_s
                        << u"EK berechnet"_s << 106.0f;
    QTest::newRow("HerstArtNr") << int(dcHerstArtNr) << u"HerstArtNr"_s << u"Hersteller-Art.-Nr."_s
                                << u"Herst.-Art.-Nr."_s << 140.0f;
    QTest::newRow("AltKurz umlaut") << int(dcAltKurz) << u"AltKurz"_s << u"Kürzel Alternativ-Nr."_s
                                    << u"Kürzel Alt.-Nr."_s << 90.0f;
    QTest::newRow("RefKurz umlaut") << int(dcRefKurz) << u"RefKurz"_s << u"Kürzel Referenz-Nr."_s
                                    << u"Kürzel Ref.-Nr."_s << 90.0f;
    QTest::newRow("LangtextNr") << int(dcLangtextNr) << u"LangtextNr"_s << u"Langtextnummer"_s
                                << u"Langtextnr."_s << 110.0f;
    QTest::newRow("Textkz") << int(dcTextkz) << u"Textkz"_s << u"Textkennzeichen"_s << u"Textkz."_s
                            << 70.0f;
}

void TestColumns::tables()
{
    QFETCH(int, col);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, header);
    QFETCH(float, width);
    QCOMPARE(ColName(TDnCol(col)), key);
    QCOMPARE(ColCaption(TDnCol(col)), caption);
    QCOMPARE(ColHeader(TDnCol(col)), header);
    // QCOMPARE on float uses qFuzzyCompare, so widths match within relative precision rather than
    // bit for bit.
    QCOMPARE(ColWidth(TDnCol(col)), width);
}

// PriceCols is NumericCols without dcPE and dcRabatt. The default grid has 14 of the 38 columns,
// including dcPE and dcHerstArtNr but not dcKurztext1 or dcUVP.
void TestColumns::fixedSets()
{
    QCOMPARE(DnColCount, 38);
    QCOMPARE(NumericCols.Count(), 6);
    QCOMPARE(NumericCols, (TDnCols{dcPE, dcListenpreis, dcNettopreis, dcUVP, dcRabatt, dcEK}));
    QCOMPARE(PriceCols, (TDnCols{dcListenpreis, dcNettopreis, dcUVP, dcEK}));
    QCOMPARE(DefaultGridCols.Count(), 14);
    QVERIFY(DefaultGridCols.Has(dcPE));
    QVERIFY(DefaultGridCols.Has(dcHerstArtNr));
    QVERIFY(!DefaultGridCols.Has(dcKurztext1));
    QVERIFY(!DefaultGridCols.Has(dcUVP));
}

// TDnCols acts as a set: Include and Exclude change single members, All() holds every column, and
// All() minus the 4 PriceCols leaves 34.
void TestColumns::colsSetOperations()
{
    TDnCols s;
    QVERIFY(s.IsEmpty());
    s.Include(dcTextkz);
    s.Include(dcArtNr);
    QVERIFY(s.Has(dcTextkz) && s.Has(dcArtNr) && !s.Has(dcBild));
    QCOMPARE(s.Count(), 2);
    s.Exclude(dcArtNr);
    QCOMPARE(s, TDnCols{dcTextkz});
    QCOMPARE(TDnCols::All().Count(), DnColCount);
    QCOMPARE((TDnCols::All() - PriceCols).Count(), DnColCount - 4);
    QVERIFY(!(TDnCols{dcArtNr}).Intersects(PriceCols));
}

// Default options are xlsx output, no explicit columns, a semicolon delimiter with decimal comma,
// and a header row. LangMode is lmJoin, Encoding is ceUtf8Bom, and PricePerUnit is off.
void TestColumns::defaultOptions()
{
    const TCsvOptions o = TCsvOptions::Default();
    QCOMPARE(o.FileFormat, efXlsx);
    QVERIFY(o.Cols.empty());
    QCOMPARE(o.Delimiter, QChar(u';'));
    QVERIFY(o.DecimalComma);
    QVERIFY(o.Header);
    QCOMPARE(o.LangMode, lmJoin);
    QCOMPARE(o.Encoding, ceUtf8Bom);
    QVERIFY(!o.PricePerUnit);
    // These lines pin the integer values of enumerators, so reordering the enums fails here.
    QCOMPARE(int(efCsv), 1);
    QCOMPARE(int(ceWin1252), 2);
    QCOMPARE(int(lmLineBreaks), 1);
    QCOMPARE(ExportExt(efXlsx), u".xlsx"_s);
    QCOMPARE(ExportExt(efCsv), u".csv"_s);

    // A copy owns its own column list.
    TCsvOptions a = o;
    a.Cols.push_back(dcArtNr);
    TCsvOptions b = a;
    b.Cols.push_back(dcEAN);
    // a still holding one entry shows that appending to b left a unchanged.
    QCOMPARE(a.Cols.size(), size_t(1));
}

// Letters are bijective base 26 on index+1. For 27, the 28th column, 28 = 1·26 + 2, and digits 1
// and 2 give AB. Index 701 is ZZ, the last two-letter column, and 16383 gives XFD. Negative
// indexes give an empty string, and INT_MAX still converts, to seven letters.
void TestColumns::colLetter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("letters");
    QTest::newRow("0") << 0 << u"A"_s;
    QTest::newRow("25") << 25 << u"Z"_s;
    QTest::newRow("26") << 26 << u"AA"_s;
    QTest::newRow("27") << 27 << u"AB"_s;
    // Index 37 is the last of the 38 columns, so a sheet with every column ends at AL.
    QTest::newRow("37 (38th column)") << 37 << u"AL"_s;
    QTest::newRow("51") << 51 << u"AZ"_s;
    QTest::newRow("52") << 52 << u"BA"_s;
    QTest::newRow("701") << 701 << u"ZZ"_s;
    QTest::newRow("702") << 702 << u"AAA"_s;
    QTest::newRow("16383") << 16383 << u"XFD"_s;
    QTest::newRow("negative") << -1 << QString();
    QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << u"FXSHRXX"_s;
}

void TestColumns::colLetter()
{
    QFETCH(int, index);
    QFETCH(QString, letters);
    QCOMPARE(ColLetter(index), letters);
}

QTEST_APPLESS_MAIN(TestColumns)
#include "tst_columns.moc"
