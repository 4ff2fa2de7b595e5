// Text rules shared by every module: trimming up to U+0020, ASCII-only case folding and strict
// number parsing that neither the locale nor Unicode blanks can influence.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Characters U+0000..U+0020 count as blank for trimming.
constexpr bool IsCtlOrBlank(QChar c) noexcept
{
    return c.unicode() <= 0x20;
}

// Removes U+0000..U+0020 at both ends / at the end only / at the start only. Inline: the
// reader trims every field of every record.
inline QStringView RightTrimCtl(QStringView s) noexcept
{
    qsizetype n = s.size();
    while (n > 0 && IsCtlOrBlank(s[n - 1]))
        --n;
    return s.first(n);
}
inline QStringView LeftTrimCtl(QStringView s) noexcept
{
    qsizetype i = 0;
    while (i < s.size() && IsCtlOrBlank(s[i]))
        ++i;
    return s.sliced(i);
}
inline QStringView TrimCtl(QStringView s) noexcept
{
    return RightTrimCtl(LeftTrimCtl(s));
}
QString TrimmedCtl(QStringView s);
QString RightTrimmedCtl(QStringView s);

// ASCII-only case folding: umlauts and ß keep their case.
constexpr QChar AsciiUpper(QChar c) noexcept
{
    return (c.unicode() >= u'a' && c.unicode() <= u'z') ? QChar(char16_t(c.unicode() - 32)) : c;
}
constexpr QChar AsciiLower(QChar c) noexcept
{
    return (c.unicode() >= u'A' && c.unicode() <= u'Z') ? QChar(char16_t(c.unicode() + 32)) : c;
}
QString AsciiUpper(QStringView s);
QString AsciiLower(QStringView s);
bool AsciiEqualsCI(QStringView a, QStringView b) noexcept;
// <0, 0, >0 like a three-way compare, ASCII letters folded to upper case (so "_" sorts after
// the letters: DATANORMA.001 before DATANORM_X.001).
int AsciiCompareCI(QStringView a, QStringView b) noexcept;
bool AsciiStartsWithCI(QStringView s, QStringView prefix) noexcept;

// Strict whole numbers: optional "+" or "-", then one or more ASCII digits, nothing else (no
// blanks: callers trim first). Overflow is "not a number".
bool ParseInt32(QStringView s, int &value) noexcept;
bool ParseInt64(QStringView s, std::int64_t &value) noexcept;
// Whole number or fallback when the text is not one.
int ToIntDef(QStringView s, int fallback) noexcept;
// Strict decimal: optional sign, ASCII digits with at most one "." (at least one digit).
// Exact to the nearest double, independent of the process locale.
bool ParseDecimal(QStringView s, double &value) noexcept;
// The decimal a double stands for, its shortest round-trip form, as digits × 10^exponent (fewer
// than 18 digits, sign in digits): 2.675 gives 2675 and -3. False for NaN and infinity.
bool ShortestDecimal(double v, std::int64_t &digits, int &exponent) noexcept;

// Parts of a path ("/" or "\\" separate folders): the file name, its extension with the point
// (empty when there is none) and the file name without the extension.
QStringView FileNameOf(QStringView path) noexcept;
QStringView ExtensionOf(QStringView path) noexcept;
QStringView BaseNameOf(QStringView path) noexcept;

// The first n UTF-16 code units of s (all of s when shorter).
inline QString LeftStr(QStringView s, qsizetype n)
{
    return s.left(n).toString();
}
