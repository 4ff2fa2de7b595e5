/*
 * Checks the DnText.h text helpers using QtTest data rows: trimming of control characters, case
 * folding and comparison that touch only ASCII, strict integer and decimal parsing, and splitting
 * a path into file name, extension and base name. QtTest runs each _data function before the slot
 * with the same name. The slot then pulls one row at a time with QFETCH, so a new case is one more
 * newRow line with a value for every declared column.
 */
#include "catalog/DnText.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Each slot reads columns by the names its _data twin declares, so the names and types in
// addColumn and QFETCH must match exactly.
class TstText : public QObject
{
    Q_OBJECT
private slots:
    void trim_data();
    void trim();
    void asciiFold_data();
    void asciiFold();
    void parseInt_data();
    void parseInt();
    void parseDecimal_data();
    void parseDecimal();
    void pathParts_data();
    void pathParts();
};

void TstText::trim_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("right");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("blanks") << u"   "_s << QString() << QString();
    // C0 controls such as U+0001, tab, CR, LF and U+001A are stripped like blanks. The right trim
    // keeps the leading U+0001 and tab, so it works only from the end.
    QTest::newRow("controls") << u"\u0001\tx\r\n\u001A"_s << u"x"_s << u"\u0001\tx"_s;
    // NBSP and NEL (U+0085) count as spaces for QString::trimmed, but these helpers keep them, so
    // the two must not be swapped.
    QTest::newRow("nbsp stays") << u"\u00A0x\u00A0"_s << u"\u00A0x\u00A0"_s << u"\u00A0x\u00A0"_s;
    QTest::newRow("nel stays") << u"x\u0085"_s << u"x\u0085"_s << u"x\u0085"_s;
    // Runs of blanks inside the text are never collapsed.
    QTest::newRow("inner kept") << u" a  b "_s << u"a  b"_s << u" a  b"_s;
}

void TstText::trim()
{
    QFETCH(QString, input);
    QFETCH(QString, both);
    QFETCH(QString, right);
    // The same input goes to both trims, one expected column each.
    QCOMPARE(TrimmedCtl(input), both);
    QCOMPARE(RightTrimmedCtl(input), right);
}

void TstText::asciiFold_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("ascii") << u"aBz"_s << u"ABZ"_s << u"abz"_s;
    // Non-ASCII letters pass through both folds unchanged, which is why ä and Ä below are not
    // equal ignoring case.
    QTest::newRow("umlauts keep case") << u"äÖß"_s << u"äÖß"_s << u"äÖß"_s;
    // @ and [ border A–Z, and ` and { border a–z; none of them may be shifted by the folds.
    QTest::newRow("digits and signs") << u"1-@[`{"_s << u"1-@[`{"_s << u"1-@[`{"_s;
}

void TstText::asciiFold()
{
    QFETCH(QString, input);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QCOMPARE(AsciiUpper(input), upper);
    QCOMPARE(AsciiLower(input), lower);
    // The upper and lower columns are folds of the input, so every row must also match itself
    // ignoring case.
    QVERIFY(AsciiEqualsCI(input, upper));
    QCOMPARE(AsciiCompareCI(input, lower), 0);
    QVERIFY(!AsciiEqualsCI(u"ä", u"Ä"));
    // A three-way result: a sorts before B once folded, and a longer string sorts after its own
    // prefix.
    QVERIFY(AsciiCompareCI(u"a", u"B") < 0);
    QVERIFY(AsciiCompareCI(u"ab", u"A") > 0);
    // Folded to upper case: "_" lies between the upper- and the lower-case letters.
    QVERIFY(AsciiCompareCI(u"datanorma.001", u"DATANORM_X.001") < 0);
    // z folds to Z (0x5A) before comparing, so _ (0x5F) sorts after it.
    QVERIFY(AsciiCompareCI(u"_", u"z") > 0);
    QVERIFY(AsciiStartsWithCI(u"datpreis.001", u"DATPREIS"));
}

void TstText::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << u"42"_s << true << qint64(42);
    QTest::newRow("plus") << u"+7"_s << true << qint64(7);
    QTest::newRow("minus") << u"-7"_s << true << qint64(-7);
    QTest::newRow("int max") << u"2147483647"_s << true << qint64(2147483647);
    QTest::newRow("int min") << u"-2147483648"_s << true << qint64(-2147483648LL);
    // The range is that of a 32-bit int even though the column holds qint64: one past INT_MAX or
    // INT_MIN fails.
    QTest::newRow("overflow") << u"2147483648"_s << false << qint64(0);
    QTest::newRow("underflow") << u"-2147483649"_s << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("sign only") << u"-"_s << false << qint64(0);
    // No leading blank and no $ or 0x prefix is accepted; only a bare optional sign and digits.
    QTest::newRow("blank") << u" 1"_s << false << qint64(0);
    QTest::newRow("hex") << u"$10"_s << false << qint64(0);
    QTest::newRow("0x") << u"0x10"_s << false << qint64(0);
    // A fullwidth digit passes QChar::isDigit but is refused, so only ASCII digits count.
    QTest::newRow("fullwidth digit") << u"\uFF11"_s << false << qint64(0);
    QTest::newRow("decimal") << u"1.0"_s << false << qint64(0);
}

