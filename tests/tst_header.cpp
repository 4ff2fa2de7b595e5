/*
 * Checks how header lines that start with V are parsed into a TDnSourceInfo and into the catalog's
 * Waehrung, both directly through Access::Vorlauf and through Access::Record. Each parseVorlauf
 * row gives one line and the expected Format, Datum, Lieferant, Info and Waehrung. The test seeds
 * old values first, so a row can show whether a field was kept or overwritten. Dn4Header builds
 * fixed-column lines, and joinSpacedParts covers the helper that splits and rejoins the DN4 text.
 * The remaining tests show that the currency from the latest header stays in the catalog, and that
 * the header's own shape, not the file format, picks its layout.
 */
#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnHeader.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Access = TDnCatalogTestAccess;

namespace {

// A fixed-column header: date in columns 3-8, information text from column 9 padded to
// column 125, currency in columns 126-128.
QString Dn4Header(const QString &date, const QString &text, const QString &currency)
{
    QString line = u"V "_s + date;
    line += text;
    // Pads with blanks up to 125 characters, or cuts longer text, so the currency always starts at
    // column 126; with a six-character date the text has 117 columns, e.g. 115 'a' plus "bc" fill
    // exactly to 125.
    line = line.leftJustified(125, u' ', true);
    line += currency;
    return line;
}

} // namespace

class TstHeader : public QObject
{
    Q_OBJECT
private slots:
    void parseVorlauf_data();
    void parseVorlauf();
    void joinSpacedParts_data();
    void joinSpacedParts();
    void currencyLastHeaderWins();
    void headerThroughRecordParser_data();
    void headerThroughRecordParser();
};

