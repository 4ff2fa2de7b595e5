// Number printing: half away from zero on the double's exact value, separators passed in.
#include "export/DnExport.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Independent reference: the double's full decimal expansion (every double has a finite one,
// printed exactly by fixed-precision to_chars), rounded half up on its digits.
QString Reference(double v, int decimals)
{
    static char buf[1500];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1100);
    std::string s(buf, res.ptr);
    const size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1, size_t(decimals));
    const bool up = s[point + 1 + size_t(decimals)] >= '5';
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    std::string intPart = digits.substr(0, digits.size() - size_t(decimals));
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string out = intPart + "." + digits.substr(digits.size() - size_t(decimals));
    if (std::signbit(v) && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out);
}

} // namespace

class TestNumber : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void matchesExactReference();
    void appendsToExisting();
    void formatPrice_data();
    void formatPrice();
};

void TestNumber::patterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("expected");

    const int f1 = npFixed1, f2 = npFixed2, pr = npPrice, f3 = npFixed3, g2 = npGrouped2;
    // Ties and near-ties: the stored double decides, not its short decimal form.
    QTest::newRow("2.675 stored below") << 2.675 << f2 << false << u"2.67"_s;
    QTest::newRow("2.125 exact tie") << 2.125 << f2 << false << u"2.13"_s;
    QTest::newRow("0.125 exact tie") << 0.125 << f2 << false << u"0.13"_s;
    QTest::newRow("0.03125 tie at 4") << 0.03125 << pr << false << u"0.0313"_s;
    QTest::newRow("1.005 stored below") << 1.005 << f2 << false << u"1.00"_s;
    QTest::newRow("8.345 stored above") << 8.345 << f2 << false << u"8.35"_s;
    QTest::newRow("0.015 stored below") << 0.015 << f2 << false << u"0.01"_s;
    QTest::newRow("0.025 stored above") << 0.025 << f2 << false << u"0.03"_s;
    QTest::newRow("0.25 tie at 1") << 0.25 << f1 << false << u"0.3"_s;
    QTest::newRow("0.35 stored below") << 0.35 << f1 << false << u"0.3"_s;
    QTest::newRow("0.45 stored above") << 0.45 << f1 << false << u"0.5"_s;
    QTest::newRow("1.0005 stored below") << 1.0005 << f3 << false << u"1.000"_s;
    QTest::newRow("0.0005 stored above") << 0.0005 << f3 << false << u"0.001"_s;
    QTest::newRow("carry into integer") << 999.995 << f2 << false << u"1000.00"_s;
    QTest::newRow("carry 9.99999") << 9.99999 << pr << false << u"10.00"_s;
    // Negatives round away from zero as well.
    QTest::newRow("-2.125") << -2.125 << f2 << false << u"-2.13"_s;
    QTest::newRow("-2.675") << -2.675 << f2 << false << u"-2.67"_s;
    QTest::newRow("-0.0005 factor") << -0.0005 << f3 << false << u"-0.001"_s;
    // Zero and values that round to zero carry no sign.
    QTest::newRow("zero") << 0.0 << f2 << false << u"0.00"_s;
    QTest::newRow("negative zero") << -0.0 << f2 << false << u"0.00"_s;
    QTest::newRow("-0.001 rounds to zero") << -0.001 << f2 << false << u"0.00"_s;
    QTest::newRow("smallest subnormal") << 4.9e-324 << pr << false << u"0.00"_s;
    // The optional third and fourth decimal.
    QTest::newRow("price 12.3") << 12.3 << pr << false << u"12.30"_s;
    QTest::newRow("price 1.23456") << 1.23456 << pr << false << u"1.2346"_s;
    QTest::newRow("price 0.125") << 0.125 << pr << false << u"0.125"_s;
    QTest::newRow("price 2") << 2.0 << pr << false << u"2.00"_s;
    QTest::newRow("price 1.00004") << 1.00004 << pr << false << u"1.00"_s;
    QTest::newRow("price 1.00005") << 1.00005 << pr << false << u"1.0001"_s;
    QTest::newRow("price 1.2300") << 1.23 << pr << false << u"1.23"_s;
    QTest::newRow("factor 0.85") << 0.85 << f3 << false << u"0.850"_s;
    QTest::newRow("width 120/6.5") << 120.0 / 6.5 << f1 << false << u"18.5"_s;
    QTest::newRow("width 430/6.5") << 430.0 / 6.5 << f1 << false << u"66.2"_s;
    // Separators.
    QTest::newRow("decimal comma") << 1234.5 << f2 << true << u"1234,50"_s;
    QTest::newRow("grouped display") << 1234567.891 << g2 << true << u"1.234.567,89"_s;
    QTest::newRow("grouped carry") << 999.995 << g2 << true << u"1.000,00"_s;
    QTest::newRow("grouped below 1000") << 999.0 << g2 << true << u"999,00"_s;
    QTest::newRow("grouped negative") << -1234567.0 << g2 << true << u"-1.234.567,00"_s;
    QTest::newRow("grouped without separator") << 1234567.5 << g2 << false << u"1234567.50"_s;
    // Large magnitudes.
    QTest::newRow("1e15") << 1e15 << f2 << false << u"1000000000000000.00"_s;
    QTest::newRow("2^52 - 0.5") << 4503599627370495.5 << f2 << false << u"4503599627370495.50"_s;
    QTest::newRow("123456789.12345") << 123456789.12345 << pr << false << u"123456789.1234"_s;
    QTest::newRow("2^53") << 9007199254740992.0 << f2 << false << u"9007199254740992.00"_s;
    QTest::newRow("1e20") << 1e20 << pr << false << u"100000000000000000000.00"_s;
    QTest::newRow("1e23 exact digits") << 1e23 << f2 << false << u"99999999999999991611392.00"_s;
    QTest::newRow("grouped 1e23") << 1e23 << g2 << true << u"99.999.999.999.999.991.611.392,00"_s;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << f2 << false << u"INF"_s;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << f2 << false << u"NAN"_s;
}

