/*
 * Out-of-line text helpers built on the inline rules of the header: string-returning trims and
 * ASCII case folding, ASCII case-insensitive comparison for sorting and matching names, strict
 * integer and decimal parsers, the split of a double into its shortest digits and a decimal
 * exponent, and path splitting at the last separator and the last point. None of the functions
 * keeps state; each works on its arguments alone.
 */
#include "catalog/DnText.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

QString TrimmedCtl(QStringView s)
{
    return TrimCtl(s).toString();
}

QString RightTrimmedCtl(QStringView s)
{
    return RightTrimCtl(s).toString();
}

QString AsciiUpper(QStringView s)
{
    // The loop writes every position, so nothing of the uninitialized buffer is left over.
    QString r(s.size(), Qt::Uninitialized);
    QChar *d = r.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = AsciiUpper(s[i]);
    return r;
}

QString AsciiLower(QStringView s)
{
    QString r(s.size(), Qt::Uninitialized);
    QChar *d = r.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = AsciiLower(s[i]);
    return r;
}

bool AsciiEqualsCI(QStringView a, QStringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Once the common prefix matches, the shorter string sorts first, so "AB" comes before "ABC".
int AsciiCompareCI(QStringView a, QStringView b) noexcept
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = AsciiUpper(a[i]).unicode();
        const char16_t y = AsciiUpper(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool AsciiStartsWithCI(QStringView s, QStringView prefix) noexcept
{
    return s.size() >= prefix.size() && AsciiEqualsCI(s.first(prefix.size()), prefix);
}

namespace {

template <typename T> bool ParseWhole(QStringView s, T &value) noexcept
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // An empty text or a lone sign is not a number.
    if (i >= s.size())
        return false;
    // Accumulate negatively so that the minimum value parses without overflow.
    T acc = 0;
    constexpr T minValue = std::numeric_limits<T>::min();
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const T digit = T(c - u'0');
        // acc * 10 - digit stays at or above the minimum exactly when acc is at least (minValue +
        // digit) / 10, as the division truncates toward zero.
        if (acc < (minValue + digit) / 10)
            return false;
        acc = acc * 10 - digit;
    }
    // A positive text equal to the minimum has no positive counterpart: for int, "2147483648"
    // reaches -2147483648 here and is refused.
    if (!negative) {
        if (acc == minValue)
            return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

} // namespace

bool ParseInt32(QStringView s, int &value) noexcept
{
    return ParseWhole<int>(s, value);
}

bool ParseInt64(QStringView s, std::int64_t &value) noexcept
{
    return ParseWhole<std::int64_t>(s, value);
}

// No trimming happens here, so " 5" gives the fallback just like "x".
int ToIntDef(QStringView s, int fallback) noexcept
{
    int v = 0;
    return ParseInt32(s, v) ? v : fallback;
}

bool ParseDecimal(QStringView s, double &value) noexcept
{
    // Prices are short: up to 15 digits the value is an exact integer divided by an exact power
    // of ten, which one correctly rounded division gives. Longer numbers are converted from an
    // ASCII copy with from_chars, which rounds exactly and ignores the process locale.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool point = false;
    bool negative = false;
    bool sign = false;
    int digits = 0;
    int decimals = 0;
    std::uint64_t mantissa = 0;
    // A sign counts only at position 0; "-" alone or "." alone ends with no digits and is refused,
    // while "5." is accepted.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (i == 0 && (c == u'+' || c == u'-')) {
            sign = true;
            negative = c == u'-';
            continue;
        }
        if (c == u'.') {
            if (point)
                return false;
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
            // Past 15 digits the mantissa stops growing but digits keeps counting, which sends the
            // text to from_chars below; decimals never exceeds digits, so kPow10 is indexed within
            // range.
            if (digits <= 15)
                mantissa = mantissa * 10 + (c - u'0');
            if (point)
                ++decimals;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    if (digits <= 15) {
        // Example: "12.50" gives mantissa 1250 and 2 decimals, 1250 / 100 = 12.5.
        const double v = double(mantissa) / kPow10[decimals];
        value = negative ? -v : v;
        return true;
    }
    // from_chars takes a minus but no plus.
    QVarLengthArray<char, 64> buf;
    if (negative)
        buf.append('-');
    // The loop already accepted only ASCII digits and ".", so the char cast loses nothing; any
    // leading sign is skipped and only a minus is written back.
    for (qsizetype i = sign ? 1 : 0; i < s.size(); ++i)
        buf.append(char(s[i].unicode()));
    double v = 0;
    const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (res.ec != std::errc() || res.ptr != buf.data() + buf.size())
        return false; // out of range
    value = v;
    return true;
}

bool ShortestDecimal(double v, std::int64_t &digits, int &exponent) noexcept
{
    if (!std::isfinite(v))
        return false;
    // Scientific form, "-d.dddde-xx", stays short at every magnitude.
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as v.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char *p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int64_t m = 0;
    int decimals = 0;
    bool point = false;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        m = m * 10 + (*p - '0');
        if (point)
            ++decimals;
    }
    // The scientific form always holds an "e" followed by a signed exponent.
    ++p; // 'e'
    const bool negativeExp = *p++ == '-';
    int e = 0;
    for (; p < res.ptr; ++p)
        e = e * 10 + (*p - '0');
    digits = negative ? -m : m;
    // Example: 1500 prints as "1.5e+03", giving m 15, one decimal and e 3, so 15 × 10^2.
    exponent = (negativeExp ? -e : e) - decimals;
    return true;
}

QStringView FileNameOf(QStringView path) noexcept
{
    // With no separator both searches give -1 and the whole path is the name; "a\b/c.txt" gives
    // "c.txt".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.sliced(slash + 1);
}

QStringView ExtensionOf(QStringView path) noexcept
{
    const QStringView name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension is taken from the last point: "x.tar.gz" gives ".gz", and ".profile" gives the
    // whole name, leaving BaseNameOf empty.
    return dot < 0 ? QStringView() : name.sliced(dot);
}

QStringView BaseNameOf(QStringView path) noexcept
{
    const QStringView name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.first(dot);
}
