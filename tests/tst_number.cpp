// Number printing: half away from zero on the decimal a double stands for, separators passed in.
#include "export/DnExport.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// A non-negative decimal text ("12.3456", "7") rounded half up on its digits to `decimals`
// places, with a "-" when negative and not zero after rounding.
QString RoundText(std::string s, int decimals, bool negative)
{
    // Text without a point gets one appended, so whole numbers take the same path; "7" at 2
    // decimals becomes "7." and is then padded to "7.000".
    size_t point = s.find('.');
    if (point == std::string::npos) {
        point = s.size();
        s += '.';
    }
    // Zeros are padded until one digit past the rounding place exists, because that digit alone
    // decides the rounding.
    if (s.size() < point + 2 + size_t(decimals))
        s.append(point + 2 + size_t(decimals) - s.size(), '0');
    std::string digits = s.substr(0, point) + s.substr(point + 1, size_t(decimals));
    // Only the first dropped digit counts, so a '5' rounds up even when only zeros follow. Since
    // the sign is handled apart, ties go away from zero.
    const bool up = s[point + 1 + size_t(decimals)] >= '5';
    if (up) {
        // Trailing 9s become 0 and the carry moves left; if every digit was 9, a leading 1 is
        // added. For example, "9.996" at 2 gives digits "999", which become "1000", printed
        // "10.00".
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
    // Leading zeros are stripped, and an integer part of only zeros becomes "0".
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string out = intPart + "." + digits.substr(digits.size() - size_t(decimals));
    // The minus is added only when a nonzero digit remains, so -0.001 at 2 decimals gives "0.00".
    if (negative && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out);
}

// Independent references: the double's full binary expansion (every double has a finite one,
// printed exactly by fixed-precision to_chars), and its shortest round-trip form (to_chars
// without a precision), each rounded half up on its digits.
QString Reference(double v, int decimals)
{
    // The smallest subnormal has 1074 fractional digits, so 1100 places print any double exactly.
    // The largest double has 309 integer digits, which fits in the buffer along with the point and
    // 1100 places.
    static char buf[1500];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1100);
    return RoundText(std::string(buf, res.ptr), decimals, std::signbit(v));
}

QString ShortestReference(double v, int decimals)
{
    static char buf[1500];
    // Without a precision, to_chars prints the shortest text that reads back as the same double.
    // 2.675 prints as "2.675" here, while its exact expansion starts 2.67499, so the two
    // references differ on such near-ties.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    return RoundText(std::string(buf, res.ptr), decimals, std::signbit(v));
}

} // namespace