void TstHeader::parseVorlauf_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("lieferant");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("waehrung");

    // Before each header: Datum "alt", Lieferant "altL", Info "altI", currency "XXX".
    QTest::newRow("dn5 full") << u"V;050;A; 20240131 ;EUR;Info1;Info2;Zweit;Lief;x"_s << int(dfDN5)
                              << u"31.01.2024"_s << u"Lief"_s << u"Info1 · Info2"_s << u"EUR"_s;
    // A date that is not eight characters is stored as it stands. Fields missing from the line
    // clear Datum, Lieferant and Info, unlike the DN4 rows, which keep "alt", while a missing
    // currency leaves Waehrung at "XXX".
    QTest::newRow("dn5 six-digit date")
        << u"V;;;240131"_s << int(dfDN5) << u"240131"_s << u""_s << u""_s << u"XXX"_s;
    QTest::newRow("dn5 empty date")
        << u"V;;;;"_s << int(dfDN5) << u""_s << u""_s << u""_s << u"XXX"_s;
    // An eight-character date is reordered as characters 7-8, 5-6 and 1-4 joined by dots, without
    // checking for digits, so "2024-1-3" becomes "-3.-1.2024".
    QTest::newRow("dn5 eight chars, no digit test")
        << u"V;;;2024-1-3"_s << int(dfDN5) << u"-3.-1.2024"_s << u""_s << u""_s << u"XXX"_s;
    // Info joins fields 6 and 7 (counting V as field 1) with " · ", but writes an equal pair once
    // and skips a blank one, as this and the next two rows show.
    QTest::newRow("dn5 info equal")
        << u"V;;;;;Same;Same"_s << int(dfDN5) << u""_s << u""_s << u"Same"_s << u"XXX"_s;
    QTest::newRow("dn5 info 6 only")
        << u"V;;;;; ;Preisliste"_s << int(dfDN5) << u""_s << u""_s << u"Preisliste"_s << u"XXX"_s;
    QTest::newRow("dn5 info 5 only")
        << u"V;;;;;Preisliste; "_s << int(dfDN5) << u""_s << u""_s << u"Preisliste"_s << u"XXX"_s;
    // Lieferant takes field 9 and falls back to field 8 when that is blank; field 5 supplies the
    // currency.
    QTest::newRow("dn5 supplier second choice")
        << u"V;;;;CHF;;;Zweit; "_s << int(dfDN5) << u""_s << u"Zweit"_s << u""_s << u"CHF"_s;
    QTest::newRow("dn5 bare") << u"V;"_s << int(dfDN5) << u""_s << u""_s << u""_s << u"XXX"_s;

    const QString spec = u"Firma A   Hauptstr. 1   Ort"_s;
    // The date "311223" becomes "31.12.2023"; the text is cut at runs of three or more blanks, its
    // first piece becomes Lieferant, and all pieces joined by " · " become Info.
    QTest::newRow("dn4 full") << Dn4Header(u"311223"_s, spec, u"EUR"_s) << int(dfDN4)
                              << u"31.12.2023"_s << u"Firma A"_s << u"Firma A · Hauptstr. 1 · Ort"_s
                              << u"EUR"_s;
    // These four rows fix the century rule for two-digit years: 00 and 68 map to 20xx, 69 and 99
    // to 19xx.
    QTest::newRow("dn4 year 99 is 1999") << u"V 010199Firma"_s << int(dfDN4) << u"01.01.1999"_s
                                         << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 year 68 is 2068") << u"V 311268Firma"_s << int(dfDN4) << u"31.12.2068"_s
                                         << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 year 69 is 1969") << u"V 010169Firma"_s << int(dfDN4) << u"01.01.1969"_s
                                         << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 year 00 is 2000") << u"V 010100Firma"_s << int(dfDN4) << u"01.01.2000"_s
                                         << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    // A date of five blanks and a 5 is accepted, split into two-character day, month and year, and
    // given the 20 prefix, giving "  .  .20 5".
    QTest::newRow("dn4 one-digit year stays") << u"V      5Firma"_s << int(dfDN4) << u"  .  .20 5"_s
                                              << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    // A rejected date keeps the old Datum "alt", yet Lieferant, Info and currency are still taken
    // from the line.
    QTest::newRow("dn4 letter in date")
        << Dn4Header(u"31A223"_s, spec, u"EUR"_s) << int(dfDN4) << u"alt"_s << u"Firma A"_s
        << u"Firma A · Hauptstr. 1 · Ort"_s << u"EUR"_s;
    // Like a letter, a minus sign, an inner blank, an all-blank date or a $ makes the date
    // rejected, and Datum stays "alt".
    QTest::newRow("dn4 negative date")
        << u"V -12345Firma"_s << int(dfDN4) << u"alt"_s << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    // Leading blanks are allowed in the date; it is formatted as it stands.
    QTest::newRow("dn4 blank-led date") << u"V  12345Firma"_s << int(dfDN4) << u" 1.23.2045"_s
                                        << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    // The blank stays in the day and no range is checked, so " 10124" reads as day " 1", month 01,
    // year 2024, just as " 12345" above yields month 23.
    QTest::newRow("dn4 date padded with a blank")
        << Dn4Header(u" 10124"_s, spec, u"EUR"_s) << int(dfDN4) << u" 1.01.2024"_s << u"Firma A"_s
        << u"Firma A · Hauptstr. 1 · Ort"_s << u"EUR"_s;
    QTest::newRow("dn4 blank inside date")
        << u"V 1 0124Firma"_s << int(dfDN4) << u"alt"_s << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 blank date")
        << u"V       Firma"_s << int(dfDN4) << u"alt"_s << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 blank before hex date")
        << u"V  $1F2AFirma"_s << int(dfDN4) << u"alt"_s << u"Firma"_s << u"Firma"_s << u"XXX"_s;
    QTest::newRow("dn4 hex date") << u"V $1F2A3Firma"_s << int(dfDN4) << u"alt"_s << u"Firma"_s
                                  << u"Firma"_s << u"XXX"_s;
    // An all-zero date is accepted; with no text after column 8, Lieferant keeps "altL" but Info
    // is cleared.
    QTest::newRow("dn4 zero date")
        << u"V 000000"_s << int(dfDN4) << u"00.00.2000"_s << u"altL"_s << u""_s << u"XXX"_s;
    // A seven-character line holds no complete date, so Datum stays "alt" as well.
    QTest::newRow("dn4 date cut short")
        << u"V 31122"_s << int(dfDN4) << u"alt"_s << u"altL"_s << u""_s << u"XXX"_s;
    // Blank currency columns leave Waehrung unchanged even though the line runs past column 128.
    QTest::newRow("dn4 blank currency keeps")
        << Dn4Header(u"010124"_s, u"Lief"_s, u"   "_s) + u"x"_s << int(dfDN4) << u"01.01.2024"_s
        << u"Lief"_s << u"Lief"_s << u"XXX"_s;
    // Shorter than 128 once the end is trimmed: no currency, text runs to the end.
    QTest::newRow("dn4 short keeps currency and tail")
        << Dn4Header(u"010124"_s, u"Lief"_s, u"EU"_s) + u"      "_s << int(dfDN4) << u"01.01.2024"_s
        << u"Lief"_s << u"Lief · EU"_s << u"XXX"_s;
    QTest::newRow("dn4 short header") << u"V 010124Lief   Ort   "_s << int(dfDN4) << u"01.01.2024"_s
                                      << u"Lief"_s << u"Lief · Ort"_s << u"XXX"_s;
    QTest::newRow("dn4 blank text keeps supplier")
        << u"V 010124      "_s << int(dfDN4) << u"01.01.2024"_s << u"altL"_s << u""_s << u"XXX"_s;
    // An existing " · " inside the text also ends Lieferant, so only "x" is taken while Info keeps
    // every piece.
    QTest::newRow("dn4 supplier before first separator")
        << u"V 010124x · y   z"_s << int(dfDN4) << u"01.01.2024"_s << u"x"_s << u"x · y · z"_s
        << u"XXX"_s;
    // The 117-character text reaches column 125, but only the first 115 characters appear, so text
    // columns 124 and 125 are dropped.
    QTest::newRow("dn4 text beyond column 123 dropped")
        << Dn4Header(u"010124"_s, QString(115, u'a') + u"bc"_s, u"DKK"_s) << int(dfDN4)
        << u"01.01.2024"_s << QString(115, u'a') << QString(115, u'a') << u"DKK"_s;
    // A lone V changes nothing but Info, which is cleared.
    QTest::newRow("dn4 V only") << u"V"_s << int(dfDN4) << u"alt"_s << u"altL"_s << u""_s
                                << u"XXX"_s;
    // A lower-case v with a semicolon is still read as DN4: the fixed columns give ";;2024" as the
    // date, which is rejected, and "0131" as the text.
    QTest::newRow("dn4 lower-case v; is dn4")
        << u"v;;;20240131"_s << int(dfDN4) << u"alt"_s << u"0131"_s << u"0131"_s << u"XXX"_s;
}

