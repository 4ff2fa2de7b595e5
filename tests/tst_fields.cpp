/*
 * Tests the catalog's field helpers with Qt Test slot pairs: each _data slot fills a table of
 * rows, and QTest runs the matching slot once per row, reading the columns back with QFETCH. The
 * cases cover splitting a semicolon-separated line and reading its fields, parsing prices and
 * Rabatt values, mapping price-unit codes for each format, and spotting a split Kurztext. They
 * also cover writing fields into a record context according to its mode, interning strings through
 * the test-access class, and packing several field values into one buffer that outlives its source
 * line.
 */
#include "CatalogTestAccess.h"
#include "catalog/DnFields.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TstFields : public QObject
{
    Q_OBJECT
private slots:
    void fieldAt_data();
    void fieldAt();
    void parsePrice_data();
    void parsePrice();
    void parseRabatt_data();
    void parseRabatt();
    void priceUnitFactor_data();
    void priceUnitFactor();
    void kurztextSplit_data();
    void kurztextSplit();
    void setField_data();
    void setField();
    void fieldOrOne_data();
    void fieldOrOne();
    void addArtRabatt();
    void lagerText_data();
    void lagerText();
    void internShares();
    void packedFieldsStayApart();
};

// Fields are numbered from zero. An index past the last field, or an empty field, gives a null
// QString, and a trailing semicolon ends the line with one more empty field.
void TstFields::fieldAt_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << u"A;N;123;;x"_s << 2 << u"123"_s;
    QTest::newRow("empty field") << u"A;N;123;;x"_s << 3 << QString();
    QTest::newRow("last") << u"A;N;123;;x"_s << 4 << u"x"_s;
    QTest::newRow("beyond end") << u"A;N;123;;x"_s << 9 << QString();
    QTest::newRow("trimmed, ctl chars too") << u"A; \t N \u0001;"_s << 1 << u"N"_s;
    // U+00A0 survives the trim, so the trim does not treat every Unicode space as removable.
    QTest::newRow("nbsp is not trimmed") << u"A;\u00A0N"_s << 1 << u"\u00A0N"_s;
    QTest::newRow("trailing semicolon") << u"A;N;"_s << 2 << QString();
    QTest::newRow("letter") << u"A"_s << 0 << u"A"_s;
}

void TstFields::fieldAt()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, expected);
    TDnFields f;
    // FieldAt reads only what SplitFields stored in f, so the split must come first.
    SplitFields(line, f);
    QCOMPARE(FieldAt(f, index), expected);
}

// A value with no comma or point has two implied decimals: "125" gives 1.25 and "0000012345" gives
// 123.45. With exactly one comma or point, the digits are read as written. Grouping, a second
// separator, inner blanks, exponents, hex, a lone sign or point and non-ASCII digits are all
// rejected.
void TstFields::parsePrice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("implied decimals") << u"125"_s << true << 1.25;
    QTest::newRow("comma, blanks") << u"  12,5 "_s << true << 12.5;
    QTest::newRow("point") << u"12.50"_s << true << 12.5;
    QTest::newRow("negative whole") << u"-500"_s << true << -5.0;
    QTest::newRow("plus sign") << u"+500"_s << true << 5.0;
    QTest::newRow("zero") << u"0"_s << true << 0.0;
    QTest::newRow("zero comma") << u"0,00"_s << true << 0.0;
    QTest::newRow("leading point") << u",5"_s << true << 0.5;
    QTest::newRow("leading zeros") << u"0000012345"_s << true << 123.45;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blanks") << u"   "_s << false << 0.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("grouped") << u"1.234,56"_s << false << 0.0;
    QTest::newRow("two commas") << u"12,3,4"_s << false << 0.0;
    QTest::newRow("inner blank") << u"12 50"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e5"_s << false << 0.0;
    QTest::newRow("hex") << u"0x10"_s << false << 0.0;
    QTest::newRow("only sign") << u"-"_s << false << 0.0;
    QTest::newRow("only point") << u"."_s << false << 0.0;
    QTest::newRow("arabic digits") << u"\u0661\u0662"_s << false << 0.0;
    // The largest qint64, divided by 100, is still accepted. The next value up fails in the next
    // row, so whole-number input is read as a 64-bit integer and overflow is reported as failure.
    QTest::newRow("int64 max") << u"9223372036854775807"_s << true << 92233720368547758.07;
    QTest::newRow("int64 overflow") << u"9223372036854775808"_s << false << 0.0;
}