class TestNumber : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void matchesExactReference();
    void decimalsWithFewPlaces();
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

    // The patterns are stored as ints in the data column and converted back to TDnNumberPattern in
    // patterns().
    const int f1 = npFixed1, f2 = npFixed2, pr = npPrice, f3 = npFixed3, g2 = npGrouped2;
    // Ties and near-ties: the decimal the double stands for decides, not its binary tail.
    QTest::newRow("2.675 stored below") << 2.675 << f2 << false << u"2.68"_s;
    QTest::newRow("2.125 exact tie") << 2.125 << f2 << false << u"2.13"_s;
    QTest::newRow("0.125 exact tie") << 0.125 << f2 << false << u"0.13"_s;
    QTest::newRow("10.125 exact tie") << 10.125 << f2 << false << u"10.13"_s;
    QTest::newRow("0.03125 tie at 4") << 0.03125 << pr << false << u"0.0313"_s;
    QTest::newRow("1.005 stored below") << 1.005 << f2 << false << u"1.01"_s;
    QTest::newRow("8.345 stored above") << 8.345 << f2 << false << u"8.35"_s;
    QTest::newRow("0.015 stored below") << 0.015 << f2 << false << u"0.02"_s;
    QTest::newRow("0.025 stored above") << 0.025 << f2 << false << u"0.03"_s;
    // Column widths ("0.0") are computed lengths: they round on the binary value.
    QTest::newRow("0.25 tie at 1") << 0.25 << f1 << false << u"0.3"_s;
    // The double for 0.35 lies just below it, so the one-decimal width pattern gives 0.3, while
    // 0.45 lies above and gives 0.5.
    QTest::newRow("0.35 stored below") << 0.35 << f1 << false << u"0.3"_s;
    QTest::newRow("0.45 stored above") << 0.45 << f1 << false << u"0.5"_s;
    // The three- and four-decimal patterns round on the decimal, so 1.0005, though stored below
    // the tie, still gives 1.001.
    QTest::newRow("1.0005 stored below") << 1.0005 << f3 << false << u"1.001"_s;
    QTest::newRow("0.0005 stored above") << 0.0005 << f3 << false << u"0.001"_s;
    QTest::newRow("1.00105 stored below") << 1.00105 << pr << false << u"1.0011"_s;
    QTest::newRow("2.675 grouped") << 2.675 << g2 << true << u"2,68"_s;
    QTest::newRow("1001.035 grouped") << 1001.035 << g2 << true << u"1.001,04"_s;
    // One ulp off a tie, a double stands for a longer decimal and rounds by it.
    QTest::newRow("ulp below 2.675") << std::nextafter(2.675, 0.0) << f2 << false << u"2.67"_s;
    QTest::newRow("ulp above 1.005") << std::nextafter(1.005, 2.0) << f2 << false << u"1.01"_s;
    // A carry out of the decimals reaches the integer part and adds a digit: 999.995 becomes
    // 1000.00.
    QTest::newRow("carry into integer") << 999.995 << f2 << false << u"1000.00"_s;
    QTest::newRow("carry 9.99999") << 9.99999 << pr << false << u"10.00"_s;
    // Negatives round away from zero as well.
    QTest::newRow("-2.125") << -2.125 << f2 << false << u"-2.13"_s;
    QTest::newRow("-2.675") << -2.675 << f2 << false << u"-2.68"_s;
    QTest::newRow("-1.005") << -1.005 << f2 << false << u"-1.01"_s;
    QTest::newRow("-0.0005 factor") << -0.0005 << f3 << false << u"-0.001"_s;
    // Zero and values that round to zero carry no sign.
    QTest::newRow("zero") << 0.0 << f2 << false << u"0.00"_s;
    QTest::newRow("negative zero") << -0.0 << f2 << false << u"0.00"_s;
    QTest::newRow("-0.001 rounds to zero") << -0.001 << f2 << false << u"0.00"_s;
    // Under the price pattern a zero third and fourth decimal are dropped, leaving two places.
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
    // 120/6.5 is 18.4615…, which rounds to 18.5; 430/6.5 is 66.1538…, which gives 66.2.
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
    QTest::newRow("123456789.12345") << 123456789.12345 << pr << false << u"123456789.1235"_s;
    QTest::newRow("2^53") << 9007199254740992.0 << f2 << false << u"9007199254740992.00"_s;
    QTest::newRow("1e20") << 1e20 << pr << false << u"100000000000000000000.00"_s;
    // Beyond 2^53 the expected integer digits are the double's exact value, not the shortest
    // round-trip text.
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
    // Per the rows, Display gives a decimal comma with dot grouping, and Invariant gives a point
    // and no grouping.
    const TDnNumberFormat fmt = display ? TDnNumberFormat::Display() : TDnNumberFormat::Invariant();
    QCOMPARE(FormatNumber(value, TDnNumberPattern(pattern), fmt), expected);
}

