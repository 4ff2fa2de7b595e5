/*
 * Checks codepage handling for raw catalog bytes. DetectCodepage chooses cpDos850, cpWin1252 or
 * cpUtf8, and DecodeBytes turns bytes into text for a given codepage. EncodeWin1252 turns text
 * back into bytes, and CodepageName gives each codepage's display name. Each data-driven slot
 * reads one row at a time with QFETCH from the table its *_data method fills, and the codepage
 * enum is carried as int in those tables.
 */
#include "catalog/DnCodepage.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TstCodepage : public QObject
{
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
    void decode_data();
    void decode();
    void win1252RoundTrip();
    void encode_data();
    void encode();
    void names();
};

// Builds a QByteArray from int values, narrowing each to char, so rows can list bytes above 0x7F
// without escape sequences in string literals.
static QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// Expected rules in brief: no byte above 0x7F gives cpDos850, and a BOM gives cpUtf8 even when cut
// to two bytes. Well-formed UTF-8 also gives cpUtf8, as does UTF-8 cut off at the very end;
// otherwise the 1252 and 850 readings vote.
void TstCodepage::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QByteArray() << int(cpDos850);
    QTest::newRow("ascii") << QByteArray("A;N;4711;Rohr") << int(cpDos850);
    QTest::newRow("bom only") << Bytes({0xEF, 0xBB, 0xBF}) << int(cpUtf8);
    QTest::newRow("bom then cp850 bytes") << Bytes({0xEF, 0xBB, 0xBF, 0x81, 0x81}) << int(cpUtf8);
    QTest::newRow("two bom bytes") << Bytes({0xEF, 0xBB}) << int(cpUtf8); // cut-off sequence
    QTest::newRow("one bom byte + ascii") << Bytes({0xEF, 'a'}) << int(cpDos850);
    QTest::newRow("utf8 Gruesse") << u"Grüße"_s.toUtf8() << int(cpUtf8);
    QTest::newRow("1252 Gruesse") << Bytes({'G', 'r', 0xFC, 0xDF, 'e'}) << int(cpWin1252);
    QTest::newRow("850 Gruesse") << Bytes({'G', 'r', 0x81, 0xE1, 'e'}) << int(cpDos850);
    QTest::newRow("cut-off at end") << Bytes({'a', 'b', 0xC3}) << int(cpUtf8);
    // When the 1252 and 850 readings tie, the expected result is cpDos850.
    QTest::newRow("tie 1252 vs 850") << Bytes({'a', 0xE4, ' ', 0x84, 'b'}) << int(cpDos850);
    QTest::newRow("1252 wins vote") << Bytes({0xE4, ' ', 0xF6, ' ', 0x84}) << int(cpWin1252);
    // 0xC3 starts a two-byte sequence but 'a' is no continuation byte, so the data is not UTF-8
    // and the 1252/850 vote decides.
    QTest::newRow("ascii inside sequence") << Bytes({0xC3, 'a', 0xE4, ' '}) << int(cpWin1252);
    QTest::newRow("lone continuation") << Bytes({0x80, 'a'}) << int(cpDos850);
    // The overlong pair C0 80 is expected to pass as UTF-8, while F8 in the next row is not
    // accepted as a lead byte.
    QTest::newRow("overlong accepted") << Bytes({0xC0, 0x80}) << int(cpUtf8);
    QTest::newRow("F8 invalid") << Bytes({0xF8, 0x80}) << int(cpDos850);
    QTest::newRow("four-byte emoji") << u"x\U0001F600y"_s.toUtf8() << int(cpUtf8);
    QTest::newRow("votes counted inside valid utf8") << u"äöü"_s.toUtf8() << int(cpUtf8);
    // Long ASCII runs around a sequence (exercises the word-at-a-time skip).
    QTest::newRow("long runs") << QByteArray(37, 'x') + u"ü"_s.toUtf8() + QByteArray(41, 'y')
                               << int(cpUtf8);
    // Unlike a cut at the very end, an incomplete sequence followed by ASCII is invalid, so the
    // result falls back to cpDos850.
    QTest::newRow("sequence cut by long ascii")
        << Bytes({0xE2, 0x82}) + QByteArray(20, 'a') << int(cpDos850);
}