void TstFields::parsePrice()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // v starts at -1, so a row that returns true must really write the value. On failure, v is not
    // checked.
    double v = -1;
    QCOMPARE(ParsePrice(text, v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// Kinds 1 and 3 read the value as a percentage with two implied decimals: "150" gives 1.5 and "5"
// gives 0.05. Zero and negative values are allowed for them. Kind 2 is a factor that must be above
// zero: "850" gives 0.85, while "0,85" and "1.1" are read as written. Any kind outside 1 to 3
// fails, and the kind is trimmed first.
void TstFields::parseRabatt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kz");
    QTest::addColumn<double>("wert");
    QTest::newRow("percent off") << u"1"_s << u"150"_s << true << 1 << 1.5;
    QTest::newRow("surcharge") << u"3"_s << u"5"_s << true << 3 << 0.05;
    QTest::newRow("factor whole") << u"2"_s << u"850"_s << true << 2 << 0.85;
    QTest::newRow("factor comma") << u"2"_s << u"0,85"_s << true << 2 << 0.85;
    QTest::newRow("factor point") << u"2"_s << u"1.1"_s << true << 2 << 1.1;
    QTest::newRow("factor zero") << u"2"_s << u"0"_s << false << 0 << 0.0;
    QTest::newRow("factor negative") << u"2"_s << u"-100"_s << false << 0 << 0.0;
    QTest::newRow("kind 4") << u"4"_s << u"10"_s << false << 0 << 0.0;
    QTest::newRow("kind x") << u"x"_s << u"10"_s << false << 0 << 0.0;
    QTest::newRow("kind empty") << QString() << u"10"_s << false << 0 << 0.0;
    QTest::newRow("kind with blanks") << u" 1 "_s << u"10"_s << true << 1 << 0.1;
    QTest::newRow("empty value") << u"1"_s << QString() << false << 0 << 0.0;
    QTest::newRow("zero percent allowed") << u"1"_s << u"0"_s << true << 1 << 0.0;
    QTest::newRow("negative percent allowed") << u"3"_s << u"-250"_s << true << 3 << -2.5;
}

void TstFields::parseRabatt()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    QFETCH(int, kz);
    QFETCH(double, wert);
    TDnRabatt r;
    // Text starts as "alt", so every accepted row also proves that ParseRabatt clears it.
    r.Text = u"alt"_s;
    QCOMPARE(ParseRabatt(kind, value, r), ok);
    if (ok) {
        QCOMPARE(r.Kz, kz);
        QCOMPARE(r.Wert, wert);
        QVERIFY(r.Text.isEmpty());
    }
}

// In dfDN5, the codes 1, 10, 100 and 1000 are the factor itself, while 2 and 3 act as powers of
// ten (100 and 1000). Any other code gives 1. In dfDN4, a trimmed code from 0 to 3 gives 10 to
// that power, anything else gives 1, and dfUnknown is read the same way as dfDN4.
void TstFields::priceUnitFactor_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("expected");
    // The enum values are copied into ints to fit the int column. The test slot casts them back to
    // TDnFormat.
    const int dn5 = dfDN5, dn4 = dfDN4;
    QTest::newRow("5: 1") << u"1"_s << dn5 << 1;
    QTest::newRow("5: 10") << u"10"_s << dn5 << 10;
    QTest::newRow("5: 2") << u"2"_s << dn5 << 100;
    QTest::newRow("5: 3") << u"3"_s << dn5 << 1000;
    QTest::newRow("5: 100") << u"100"_s << dn5 << 100;
    QTest::newRow("5: 1000") << u"1000"_s << dn5 << 1000;
    QTest::newRow("5: 5") << u"5"_s << dn5 << 1;
    QTest::newRow("5: empty") << QString() << dn5 << 1;
    QTest::newRow("5: 0") << u"0"_s << dn5 << 1;
    QTest::newRow("5: junk") << u"x"_s << dn5 << 1;
    QTest::newRow("4: 0") << u"0"_s << dn4 << 1;
    QTest::newRow("4: 1") << u"1"_s << dn4 << 10;
    QTest::newRow("4: 2") << u"2"_s << dn4 << 100;
    QTest::newRow("4: 3 blanks") << u" 3 "_s << dn4 << 1000;
    QTest::newRow("4: 10") << u"10"_s << dn4 << 1;
    QTest::newRow("4: 1000") << u"1000"_s << dn4 << 1;
    QTest::newRow("unknown format reads as 4") << u"1"_s << int(dfUnknown) << 10;
}

