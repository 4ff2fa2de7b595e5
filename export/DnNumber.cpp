// Number printing for the grid, the detail pane and the export files. Digits beyond the last
// printed place round half away from zero on the decimal a double stands for, its shortest
// round-trip form (2.675 prints 2.68 though it is stored just below), which neither printf nor
// to_chars do (they round ties to even), and never looks at the process locale.
#include "export/DnExport.h"

#include "catalog/DnText.h"

#include <bit>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exact products of a 53-bit mantissa and 10^4 need more than 64 bits.
__extension__ typedef unsigned __int128 TUInt128;

constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000};

struct TPatternInfo
{
    int MinDec;
    int MaxDec;
    bool Group;
    // Column widths ("0.0") are lengths computed in binary with no decimal behind them; they
    // keep rounding on the binary value.
    bool OnDecimal;
};

constexpr TPatternInfo PatternInfo(TDnNumberPattern p)
{
    switch (p) {
    case npFixed1:
        return {1, 1, false, false};
    case npFixed2:
        return {2, 2, false, true};
    case npPrice:
        return {2, 4, false, true};
    case npFixed3:
        return {3, 3, false, true};
    case npGrouped2:
        return {2, 2, true, true};
    }
    return {2, 2, false, true};
}

// |value| × 10^dec rounded half away from zero on its shortest round-trip form; |value| below
// 2^52, so the result stays below 10^20.
TUInt128 RoundShortest(double mag, int dec)
{
    std::int64_t digits = 0;
    int exponent = 0;
    ShortestDecimal(mag, digits, exponent);
    int k = exponent + dec;
    TUInt128 n = TUInt128(digits);
    if (k >= 0) {
        while (k-- > 0)
            n *= 10;
        return n;
    }
    if (k < -17) // digits below 10^17: less than a tenth of the last place
        return 0;
    std::uint64_t p = 1;
    while (k++ < 0)
        p *= 10;
    const auto d = std::uint64_t(digits);
    return d / p + (2 * (d % p) >= p ? 1 : 0);
}

// |value| rounded to `dec` decimals as integer digits (into intDigits, most significant first)
// and the decimals as one integer below 10^dec.
int SplitRounded(double mag, int dec, bool onDecimal, char *intDigits, std::uint64_t &frac)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(mag);
    const int biased = int((bits >> 52) & 0x7FF);
    const std::uint64_t mant = bits & ((std::uint64_t(1) << 52) - 1);
    const std::uint64_t m = biased == 0 ? mant : (mant | (std::uint64_t(1) << 52));
    const int e = biased == 0 ? -1074 : biased - 1075;

    if (e >= 0) {
        // A whole number of 2^52 or more: no fraction, and printf-style fixed output of a
        // whole double is exact.
        frac = 0;
        const auto res =
            std::to_chars(intDigits, intDigits + 400, mag, std::chars_format::fixed, 0);
        return int(res.ptr - intDigits);
    }

    const int shift = -e;
    TUInt128 n = 0;
    if (shift < 120) {
        // Rounded on the exact binary value, which is fast. The shortest decimal lies within half
        // an ulp of it, 10^dec / 2 in these units, so only that close to a tie can the two round
        // apart (1.005 is stored just below 1.005); there the decimal is worked out.
        const TUInt128 scaled = TUInt128(m) * kPow10[dec];
        const TUInt128 half = TUInt128(1) << (shift - 1);
        n = (scaled + half) >> shift;
        if (onDecimal) {
            const TUInt128 rest = scaled & ((half << 1) - 1);
            const TUInt128 toTie = rest > half ? rest - half : half - rest;
            if (2 * toTie <= kPow10[dec])
                n = RoundShortest(mag, dec);
        }
    }
    std::uint64_t intPart;
    if ((n >> 64) == 0) {
        const auto n64 = std::uint64_t(n);
        intPart = n64 / kPow10[dec];
        frac = n64 % kPow10[dec];
    } else {
        intPart = std::uint64_t(n / kPow10[dec]);
        frac = std::uint64_t(n % kPow10[dec]);
    }
    char tmp[24];
    int len = 0;
    do {
        tmp[len++] = char('0' + intPart % 10);
        intPart /= 10;
    } while (intPart != 0);
    for (int i = 0; i < len; ++i)
        intDigits[i] = tmp[len - 1 - i];
    return len;
}

} // namespace

void AppendNumber(QString &out, double value, TDnNumberPattern pattern, const TDnNumberFormat &fmt)
{
    if (std::isnan(value)) {
        out += u"NAN"_s;
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? u"-INF"_s : u"INF"_s;
        return;
    }
    const TPatternInfo info = PatternInfo(pattern);
    char intDigits[400];
    std::uint64_t frac = 0;
    const int intLen = SplitRounded(std::fabs(value), info.MaxDec, info.OnDecimal, intDigits, frac);

    int decimals = info.MaxDec;
    std::uint64_t shownFrac = frac;
    while (decimals > info.MinDec && shownFrac % 10 == 0) {
        shownFrac /= 10;
        --decimals;
    }
    // A value that rounds to zero prints without a sign.
    const bool negative = std::signbit(value) && !(intLen == 1 && intDigits[0] == '0' && frac == 0);
    const bool group = info.Group && !fmt.ThousandSeparator.isNull();
    const int groups = group ? (intLen - 1) / 3 : 0;

    const qsizetype start = out.size();
    out.resize(start + (negative ? 1 : 0) + intLen + groups + (decimals > 0 ? 1 + decimals : 0));
    QChar *p = out.data() + start;
    if (negative)
        *p++ = u'-';
    for (int i = 0; i < intLen; ++i) {
        if (group && i > 0 && (intLen - i) % 3 == 0)
            *p++ = fmt.ThousandSeparator;
        *p++ = QLatin1Char(intDigits[i]);
    }
    if (decimals > 0) {
        *p++ = fmt.DecimalSeparator;
        for (int i = decimals - 1; i >= 0; --i) {
            p[i] = QLatin1Char(char('0' + shownFrac % 10));
            shownFrac /= 10;
        }
    }
}

QString FormatNumber(double value, TDnNumberPattern pattern, const TDnNumberFormat &fmt)
{
    QString s;
    s.reserve(24);
    AppendNumber(s, value, pattern, fmt);
    return s;
}

QString FormatPrice(const TDnNumberFormat &fmt, double value)
{
    // Value × 100 is exact in extended precision (53 + 7 bits); only a real fraction of a cent
    // earns the third and fourth decimal.
    const long double cents = static_cast<long double>(value) * 100.0L;
    const long double diff = std::fabs(cents - std::trunc(cents));
    return FormatNumber(value, diff > 1e-6L ? npPrice : npFixed2, fmt);
}