void TstCodepage::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(int(DetectCodepage(bytes)), expected);
}

void TstCodepage::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cp");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty 850") << QByteArray() << int(cpDos850) << QString();
    QTest::newRow("empty utf8") << QByteArray() << int(cpUtf8) << QString();
    QTest::newRow("bom only") << Bytes({0xEF, 0xBB, 0xBF}) << int(cpUtf8) << QString();
    QTest::newRow("bom + text") << Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xBC}) << int(cpUtf8)
                                << u"aü"_s;
    QTest::newRow("1252 euro") << Bytes({0x80}) << int(cpWin1252) << u"\u20AC"_s;
    QTest::newRow("1252 undefined 81") << Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}) << int(cpWin1252)
                                       << u"\u0081\u008D\u008F\u0090\u009D"_s;
    QTest::newRow("1252 ae") << Bytes({0xE4, 0xA0, 0xFF}) << int(cpWin1252) << u"ä\u00A0ÿ"_s;
    QTest::newRow("850 ae ss") << Bytes({0x84, 0xE1, 0x8E, 0x99, 0x9A}) << int(cpDos850)
                               << u"äßÄÖÜ"_s;
    QTest::newRow("850 box and nbsp")
        << Bytes({0xC4, 0xFF, 0xD5}) << int(cpDos850) << u"\u2500\u00A0\u0131"_s;
    QTest::newRow("utf8 cut-off decodes") << Bytes({'a', 0xC3}) << int(cpUtf8) << u"a\uFFFD"_s;
}

// For single-byte codepages each byte must yield one QChar, so the length check catches dropped or
// merged bytes. UTF-8 is exempt because multi-byte sequences and the BOM shrink the text: the
// 6-byte bom + text row gives 2 characters.
void TstCodepage::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cp);
    QFETCH(QString, expected);
    const QString s = DecodeBytes(bytes, TDnCodepage(cp));
    QCOMPARE(s, expected);
    if (cp != cpUtf8)
        QCOMPARE(s.size(), bytes.size());
}

// Every byte 0..255 must survive decode and re-encode, including the five bytes that decode_data
// maps to C1 controls.
void TstCodepage::win1252RoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeBytes(all, cpWin1252);
    QCOMPARE(EncodeWin1252(text), all);
}

// Characters outside Windows-1252 become one '?' per UTF-16 unit, so the emoji, a surrogate pair,
// gives two. U+0080 also becomes '?' because byte 0x80 stands for the euro sign.
void TstCodepage::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("euro") << u"\u20AC"_s << Bytes({0x80});
    QTest::newRow("U+0081") << u"\u0081"_s << Bytes({0x81});
    QTest::newRow("ae") << u"ä"_s << Bytes({0xE4});
    QTest::newRow("U+0080 is ?") << u"\u0080"_s << QByteArray("?");
    QTest::newRow("L stroke is ?") << u"\u0141"_s << QByteArray("?");
    QTest::newRow("emoji is ??") << u"\U0001F600"_s << QByteArray("??");
    QTest::newRow("greek") << u"aλb"_s << QByteArray("a?b");
    QTest::newRow("ellipsis") << u"…"_s << Bytes({0x85});
}

void TstCodepage::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeWin1252(text), expected);
}

void TstCodepage::names()
{
    QCOMPARE(CodepageName(cpDos850), u"DOS (CP850)"_s);
    QCOMPARE(CodepageName(cpWin1252), u"Windows-1252"_s);
    QCOMPARE(CodepageName(cpUtf8), u"UTF-8"_s);
}

QTEST_APPLESS_MAIN(TstCodepage)
#include "tst_codepage.moc"