void TestNumber::matchesExactReference()
{
    // Random values plus decimal ties and their neighbours one ulp away, across magnitudes; the
    // one-decimal column width pattern against the binary expansion, the others against the
    // shortest form.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mant(0.0, 1.0);
    // Mantissas in [0, 1) scaled by 10^-6 to 10^15 cover magnitudes from below a millionth up to
    // 10^15.
    std::uniform_int_distribution<int> expo(-6, 15);
    std::uniform_int_distribution<int> decs(1, 4);
    const TDnNumberFormat fmt = TDnNumberFormat::Invariant();
    // The table is indexed by the decimal count d in 1..4, so entry 0 is never read.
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
        QString want = byDec[d] == npFixed1 ? Reference(v, d) : ShortestReference(v, d);
        // For example, "0.1250" becomes "0.125" and "2.0000" becomes "2.00".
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

void TestNumber::decimalsWithFewPlaces()
{
    // Decimals as a delivery gives them, m / 10^places with up to 12 digits, half of them on a
    // tie at the printed places; the expected text comes from the digits of m alone.
    std::mt19937_64 rng(20240613);
    const auto below = [&rng](std::int64_t n) {
        // Draws uniformly from [0, n-1], so n must be at least 1.
        return std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng);
    };
    // pow10 holds 10^0 through 10^12, all of which fit in int64.
    std::int64_t pow10[13] = {1};
    for (int i = 1; i < 13; ++i)
        pow10[i] = pow10[i - 1] * 10;
    const TDnNumberPattern patterns[] = {npFixed2, npPrice, npFixed3, npGrouped2};
    const int draws = 200000;
    int ties = 0;
    for (int i = 0; i < draws; ++i) {
        const TDnNumberPattern pattern = patterns[i % 4];
        const int dec = pattern == npFixed3 ? 3 : pattern == npPrice ? 4 : 2;
        const int places = int(below(7));
        // m has up to 12 digits, below 10^1..10^12, and places runs from 0 to 6.
        std::int64_t m = below(pow10[1 + below(12)]);
        if (i % 2 == 1 && places > dec) // a 5 right after the last printed place, then zeros
            m = m / pow10[places - dec] * pow10[places - dec] + 5 * pow10[places - dec - 1];
        const bool negative = i % 3 == 0;
        // m is below 2^53 and every power of ten here is exact, so the correctly rounded division
        // yields the double nearest m / 10^places.
        const double v = (negative ? -double(m) : double(m)) / double(pow10[places]);

        // m rounded half up to dec places, as an integer count of 10^-dec
        std::int64_t n = m;
        if (places <= dec) {
            n = m * pow10[dec - places];
        } else {
            const std::int64_t unit = pow10[places - dec];
            ties += m % unit * 2 == unit ? 1 : 0;
            // This is half-up rounding on whole numbers: the remainder is doubled and compared
            // against unit, which avoids fractions.
            n = m / unit + (m % unit * 2 >= unit ? 1 : 0);
        }
        std::string intPart = std::to_string(n / pow10[dec]);
        std::string frac = std::to_string(n % pow10[dec]);
        // The fraction is zero-padded on the left, so n % 100 = 5 becomes "05".
        frac.insert(0, size_t(dec) - frac.size(), '0');
        if (pattern == npPrice) // "0.00##"
            while (frac.size() > 2 && frac.back() == '0')
                frac.pop_back();
        if (pattern == npGrouped2)
            for (int at = int(intPart.size()) - 3; at > 0; at -= 3)
                intPart.insert(size_t(at), 1, '.');
        const std::string point = pattern == npGrouped2 ? "," : ".";
        const QString want =
            QString::fromLatin1((negative && n != 0 ? "-" : "") + intPart + point + frac);
        const TDnNumberFormat fmt =
            pattern == npGrouped2 ? TDnNumberFormat::Display() : TDnNumberFormat::Invariant();
        const QString got = FormatNumber(v, pattern, fmt);
        if (got != want)
            QFAIL(qPrintable(u"%1 / 10^%2 (%3): %4, expected %5, after %6 draws, %7 ties"_s
                                 .arg(negative ? -m : m)
                                 .arg(places)
                                 .arg(int(pattern))
                                 .arg(got, want)
                                 .arg(i)
                                 .arg(ties)));
    }
    // Ties occur only on odd draws where places exceeds the printed decimals; the bound checks
    // that enough of them arose.
    QVERIFY2(ties > draws / 10, qPrintable(u"%1 draws, %2 ties"_s.arg(draws).arg(ties)));
}

void TestNumber::appendsToExisting()
{
    QString s = u"EK: "_s;
    // The number is appended after the existing text, which stays intact.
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
    // 0.1 + 0.2 is 0.30000000000000004 as a double; its shortest text rounds to 0.3000, and the
    // zero decimals are dropped down to two.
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
    // Csv(comma) selects only the decimal separator; no grouping appears even for 1234.5.
    QCOMPARE(FormatPrice(TDnNumberFormat::Csv(comma), value), expected);
}

QTEST_APPLESS_MAIN(TestNumber)
#include "tst_number.moc"