void TstFields::priceUnitFactor()
{
    QFETCH(QString, code);
    QFETCH(int, format);
    QFETCH(int, expected);
    QCOMPARE(PriceUnitFactor(code, TDnFormat(format)), expected);
}

// Forty characters in k1 count as a split even with trailing blanks after them, while 39
// characters do not. k2 must be non-empty and must not start with a blank, but a leading tab is
// allowed.
void TstFields::kurztextSplit_data()
{
    QTest::addColumn<QString>("k1");
    QTest::addColumn<QString>("k2");
    QTest::addColumn<bool>("expected");
    const QString forty(40, u'X');
    QTest::newRow("40 chars") << forty << u"abc"_s << true;
    QTest::newRow("40 chars + blanks") << forty + u"   "_s << u"abc"_s << true;
    QTest::newRow("39 chars") << QString(39, u'X') << u"abc"_s << false;
    QTest::newRow("39 chars + blank") << QString(39, u'X') + u' ' << u"abc"_s << false;
    QTest::newRow("k2 starts with blank") << forty << u" abc"_s << false;
    QTest::newRow("k2 empty") << forty << QString() << false;
    QTest::newRow("k2 starts with tab") << forty << u"\tabc"_s << true;
}

void TstFields::kurztextSplit()
{
    QFETCH(QString, k1);
    QFETCH(QString, k2);
    QFETCH(bool, expected);
    QCOMPARE(IsKurztextSplit(k1, k2), expected);
}

// In mode 'A', an empty or absent field keeps the old value, but a field of only blanks clears it.
// In mode 'N', an empty or absent field clears the target. SetFieldNoZero also clears on a trimmed
// "0", but not on "00" or "0,0".
void TstFields::setField_data()
{
    QTest::addColumn<QChar>("mode");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("noZero");
    QTest::addColumn<QString>("expected");
    // The target starts as "alt"; the value is field 2.
    QTest::newRow("A: empty keeps") << QChar(u'A') << u"X;A;"_s << false << u"alt"_s;
    QTest::newRow("A: missing keeps") << QChar(u'A') << u"X;A"_s << false << u"alt"_s;
    QTest::newRow("A: blanks empty") << QChar(u'A') << u"X;A;   "_s << false << QString();
    QTest::newRow("A: trimmed value") << QChar(u'A') << u"X;A; x "_s << false << u"x"_s;
    QTest::newRow("N: empty empties") << QChar(u'N') << u"X;N;"_s << false << QString();
    QTest::newRow("N: missing empties") << QChar(u'N') << u"X"_s << false << QString();
    QTest::newRow("noZero 0") << QChar(u'N') << u"X;N;0"_s << true << QString();
    QTest::newRow("noZero blanks 0") << QChar(u'N') << u"X;N; 0 "_s << true << QString();
    QTest::newRow("noZero 00") << QChar(u'N') << u"X;N;00"_s << true << u"00"_s;
    QTest::newRow("noZero 0,0") << QChar(u'N') << u"X;N;0,0"_s << true << u"0,0"_s;
    QTest::newRow("noZero A keeps") << QChar(u'A') << u"X;A;"_s << true << u"alt"_s;
}

void TstFields::setField()
{
    QFETCH(QChar, mode);
    QFETCH(QString, line);
    QFETCH(bool, noZero);
    QFETCH(QString, expected);
    // The setters take everything from the context: the mode, the split fields and a catalog
    // pointer, which here refers to a local catalog.
    TDnCatalog cat;
    TDnRecordContext ctx;
    ctx.Cat = &cat;
    ctx.Mode = mode;
    SplitFields(line, ctx.Fields);
    QString target = u"alt"_s;
    if (noZero)
        SetFieldNoZero(ctx, target, 2);
    else
        SetField(ctx, target, 2);
    QCOMPARE(target, expected);
    QString shared = u"alt"_s;
    // SetFieldShared must give the same result as SetField on every row that does not use noZero.
    if (!noZero) {
        SetFieldShared(ctx, shared, 2);
        QCOMPARE(shared, expected);
    }
}

// An empty or absent field gives "1"; any other field gives its trimmed text.
void TstFields::fieldOrOne_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << u"R;G;;5"_s << u"1"_s;
    QTest::newRow("missing") << u"R;G"_s << u"1"_s;
    QTest::newRow("blanks around 2") << u"R;G; 2 ;5"_s << u"2"_s;
}

