/*
 * Converts DATANORM file bytes between character sets and UTF-16. DetectCodepage guesses a file's
 * set from the whole byte array: a byte-order mark or well-formed multi-byte UTF-8 means UTF-8,
 * otherwise counts of marker bytes decide between CP850 and Windows-1252. DecodeBytesTo hands
 * UTF-8 to Qt and widens 8-bit data through one of two compile-time 256-entry tables.
 * EncodeWin1252To writes one byte per UTF-16 code unit. The tables are built from the 128- and
 * 32-entry upper halves and never change after compile time, so the functions share no mutable
 * state.
 */
#include "catalog/DnCodepage.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// clang-format off
// IBM code page 850, bytes 0x80..0xFF.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Windows-1252, bytes 0x80..0x9F; the five undefined bytes stand for themselves so that
// decoding and encoding are exact inverses.
constexpr char16_t kWin1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

// Full 256-entry tables, so decoding is one lookup per byte.
struct TDecodeTables
{
    char16_t Dos850[256];
    char16_t Win1252[256];
    // Both arrays are zero-initialised first because a constexpr constructor must leave no member
    // uninitialised; the loop then overwrites every entry.
    constexpr TDecodeTables() : Dos850(), Win1252()
    {
        for (int b = 0; b < 256; ++b) {
            // Bytes below 0x80 map to the same code unit in both tables. Win1252 also keeps
            // 0xA0..0xFF unchanged, so only 0x80..0x9F come from kWin1252. For example byte 0xE9
            // gives U+00E9 in Win1252 but kCp850[0x69] in Dos850.
            Dos850[b] = b < 0x80 ? char16_t(b) : kCp850[b - 0x80];
            Win1252[b] = (b < 0x80 || b >= 0xA0) ? char16_t(b) : kWin1252[b - 0x80];
        }
    }
};
// Evaluated at compile time, so decoding builds no tables at start-up.
constexpr TDecodeTables kTables;

// Bytes counted for CP850 when the data is not UTF-8; the two vote sets share no byte, so each
// high byte votes for at most one side.
constexpr bool IsVote850(unsigned char b)
{
    return b == 0x81 || b == 0x84 || b == 0x8E || b == 0x94 || b == 0x99 || b == 0x9A || b == 0xE1;
}
constexpr bool IsVote1252(unsigned char b)
{
    return b == 0xC4 || b == 0xD6 || b == 0xDC || b == 0xDF || b == 0xE4 || b == 0xF6 || b == 0xFC;
}

// Checks for the three-byte UTF-8 byte-order mark; n guards against reading past inputs shorter
// than three bytes.
bool HasBom(const char *d, qsizetype n)
{
    return n >= 3 && static_cast<unsigned char>(d[0]) == 0xEF &&
           static_cast<unsigned char>(d[1]) == 0xBB && static_cast<unsigned char>(d[2]) == 0xBF;
}

} // namespace

QString CodepageName(TDnCodepage cp)
{
    switch (cp) {
    case cpDos850:
        return u"DOS (CP850)"_s;
    case cpWin1252:
        return u"Windows-1252"_s;
    case cpUtf8:
        return u"UTF-8"_s;
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

TDnCodepage DetectCodepage(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (HasBom(bytes.constData(), n))
        return cpUtf8;

    // valid stays true while the high bytes so far form well-formed UTF-8 lead and continuation
    // patterns; pending counts continuation bytes the current sequence still owes; sequences
    // counts the multi-byte sequences started.
    bool valid = true;
    int pending = 0;
    qint64 sequences = 0, votes850 = 0, votes1252 = 0;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII change nothing unless a sequence is pending: skip them a word at a time.
        if (pending == 0) {
            while (i + 8 <= n) {
                quint64 w;
                std::memcpy(&w, d + i, 8);
                // The mask tests the top bit of all eight bytes; the first word holding a high
                // byte stops the skip and is handled byte by byte below.
                if (w & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            if (i >= n)
                break;
        }
        const unsigned char b = d[i++];
        if (b < 0x80) {
            // An ASCII byte inside a sequence means the sequence was cut short, so the data cannot
            // be UTF-8.
            if (pending > 0)
                valid = false, pending = 0;
            continue;
        }
        // Votes are counted for every high byte, even after UTF-8 is ruled out, because they
        // decide the 8-bit case at the end.
        if (IsVote850(b))
            ++votes850;
        if (IsVote1252(b))
            ++votes1252;
        if (!valid)
            continue;
        // Example: 0xC3 sets pending to 1 and counts one sequence; a following 0xA4 matches
        // 10xxxxxx and brings pending back to 0.
        if (pending > 0) {
            if ((b & 0xC0) == 0x80)
                --pending;
            else
                valid = false, pending = 0;
        } else if ((b & 0xE0) == 0xC0) {
            pending = 1, ++sequences;
        } else if ((b & 0xF0) == 0xE0) {
            pending = 2, ++sequences;
        } else if ((b & 0xF8) == 0xF0) {
            pending = 3, ++sequences;
        } else {
            // A continuation byte with nothing pending, or a byte from 0xF8 up, cannot appear here
            // in UTF-8.
            valid = false;
        }
    }
    // Pure ASCII starts no sequence and so falls to the vote, where it gives CP850; ties also give
    // CP850, since Windows-1252 needs strictly more votes.
    if (valid && sequences > 0)
        return cpUtf8;
    return votes1252 > votes850 ? cpWin1252 : cpDos850;
}

void DecodeBytesTo(const char *data, qsizetype size, TDnCodepage cp, QString &out)
{
    if (cp == cpUtf8) {
        if (HasBom(data, size))
            data += 3, size -= 3;
        // Assigning to an empty string avoids a concatenation.
        if (out.isEmpty())
            out = QString::fromUtf8(data, size);
        else
            out += QString::fromUtf8(data, size);
        return;
    }
    const char16_t *table = cp == cpDos850 ? kTables.Dos850 : kTables.Win1252;
    // out grows by exactly size code units; the decoded part starts at the old end, so earlier
    // content stays.
    const qsizetype start = out.size();
    out.resize(start + size);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    const auto *src = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
#if defined(__SSE2__)
    // Records are mostly ASCII, which widens sixteen bytes at a time; a block with any byte
    // above 0x7F goes through the table.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        // movemask gathers the top bit of all sixteen bytes; any set bit sends the whole block
        // through the table.
        if (_mm_movemask_epi8(v)) {
            for (qsizetype k = i; k < i + 16; ++k)
                dst[k] = table[src[k]];
            continue;
        }
        // Interleaving with zero widens each byte to a 16-bit code unit: the low eight bytes fill
        // dst[i..i+7], the high eight dst[i+8..i+15].
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    // Decodes the last size mod 16 bytes, or every byte when SSE2 is absent.
    for (; i < size; ++i)
        dst[i] = table[src[i]];
}

QString DecodeBytes(const QByteArray &bytes, TDnCodepage cp)
{
    QString out;
    DecodeBytesTo(bytes.constData(), bytes.size(), cp, out);
    return out;
}

void EncodeWin1252To(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // These code units are their own Windows-1252 byte, so no search is needed.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[i] = char(c);
            continue;
        }
        // Other code units are searched among the 32 entries for 0x80..0x9F; a character above
        // U+00FF that is not there, or either half of a surrogate pair, becomes '?'.
        char b = '?';
        for (int j = 0; j < 32; ++j)
            if (kWin1252[j] == c) {
                b = char(0x80 + j);
                break;
            }
        dst[i] = b;
    }
}

QByteArray EncodeWin1252(const QString &text)
{
    QByteArray out;
    EncodeWin1252To(text, out);
    return out;
}