void TstText::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // 99 is a sentinel that lets the test see whether a failing parse wrote to the out value.
    int v = 99;
    QCOMPARE(ParseInt32(text, v), ok);
    if (ok)
        QCOMPARE(qint64(v), value);
    else
        QCOMPARE(v, 99); // untouched on failure
    // ToIntDef must return its default, -5 here, exactly where ParseInt32 fails.
    QCOMPARE(ToIntDef(text, -5), ok ? int(value) : -5);
}

void TstText::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << u"12.5"_s << true << 12.5;
    // A point at either end is accepted as long as there is at least one digit; "." alone fails
    // below.
    QTest::newRow("trailing point") << u"12."_s << true << 12.0;
    QTest::newRow("leading point") << u".25"_s << true << 0.25;
    QTest::newRow("negative") << u"-0.1"_s << true << -0.1;
    QTest::newRow("plus") << u"+3"_s << true << 3.0;
    QTest::newRow("exact rounding") << u"0.1"_s << true << 0.1;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
    QTest::newRow("comma") << u"1,5"_s << false << 0.0;
    // An exponent, inf and nan are all refused, even though standard conversions accept them.
    QTest::newRow("exponent") << u"1e3"_s << false << 0.0;
    QTest::newRow("inf") << u"inf"_s << false << 0.0;
    QTest::newRow("nan") << u"nan"_s << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("point only") << u"."_s << false << 0.0;
    QTest::newRow("double sign") << u"--1"_s << false << 0.0;
    // A 1 followed by 400 zeros is beyond double range and fails instead of giving infinity.
    QTest::newRow("too large") << u"1"_s + QString(400, u'0') << false << 0.0;
    // Fifteen digits take the short path, sixteen the full conversion: both round exactly.
    QTest::newRow("fifteen digits") << u"1234567.89012345"_s << true << 1234567.89012345;
    QTest::newRow("sixteen digits") << u"12345678.90123456"_s << true << 12345678.90123456;
    QTest::newRow("signed sixteen digits") << u"-12345678.90123456"_s << true << -12345678.90123456;
    QTest::newRow("plus sixteen digits") << u"+12345678.90123456"_s << true << 12345678.90123456;
    QTest::newRow("fifteen decimals") << u"0.123456789012345"_s << true << 0.123456789012345;
    QTest::newRow("negative zero") << u"-0.00"_s << true << -0.0;
    // Length alone does not fail: 200 zeros after the point give 1e-201, which is in range.
    QTest::newRow("long but fine") << u"0."_s + QString(200, u'0') + u"1"_s << true << 1e-201;
}

void TstText::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(ParseDecimal(text, v), ok);
    // On failure the value is not checked; only the returned flag matters.
    if (ok)
        QCOMPARE(v, value);
}

void TstText::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("base");
    QTest::newRow("plain") << u"/a/b/DATANORM.001"_s << u"DATANORM.001"_s << u".001"_s
                           << u"DATANORM"_s;
    QTest::newRow("no extension") << u"/a/DATANORM"_s << u"DATANORM"_s << QString()
                                  << u"DATANORM"_s;
    // A point in a folder name does not start an extension.
    QTest::newRow("point in folder only")
        << u"/a.b/DATPREIS"_s << u"DATPREIS"_s << QString() << u"DATPREIS"_s;
    // A backslash separates folders just like a slash.
    QTest::newRow("backslash") << u"C:\\lief\\x.ZIP"_s << u"x.ZIP"_s << u".ZIP"_s << u"x"_s;
    // Only the last point starts the extension, and the extension includes that point.
    QTest::newRow("two points") << u"lieferung.tar.zip"_s << u"lieferung.tar.zip"_s << u".zip"_s
                                << u"lieferung.tar"_s;
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

void TstText::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, base);
    // Each helper's result is turned into a QString so that it can be compared with the expected
    // column.
    QCOMPARE(FileNameOf(path).toString(), name);
    QCOMPARE(ExtensionOf(path).toString(), ext);
    QCOMPARE(BaseNameOf(path).toString(), base);
}

QTEST_APPLESS_MAIN(TstText)
#include "tst_text.moc"