void TestNumber::patterns()
{
    QFETCH(double, value);
    QFETCH(int, pattern);
    QFETCH(bool, display);
    QFETCH(QString, expected);
    const TDnNumberFormat fmt = display ? TDnNumberFormat::Display() : TDnNumberFormat::Invariant();
    QCOMPARE(FormatNumber(value, TDnNumberPattern(pattern), fmt), expected);
}

void TestNumber::matchesExactReference()
{
    // Random values plus exact ties and their neighbours one ulp away, across magnitudes.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mant(0.0, 1.0);
    std::uniform_int_distribution<int> expo(-6, 15);
    std::uniform_int_distribution<int> decs(1, 4);
    const TDnNumberFormat fmt = TDnNumberFormat::Invariant();
    const TDnNumberPattern byDec[] = {npFixed1, npFixed1, npFixed2, npFixed3, npPrice};
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const int d = decs(rng);
        double v = mant(rng) * std::pow(10.0, expo(rng));
        if (i % 3 == 1) // a decimal tie at the rounding place, as close as a double gets
            v = (std::floor(v * std::pow(10.0, d)) + 0.5) / std::pow(10.0, d);
        if (i % 3 == 2)
            v = std::nextafter(v, i % 2 ? 0.0 : 1e300);
        if (i % 5 == 0)
            v = -v;
        const QString got = FormatNumber(v, byDec[d], fmt);
        QString want = Reference(v, d);
        if (byDec[d] == npPrice) { // "0.00##": drop zero third and fourth decimals
            while (want.endsWith(u'0') && want.size() - want.indexOf(u'.') > 3)
                want.chop(1);
        }
        if (got != want)
            QFAIL(qPrintable(
                u"%1 at %2 decimals: %3, expected %4"_s.arg(v, 0, 'g', 17).arg(d).arg(got, want)));
        ++checked;
    }
    QCOMPARE(checked, 200000);
}

void TestNumber::appendsToExisting()
{
    QString s = u"EK: "_s;
    AppendNumber(s, 3.5, npFixed2, TDnNumberFormat::Display());
    s += u" €"_s;
    QCOMPARE(s, u"EK: 3,50 €"_s);
}

void TestNumber::formatPrice_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.3") << 12.3 << false << u"12.30"_s;
    QTest::newRow("1.23456") << 1.23456 << false << u"1.2346"_s;
    QTest::newRow("0.125") << 0.125 << false << u"0.125"_s;
    QTest::newRow("2") << 2.0 << false << u"2.00"_s;
    QTest::newRow("0.1 + 0.2 (noise)") << 0.1 + 0.2 << false << u"0.30"_s;
    QTest::newRow("12.345 per unit") << 1234.5 / 100 << false << u"12.345"_s;
    QTest::newRow("16.9915") << 16.9915 << false << u"16.9915"_s;
    QTest::newRow("fraction of a cent below 1e-6") << 1.0000000049 << false << u"1.00"_s;
    QTest::newRow("fraction rounds away") << 1.0000004 << false << u"1.00"_s;
    QTest::newRow("negative") << -3.5 << false << u"-3.50"_s;
    QTest::newRow("negative third decimal") << -0.125 << false << u"-0.125"_s;
    QTest::newRow("comma") << 1234.5 << true << u"1234,50"_s;
    QTest::newRow("comma four decimals") << 1.23456 << true << u"1,2346"_s;
    QTest::newRow("large") << 123456789.5 << false << u"123456789.50"_s;
}

void TestNumber::formatPrice()
{
    QFETCH(double, value);
    QFETCH(bool, comma);
    QFETCH(QString, expected);
    QCOMPARE(FormatPrice(TDnNumberFormat::Csv(comma), value), expected);
}

QTEST_APPLESS_MAIN(TestNumber)
#include "tst_number.moc"