// Every output gets a marker value before the call, so each row can tell a kept field from a
// cleared one; Records must stay 0, so the header line is not counted as a record.
void TstHeader::parseVorlauf()
{
    QFETCH(QString, line);
    QFETCH(int, format);
    QFETCH(QString, datum);
    QFETCH(QString, lieferant);
    QFETCH(QString, info);
    QFETCH(QString, waehrung);

    TDnCatalog cat;
    cat.Waehrung = u"XXX"_s;
    TDnSourceInfo si;
    si.Datum = u"alt"_s;
    si.Lieferant = u"altL"_s;
    si.Info = u"altI"_s;
    Access::Vorlauf(cat, line, si);
    QCOMPARE(int(si.Format), format);
    QCOMPARE(si.Datum, datum);
    QCOMPARE(si.Lieferant, lieferant);
    QCOMPARE(si.Info, info);
    QCOMPARE(cat.Waehrung, waehrung);
    QCOMPARE(si.Records, 0);
}

void TstHeader::joinSpacedParts_data()
{
    // Runs of three or more blanks split the text; tabs never split, pieces that are blank once
    // trimmed are dropped, and the result has no edge blanks.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three parts") << u"Firma A   Hauptstr. 1   Ort"_s
                                 << u"Firma A · Hauptstr. 1 · Ort"_s;
    QTest::newRow("four blanks") << u"a    b"_s << u"a · b"_s;
    QTest::newRow("six blanks") << u"a      b"_s << u"a · b"_s;
    QTest::newRow("two blanks stay") << u"a  b"_s << u"a  b"_s;
    QTest::newRow("tabs do not cut") << u"a\t\t\tb"_s << u"a\t\t\tb"_s;
    // The middle piece is a lone tab, which counts as blank and is dropped.
    QTest::newRow("blank piece dropped") << u"a   \t   b"_s << u"a · b"_s;
    QTest::newRow("edges trimmed") << u"  a   "_s << u"a"_s;
    QTest::newRow("only blanks") << u"     "_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
    // As the expected value shows, the control characters at the ends of a piece are removed along
    // with the blanks.
    QTest::newRow("control chars trimmed") << u"\u0001a\u0002   b"_s << u"a · b"_s;
}

void TstHeader::joinSpacedParts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JoinSpacedParts(text), expected);
}

// One catalog passes through three headers with separate source infos: it starts at "EUR", takes
// CHF from a DN5 line and USD from a DN4 line, and a blank DN5 currency field leaves USD in place.
void TstHeader::currencyLastHeaderWins()
{
    TDnCatalog cat;
    QCOMPARE(cat.Waehrung, u"EUR"_s);
    TDnSourceInfo a, b, c;
    Access::Vorlauf(cat, u"V;;;20240101;CHF"_s, a);
    QCOMPARE(cat.Waehrung, u"CHF"_s);
    Access::Vorlauf(cat, Dn4Header(u"010124"_s, u"X"_s, u"USD"_s), b);
    QCOMPARE(cat.Waehrung, u"USD"_s);
    Access::Vorlauf(cat, u"V;;;20240101; "_s, c);
    QCOMPARE(cat.Waehrung, u"USD"_s);
}

void TstHeader::headerThroughRecordParser_data()
{
    QTest::addColumn<int>("fileFormat");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("headerFormat");

    // The header line itself decides its layout, whatever the file's record layout.
    QTest::newRow("dn5 header in dn4 file") << int(dfDN4) << u"V;;;20240131"_s << int(dfDN5);
    QTest::newRow("dn4 header in dn5 file") << int(dfDN5) << u"V 311223"_s << int(dfDN4);
    QTest::newRow("dn5 header in dn5 file") << int(dfDN5) << u"V;"_s << int(dfDN5);
}

// Record receives the file's format, but the expected Format comes from the line itself; the last
// check allows an empty Datum only for the bare "V;" line, whose date field is missing.
void TstHeader::headerThroughRecordParser()
{
    QFETCH(int, fileFormat);
    QFETCH(QString, line);
    QFETCH(int, headerFormat);

    TDnCatalog cat;
    TDnSourceInfo si;
    Access::Record(cat, TDnFormat(fileFormat), line, si);
    QCOMPARE(int(si.Format), headerFormat);
    QCOMPARE(si.Records, 0);
    QVERIFY(!si.Datum.isEmpty() || line == u"V;");
}

QTEST_APPLESS_MAIN(TstHeader)
#include "tst_header.moc"