void TstFields::fieldOrOne()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    TDnRecordContext ctx;
    SplitFields(line, ctx.Fields);
    QCOMPARE(FieldOrOne(ctx, 2), expected);
}

void TstFields::addArtRabatt()
{
    TDnRecordContext ctx;
    // With kind 1, "1500" becomes 15.0. The invalid kind 4 on the next call adds nothing, so the
    // factor 0.85 ends up at index 1.
    AddArtRabatt(ctx, u"1", u"1500");
    AddArtRabatt(ctx, u"4", u"10"); // invalid kind: nothing
    AddArtRabatt(ctx, u"2", u"850");
    QCOMPARE(ctx.Rabatte.size(), 2);
    QCOMPARE(ctx.Rabatte[0].Kz, 1);
    QCOMPARE(ctx.Rabatte[0].Wert, 15.0);
    QCOMPARE(ctx.Rabatte[1].Kz, 2);
    QCOMPARE(ctx.Rabatte[1].Wert, 0.85);
}

// Only the exact codes "1" and "2" become words. "01", "3" and an empty code stay as they are, so
// the code is compared as text, not as a number.
void TstFields::lagerText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << u"1"_s << u"Lagerartikel"_s;
    QTest::newRow("2") << u"2"_s << u"Bestellartikel"_s;
    QTest::newRow("3") << u"3"_s << u"3"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("01 stays") << u"01"_s << u"01"_s;
}

void TstFields::lagerText()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    TDnArticle a(u"1"_s);
    a.Lager = code;
    LagerText(a);
    QCOMPARE(a.Lager, expected);
}

void TstFields::internShares()
{
    TDnCatalog cat;
    const QString line = u"A;N;Stk;Stk"_s;
    // The two slices of the line are equal text at different offsets, at 4 and 8, each three
    // characters long.
    const QString a = TDnCatalogTestAccess::Intern(cat, QStringView(line).sliced(4, 3));
    const QString b = TDnCatalogTestAccess::Intern(cat, QStringView(line).sliced(8, 3));
    QCOMPARE(a, u"Stk"_s);
    // The same constData pointer shows that the second call returned the copy stored by the first,
    // not a new string.
    QCOMPARE(a.constData(), b.constData()); // one shared copy
    QVERIFY(TDnCatalogTestAccess::Intern(cat, u"").isEmpty());
}

// Values packed into one buffer behave as separate strings: terminated, and a change to one (in
// place once it is the last part alive) never reaches another.
void TstFields::packedFieldsStayApart()
{
    // These strings are declared outside the block so they outlive the line, the split fields and
    // the pack. The checks below then show that they keep their own data.
    QString a, b, c, d;
    {
        const QString line = u"eins;zwei;; drei ;"_s;
        TDnFields f;
        SplitFields(line, f);
        TDnFieldPack pack;
        pack.Add(a, FieldView(f, 0));
        pack.Add(b, FieldView(f, 1));
        pack.Add(c, FieldView(f, 2));
        pack.Add(d, FieldView(f, 3));
        // Values are checked only after Flush and after the pack has been destroyed.
        pack.Flush();
    }
    QCOMPARE(a, u"eins"_s);
    QCOMPARE(b, u"zwei"_s);
    QVERIFY(c.isEmpty());
    QCOMPARE(d, u"drei"_s);
    // Index 4 is just past "eins" and "zwei". The terminator there shows that each value ends on
    // its own, instead of running into the next value in the shared buffer.
    QCOMPARE(a.utf16()[4], u'\0');
    QCOMPARE(b.utf16()[4], u'\0');
    // Growing a must leave b untouched, even though both came from one buffer.
    a.append(u"-und-noch-mehr"_s);
    QCOMPARE(b, u"zwei"_s);
    // keep holds a second reference to d's data. Clearing b and d must not affect it.
    const QString keep = d;
    b.clear();
    d.clear();
    QCOMPARE(keep, u"drei"_s);
    // After the prepend and the append of 100 characters, a must contain exactly the combined
    // text, and keep must still read "drei".
    a.prepend(u"vorn-"_s);
    a.append(QString(100, u'x'));
    QCOMPARE(a, u"vorn-eins-und-noch-mehr"_s + QString(100, u'x'));
    QCOMPARE(keep, u"drei"_s);
}

// The tests need no application object or event loop, so the app-less main is enough.
QTEST_APPLESS_MAIN(TstFields)
#include "tst_fields.moc"
