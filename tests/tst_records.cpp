/*
 * Table-driven QtTest cases for the catalog's DATANORM record parser. Each case feeds a list of
 * record lines in format 4 or 5 through Access::Parse and checks the catalog that results:
 * counters, articles, text stores and lookup tables. Helpers in the anonymous namespace turn
 * articles, text stores, hashes and discount lists into flat strings, so each data row states its
 * expectation as a single string. Every checking slot reads the rows of its matching _data slot.
 * priceKinds calls SetPrice on a standalone article, and langDone parses a second time into an
 * already loaded catalog to check state that carries over between Parse calls.
 */
#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnFields.h"

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

using Access = TDnCatalogTestAccess;

namespace {

// Pairs a parsed catalog with the source info from the same Parse call. The catalog sits behind a
// unique_ptr, so Load can return the pair by value while the catalog object stays at one address,
// and article pointers from Access::Find stay usable afterwards.
struct Loaded
{
    std::unique_ptr<TDnCatalog> Cat = std::make_unique<TDnCatalog>();
    TDnSourceInfo Info;
};

// Parses all lines in one Parse call. The format arrives as int because the QTest columns store
// ints, so it is cast back to TDnFormat here.
Loaded Load(int format, const QStringList &lines)
{
    Loaded l;
    Access::Parse(*l.Cat, TDnFormat(format), lines, l.Info);
    return l;
}

// Formats with up to 15 significant digits and no trailing zeros, giving stable strings for
// comparison: 12.5 prints as "12.5", 1.0 as "1" and 0.05 as "0.05".
QString Num(double v)
{
    return QString::number(v, 'g', 15);
}

// Renders a bool as "1" or "0" so flag fields compare as text like every other field.
QString Flag(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

// Produces "kind:value:text" per discount, joined by commas, so an empty list gives an empty
// string. The two-argument arg fills %2 and %3 in one pass, so a value or text containing a
// percent marker is not substituted a second time.
QString RabattList(const QList<TDnRabatt> &list)
{
    QStringList parts;
    for (const TDnRabatt &r : list)
        parts << u"%1:%2:%3"_s.arg(r.Kz).arg(Num(r.Wert), r.Text);
    return parts.join(u',');
}

QString DEntries(const TDnArticle &a)
{
    if (!a.DLines)
        return u"<none>"_s;
    QStringList parts;
    for (const TDnDEntry &e : *a.DLines)
        parts << u"%1/%2/%3/%4"_s.arg(e.No).arg(QString(e.Kz), e.Key, e.Text);
    return parts.join(u'|');
}

// Renders a text store as "key:no=text|no=text" per block, with blocks joined by " ; ". Keys are
// sorted so the result does not depend on the store's key order, while the lines inside a block
// keep their stored order. An empty store gives an empty string.
QString Store(const TDnTextStore &store)
{
    QStringList keys = store.keys();
    keys.sort();
    QStringList parts;
    for (const QString &k : keys) {
        QStringList lines;
        for (const TDnLine &l : store.value(k))
            lines << u"%1=%2"_s.arg(l.No).arg(l.Text);
        parts << k + u':' + lines.join(u'|');
    }
    return parts.join(u" ; ");
}

// Renders a string hash as sorted "key=value" pairs. Sorting after formatting removes the
// unspecified iteration order of QHash.
QString Table(const QHash<QString, QString> &h)
{
    QStringList parts;
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        parts << it.key() + u'=' + it.value();
    parts.sort();
    return parts.join(u',');
}

// Maps a field name to a printable value of the article so a data row can name any field. String
// members go through a table of member pointers, and the other members are formatted one by one
// below. An unknown name yields "<unknown field>", so a mistyped row fails its comparison instead
// of crashing.
QString Field(const TDnArticle &a, const QString &name)
{
    // Built once, on the first call, because it is static; the lookup below reads a member through
    // the stored pointer.
    static const QHash<QString, QString TDnArticle::*> strings = {
        {u"ArtNr"_s, &TDnArticle::ArtNr},
        {u"Kurztext1"_s, &TDnArticle::Kurztext1},
        {u"Kurztext2"_s, &TDnArticle::Kurztext2},
        {u"Textkz"_s, &TDnArticle::Textkz},
        {u"ME"_s, &TDnArticle::ME},
        {u"PreisHinweis"_s, &TDnArticle::PreisHinweis},
        {u"RabGr"_s, &TDnArticle::RabGr},
        {u"HWG"_s, &TDnArticle::HWG},
        {u"WG"_s, &TDnArticle::WG},
        {u"LangtextKey"_s, &TDnArticle::LangtextKey},
        {u"Matchcode"_s, &TDnArticle::Matchcode},
        {u"AltKurz"_s, &TDnArticle::AltKurz},
        {u"AltArtNr"_s, &TDnArticle::AltArtNr},
        {u"Katalogseite"_s, &TDnArticle::Katalogseite},
        {u"EAN"_s, &TDnArticle::EAN},
        {u"Anbindung"_s, &TDnArticle::Anbindung},
        {u"Kostenart"_s, &TDnArticle::Kostenart},
        {u"VPE"_s, &TDnArticle::VPE},
        {u"Lager"_s, &TDnArticle::Lager},
        {u"RefKurz"_s, &TDnArticle::RefKurz},
        {u"Hersteller"_s, &TDnArticle::Hersteller},
        {u"HerstArtNr"_s, &TDnArticle::HerstArtNr},
        {u"HerstTyp"_s, &TDnArticle::HerstTyp},
        {u"RefArtNr"_s, &TDnArticle::RefArtNr},
        {u"BildKey"_s, &TDnArticle::BildKey},
    };
    // The if-initializer limits the iterator's scope to this check; a name that matches here never
    // reaches the special cases below.
    if (const auto it = strings.constFind(name); it != strings.cend())
        return a.*(it.value());
    if (name == u"KtJoin")
        return Flag(a.KtJoin);
    if (name == u"PE")
        return QString::number(a.PE);
    // The Has flags decide whether "-" is printed, not the stored value, so a zero price that is
    // marked present prints as "0". LastPK follows the three prices, for example "12.5 - - PK1".
    if (name == u"Preise") // list, net, recommended price; "-" where absent
        return u"%1 %2 %3 PK%4"_s
            .arg(a.HasListe ? Num(a.Listenpreis) : u"-"_s, a.HasNetto ? Num(a.Nettopreis) : u"-"_s,
                 a.HasUVP ? Num(a.UVP) : u"-"_s)
            .arg(a.LastPK);
    if (name == u"ArtRabatt")
        return RabattList(a.ArtRabatt);
    if (name == u"DLines")
        return DEntries(a);
    if (name == u"LangDone")
        return Flag(a.LangDone);
    return u"<unknown field>"_s;
}

// Forty characters, the length at which short text 1 is taken to run on into short text 2;
// K40.left(39) gives the one-shorter case.
const QString K40 = u"0123456789012345678901234567890123456789"_s;

// A record line from its first fields and the values at the given positions.
QString Rec(const QString &head, std::initializer_list<std::pair<int, QString>> fields)
{
    // Field 0 of the result is the record letter, so the indices given in fields count from the
    // letter. Example: Rec("A;N;1", {{25, "3"}}) yields 26 fields with "3" last.
    QStringList parts = head.split(u';');
    for (const auto &[i, v] : fields) {
        // Pads with empty fields up to the requested index, so later indices can be set in any
        // order and never index past the end of the list.
        while (parts.size() <= i)
            parts << QString();
        parts[i] = v;
    }
    return parts.join(u';');
}

} // namespace

// QtTest runs each slot once per row added by the _data slot of the same name; anyLineIsSafe has
// no data slot and runs once.
class TstRecords : public QObject
{
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void modeLetter_data();
    void modeLetter();
    void articleFields_data();
    void articleFields();
    void deleteAndRecreate_data();
    void deleteAndRecreate();
    void rename_data();
    void rename();
    void priceKinds_data();
    void priceKinds();
    void priceCounters_data();
    void priceCounters();
    void textBlocks_data();
    void textBlocks();
    void dEntries_data();
    void dEntries();
    void langDone_data();
    void langDone();
    void lookupTables_data();
    void lookupTables();
    void countWG_data();
    void countWG();
    void anyLineIsSafe();
};

// Records is expected to count every handled line, including lines with unknown letters. Unknown
// maps each unrecognised letter to its number of occurrences, and endCount is the count taken from
// an E record.
void TstRecords::dispatch_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("unknown");
    QTest::addColumn<int>("endCount");

    // Three lines give two records, so the V header line is not counted while the K and A lines
    // are.
    QTest::newRow("dn5 header not counted")
        << int(dfDN5) << QStringList{u"V;050;A;20240131;EUR"_s, u"K;x"_s, u"A;N;1"_s} << 2
        << QString() << 0;
    // Only one record is counted here, so in DN4 both the header and the later "V;x" line are left
    // out of Records, while the K line counts.
    QTest::newRow("dn4 header not counted")
        << int(dfDN4) << QStringList{u"V 010124Firma"_s, u"K;x"_s, u"V;x"_s} << 1 << QString() << 0;
    // K is counted but not listed as unknown. The empty "Z;" line still counts, so Z appears
    // twice.
    QTest::newRow("dn5 unknown letters")
        << int(dfDN5) << QStringList{u"C;1"_s, u"Z;"_s, u"Z;2"_s, u"K;"_s} << 4 << u"C=1,Z=2"_s
        << 0;
    QTest::newRow("dn4 G and C unknown")
        << int(dfDN4) << QStringList{u"G;N;bild;;;a;jpg"_s, u"C;1"_s, u"K;1"_s} << 3 << u"C=1,G=1"_s
        << 0;
    // The count is trimmed, and a later E record overrides the earlier one: 12 and then " 7 "
    // gives 7.
    QTest::newRow("dn5 end record, last wins")
        << int(dfDN5) << QStringList{u"E;12"_s, u"E; 7 "_s} << 2 << QString() << 7;
    // An unreadable count does not keep the earlier 12; it leaves 0.
    QTest::newRow("dn5 end record not a number")
        << int(dfDN5) << QStringList{u"E;12"_s, u"E;x1"_s} << 2 << QString() << 0;
    // DN4 treats E as a text block, so no end count is taken from it.
    QTest::newRow("dn4 E is a text block")
        << int(dfDN4) << QStringList{u"E;N;K;;1;;a"_s} << 1 << QString() << 0;
    QTest::newRow("letter alone") << int(dfDN5) << QStringList{u"Q"_s} << 1 << u"Q=1"_s << 0;
}

// The letters are joined in iteration order without sorting, so the expected "C=1,Z=2" relies on
// Unknown iterating in key order.
void TstRecords::dispatch()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(int, records);
    QFETCH(QString, unknown);
    QFETCH(int, endCount);

    Loaded l = Load(format, lines);
    QCOMPARE(l.Info.Records, records);
    QStringList parts;
    const auto &u = Access::Unknown(*l.Cat);
    for (auto it = u.cbegin(); it != u.cend(); ++it)
        parts << u"%1=%2"_s.arg(it.key()).arg(it.value());
    QCOMPARE(parts.join(u','), unknown);
    QCOMPARE(l.Info.EndCount, endCount);
}

// The mode letter is trimmed and matched without regard to case. Two-letter, empty, unknown and
// non-ASCII modes all behave like N, and L deletes the article.
void TstRecords::modeLetter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected"); // Kurztext1 after the second record, or <deleted>

    // The second record leaves the short text empty: a change keeps it, new/rename clear it.
    const struct
    {
        const char *name;
        QString mode;
        QString expected;
    } rows[] = {
        {"N", u"N"_s, u""_s},
        {"A", u"A"_s, u"Alt"_s},
        {"a lower", u"a"_s, u"Alt"_s},
        {"A padded", u"  A "_s, u"Alt"_s},
        {"X", u"X"_s, u""_s},
        {"L", u"L"_s, u"<deleted>"_s},
        {"l lower", u"l"_s, u"<deleted>"_s},
        {"NA", u"NA"_s, u""_s},
        {"AA", u"AA"_s, u""_s},
        {"empty", u""_s, u""_s},
        {"Q", u"Q"_s, u""_s},
        {"umlaut", u"ä"_s, u""_s},
    };
    for (const auto &r : rows) {
        QTest::addRow("dn5 %s", r.name) << int(dfDN5) << r.mode << r.expected;
        if (r.mode != u"X" && r.mode != u"x") // DN4 mode X renames instead
            QTest::addRow("dn4 %s", r.name) << int(dfDN4) << r.mode << r.expected;
    }
}

// A first record sets both short texts, then a second record with the mode under test leaves short
// text 1 empty and sets short text 2 to "Neu".
void TstRecords::modeLetter()
{
    QFETCH(int, format);
    QFETCH(QString, mode);
    QFETCH(QString, expected);

    // DN4 has one more field before the short texts than DN5, so the DN4 lines carry an extra
    // empty field.
    const QString first = format == dfDN5 ? u"A;N;1;Alt;Zwei"_s : u"A;N;1;;Alt;Zwei"_s;
    const QString second = (format == dfDN5 ? u"A;%1;1;;Neu"_s : u"A;%1;1;;;Neu"_s).arg(mode);
    Loaded l = Load(format, {first, second});
    TDnArticle *a = Access::Find(*l.Cat, u"1"_s);
    // A deleted article can no longer be found, and the deletion is counted once.
    if (expected == u"<deleted>") {
        QVERIFY(!a);
        QCOMPARE(l.Cat->CntDeleted, 1);
        return;
    }
    QVERIFY(a);
    QCOMPARE(a->Kurztext1, expected);
    QCOMPARE(a->Kurztext2, u"Neu"_s);
    // The second record updates the existing article and does not add a second one. The size is
    // compared as size_t because Articles.size() returns that type.
    QCOMPARE(l.Cat->Articles.size(), size_t(1));
}

// Each row names one field of one article after parsing, so a failure points at the exact field
// that differs.
void TstRecords::articleFields_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("artNr");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // One DATANORM 5 article record with a distinct value in every field.
    const QStringList dn5 = {
        u"A;N; 4711 ; Rohr kurz ;Text2 ;MTR;1;100;1250;RG1;HW;WG7;MATCH;AK;ALT1;Herst;HNR;HTYP;"
        u"4001234567890;bild1;5;S12;TK;LT1;KA;2;RK;REF1;extra"_s};
    // The expectations show what parsing does to the raw values: the padded number and short text
    // 1 are trimmed, trailing blanks are cut from short text 2, 1250 becomes price 12.5, the price
    // unit 100 is kept, and Lager code 2 reads as "Bestellartikel". Anbindung repeats BildKey, and
    // the trailing "extra" field is ignored.
    const QList<std::pair<QString, QString>> dn5Fields = {
        {u"ArtNr"_s, u"4711"_s},
        {u"Kurztext1"_s, u"Rohr kurz"_s},
        {u"Kurztext2"_s, u"Text2"_s},
        {u"KtJoin"_s, u"0"_s},
        {u"ME"_s, u"MTR"_s},
        {u"PE"_s, u"100"_s},
        {u"Preise"_s, u"12.5 - - PK1"_s},
        {u"RabGr"_s, u"RG1"_s},
        {u"HWG"_s, u"HW"_s},
        {u"WG"_s, u"WG7"_s},
        {u"Matchcode"_s, u"MATCH"_s},
        {u"AltKurz"_s, u"AK"_s},
        {u"AltArtNr"_s, u"ALT1"_s},
        {u"Hersteller"_s, u"Herst"_s},
        {u"HerstArtNr"_s, u"HNR"_s},
        {u"HerstTyp"_s, u"HTYP"_s},
        {u"EAN"_s, u"4001234567890"_s},
        {u"BildKey"_s, u"bild1"_s},
        {u"Anbindung"_s, u"bild1"_s},
        {u"VPE"_s, u"5"_s},
        {u"Katalogseite"_s, u"S12"_s},
        {u"Textkz"_s, u"TK"_s},
        {u"LangtextKey"_s, u"LT1"_s},
        {u"Kostenart"_s, u"KA"_s},
        {u"Lager"_s, u"Bestellartikel"_s},
        {u"RefKurz"_s, u"RK"_s},
        {u"RefArtNr"_s, u"REF1"_s},
        {u"ArtRabatt"_s, u""_s},
        {u"DLines"_s, u"<none>"_s},
    };
    for (const auto &[field, value] : dn5Fields)
        QTest::addRow("dn5 A %s", qPrintable(field))
            << int(dfDN5) << dn5 << u"4711"_s << field << value;

    // DATANORM 4 spreads the article over A and B records.
    const QStringList dn4 = {u"A;N;4711;TK;Kurz1;Kurz2;1;2;STK;1550;RG;HW;LT;extra"_s,
                             u"B;N;4711;MATCH;ALT;S12;x6;x7;x8;EAN1;bild.jpg;WG1;0;0;RK;REF;x"_s};
    // Price 1550 becomes 15.5, and code 2 in the DN4 price unit field gives 100. The zeros in the
    // B record leave Kostenart and VPE empty, and AltKurz and Hersteller stay empty because
    // neither record carries them.
    const QList<std::pair<QString, QString>> dn4Fields = {
        {u"Textkz"_s, u"TK"_s},        {u"Kurztext1"_s, u"Kurz1"_s},
        {u"Kurztext2"_s, u"Kurz2"_s},  {u"PE"_s, u"100"_s},
        {u"ME"_s, u"STK"_s},           {u"Preise"_s, u"15.5 - - PK1"_s},
        {u"RabGr"_s, u"RG"_s},         {u"HWG"_s, u"HW"_s},
        {u"LangtextKey"_s, u"LT"_s},   {u"Matchcode"_s, u"MATCH"_s},
        {u"AltArtNr"_s, u"ALT"_s},     {u"Katalogseite"_s, u"S12"_s},
        {u"EAN"_s, u"EAN1"_s},         {u"Anbindung"_s, u"bild.jpg"_s},
        {u"BildKey"_s, u"bild.jpg"_s}, {u"WG"_s, u"WG1"_s},
        {u"Kostenart"_s, u""_s},       {u"VPE"_s, u""_s},
        {u"RefKurz"_s, u"RK"_s},       {u"RefArtNr"_s, u"REF"_s},
        {u"AltKurz"_s, u""_s},         {u"Hersteller"_s, u""_s},
    };
    for (const auto &[field, value] : dn4Fields)
        QTest::addRow("dn4 AB %s", qPrintable(field))
            << int(dfDN4) << dn4 << u"4711"_s << field << value;

    // The article number defaults to "1", which most rows use.
    auto row = [](const char *name, TDnFormat f, const QStringList &lines, const QString &field,
                  const QString &expected, const QString &nr = u"1"_s) {
        QTest::newRow(name) << int(f) << lines << nr << field << expected;
    };

    // Change mode: empty keeps, blanks empty, a value replaces.
    const QString full5 = u"A;N;1;Eins;Zwei;MTR;;;;RG;HW;WG"_s;
    // In A mode an empty field keeps the old value, a field of blanks empties it, and a value
    // replaces it; the three rows share one input and each checks a different field.
    row("dn5 A keeps empty", dfDN5, {full5, u"A;A;1;;   ;;;;;;;x"_s}, u"Kurztext1"_s, u"Eins"_s);
    row("dn5 A blanks empty", dfDN5, {full5, u"A;A;1;;   ;;;;;;;x"_s}, u"Kurztext2"_s, u""_s);
    row("dn5 A replaces", dfDN5, {full5, u"A;A;1;;   ;;;;;;;x"_s}, u"WG"_s, u"x"_s);
    // An N record for an existing number rebuilds the article, so the unit "MTR" from the first
    // record is gone.
    row("dn5 N empties", dfDN5, {full5, u"A;N;1;Neu"_s}, u"ME"_s, u""_s);
    row("dn5 A new number creates", dfDN5, {u"A;A;9;Neu"_s}, u"Kurztext1"_s, u"Neu"_s, u"9"_s);

    // KtJoin: a 40-character short text 1 runs on into short text 2.
    const QString split5 = u"A;N;1;"_s + K40 + u"  ;abc"_s;
    // Short text 1 fills 40 characters once its trailing blanks are trimmed, and short text 2
    // starts with a non-blank character, so KtJoin is set.
    row("dn5 KtJoin set", dfDN5, {split5}, u"KtJoin"_s, u"1"_s);
    row("dn5 KtJoin 39 chars", dfDN5, {u"A;N;1;"_s + K40.left(39) + u";abc"_s}, u"KtJoin"_s,
        u"0"_s);
    row("dn5 KtJoin blank start", dfDN5, {u"A;N;1;"_s + K40 + u"; abc"_s}, u"KtJoin"_s, u"0"_s);
    // An A record that supplies neither short text keeps the join flag.
    row("dn5 A keeps KtJoin", dfDN5, {split5, u"A;A;1;;;X"_s}, u"KtJoin"_s, u"1"_s);
    // Here the A record supplies short text 2 but leaves short text 1 empty; the expected 0 shows
    // the flag is recomputed, even though short text 1 is kept from the first record.
    row("dn5 A recomputes KtJoin", dfDN5, {split5, u"A;A;1;;x"_s}, u"KtJoin"_s, u"0"_s);
    row("dn5 N clears KtJoin", dfDN5, {split5, u"A;N;1"_s}, u"KtJoin"_s, u"0"_s);
    // In DN4 the short texts sit one field later, behind the text mark field.
    row("dn4 KtJoin set", dfDN4, {u"A;N;1;;"_s + K40 + u";abc"_s}, u"KtJoin"_s, u"1"_s);
    row("dn4 A keeps KtJoin", dfDN4, {u"A;N;1;;"_s + K40 + u";abc"_s, u"A;A;1;x"_s}, u"KtJoin"_s,
        u"1"_s);

    // Price unit.
    row("dn5 PE empty keeps", dfDN5, {u"A;N;1;;;;;1000"_s, u"A;N;1;;;;; "_s}, u"PE"_s, u"1000"_s);
    // A new DN5 article without a price unit field gets 1. A blank field in a second N record
    // keeps an earlier 1000, while a DN4 N record lacking the field resets it to 1.
    row("dn5 PE new empty", dfDN5, {u"A;N;1"_s}, u"PE"_s, u"1"_s);
    row("dn5 PE 1", dfDN5, {u"A;N;1;;;;;1"_s}, u"PE"_s, u"1"_s);
    row("dn5 PE 10", dfDN5, {u"A;N;1;;;;;10"_s}, u"PE"_s, u"10"_s);
    // DN5 keeps 1, 10 and 1000 as given but reads code 2 as 100. DN4 reads codes 1, 2 and 3 as 10,
    // 100 and 1000.
    row("dn5 PE 2", dfDN5, {u"A;N;1;;;;;2"_s}, u"PE"_s, u"100"_s);
    row("dn4 PE N empty sets 1", dfDN4, {u"A;N;1;;;;;3"_s, u"A;N;1"_s}, u"PE"_s, u"1"_s);
    row("dn4 PE 1", dfDN4, {u"A;N;1;;;;;1"_s}, u"PE"_s, u"10"_s);
    row("dn4 PE 3", dfDN4, {u"A;N;1;;;;;3"_s}, u"PE"_s, u"1000"_s);
    row("dn4 PE A empty keeps", dfDN4, {u"A;N;1;;;;;3"_s, u"A;A;1;;x;;;  "_s}, u"PE"_s, u"1000"_s);

    // Marks, zero values and the connection number.
    const QString a5 = u"A;N;1"_s;
    const QString b4 = u"B;N;1"_s;
    // Field 25 is trimmed before it is matched, so " 1 " reads as "Lagerartikel", while an
    // unmatched code such as 3 is kept as text.
    row("dn5 Lager 1", dfDN5, {Rec(a5, {{25, u" 1 "_s}})}, u"Lager"_s, u"Lagerartikel"_s);
    row("dn5 Lager 3", dfDN5, {Rec(a5, {{25, u"3"_s}})}, u"Lager"_s, u"3"_s);
    // Only the exact text "0" is cleared: "00" stays, and the trimmed "  0 " of Kostenart is
    // cleared too.
    row("dn5 VPE 0", dfDN5, {Rec(a5, {{20, u"0"_s}})}, u"VPE"_s, u""_s);
    row("dn5 VPE 00", dfDN5, {Rec(a5, {{20, u"00"_s}})}, u"VPE"_s, u"00"_s);
    row("dn5 Kostenart 0", dfDN5, {Rec(a5, {{24, u"  0 "_s}})}, u"Kostenart"_s, u""_s);
    // Anbindung is derived from the final BildKey, both when an A record keeps the key and when it
    // blanks it.
    row("dn5 Anbindung follows kept BildKey", dfDN5,
        {Rec(a5, {{19, u"b.jpg"_s}, {22, u"T"_s}}), u"A;A;1;x"_s}, u"Anbindung"_s, u"b.jpg"_s);
    row("dn5 Anbindung follows emptied BildKey", dfDN5,
        {Rec(a5, {{19, u"b.jpg"_s}}), Rec(u"A;A;1"_s, {{19, u" "_s}})}, u"Anbindung"_s, u""_s);
    row("dn5 LangtextKey is ArtNr", dfDN5, {Rec(a5, {{23, u"1"_s}})}, u"LangtextKey"_s, u"1"_s);
    row("dn5 fields past 27 ignored", dfDN5, {Rec(a5, {{27, u"R"_s}, {28, u"x"_s}})}, u"RefArtNr"_s,
        u"R"_s);
    // A DN4 B image name needs a point that is not the first character before it becomes a
    // BildKey; in A mode an omitted name keeps the old key.
    row("dn4 Anbindung without point", dfDN4, {Rec(b4, {{10, u"12345"_s}})}, u"BildKey"_s, u""_s);
    row("dn4 Anbindung point first", dfDN4, {Rec(b4, {{10, u".jpg"_s}})}, u"BildKey"_s, u""_s);
    row("dn4 Anbindung kept in A mode", dfDN4,
        {Rec(b4, {{10, u"a.png"_s}}), Rec(u"B;A;1"_s, {{11, u"WG"_s}})}, u"BildKey"_s, u"a.png"_s);
    // A reference number equal to the EAN is dropped.
    row("dn4 RefArtNr equals EAN", dfDN4, {Rec(b4, {{9, u"E1"_s}, {15, u"E1"_s}})}, u"RefArtNr"_s,
        u""_s);
    // A B record for an unknown number creates the article with price unit 1, and an A record does
    // not write the WG set by B.
    row("dn4 B without A creates", dfDN4, {u"B;N;7;M"_s}, u"PE"_s, u"1"_s, u"7"_s);
    row("dn4 A sets no WG", dfDN4, {Rec(b4, {{11, u"WG1"_s}}), Rec(u"A;N;1"_s, {{13, u"X"_s}})},
        u"WG"_s, u"WG1"_s);

    // Price records.
    const QString base5 = u"A;N;1"_s;
    // In a DN5 P record, field 2 is the price kind, field 3 the price unit code, field 4 the price
    // and field 5 the discount group: code 3 gives 1000 and 1990 gives 19.9.
    row("dn5 P price and PE", dfDN5, {base5, u"P;1;1;3;1990;RG9"_s}, u"PE"_s, u"1000"_s);
    row("dn5 P RabGr", dfDN5, {base5, u"P;1;1;3;1990;RG9"_s}, u"RabGr"_s, u"RG9"_s);
    row("dn5 P price", dfDN5, {base5, u"P;1;1;3;1990;RG9"_s}, u"Preise"_s, u"19.9 - - PK1"_s);
    // Kind/value pairs start at field 6. Kind 1 value 150 gives 1.5, kind 2 value 850 gives 0.85,
    // and kind 3 value 5 gives 0.05.
    row("dn5 P discounts", dfDN5, {base5, u"P;1;;;100;;1;150;2;850;3;5"_s}, u"ArtRabatt"_s,
        u"1:1.5:,2:0.85:,3:0.05:"_s);
    // Pairs with kind 4 or value 0 are skipped and the rest kept, so only 1000 as kind 1, read as
    // 10, remains.
    row("dn5 P invalid pair skipped", dfDN5, {base5, u"P;1;1;;100;;4;150;2;0;1;1000"_s},
        u"ArtRabatt"_s, u"1:10:"_s);
    // A kind 1 price record without pairs clears the discount list, while a kind 2 record or an
    // empty price leaves it alone.
    row("dn5 P kind 1 no pair empties", dfDN5, {base5, u"P;1;;;100;;1;5"_s, u"P;1;1;;200"_s},
        u"ArtRabatt"_s, u""_s);
    row("dn5 P kind 2 keeps", dfDN5, {base5, u"P;1;;;100;;1;5"_s, u"P;1;2;;200;;1;7"_s},
        u"ArtRabatt"_s, u"1:0.05:"_s);
    row("dn5 P empty price keeps", dfDN5, {base5, u"P;1;;;100;;1;5"_s, u"P;1;1;;  ;;1;7"_s},
        u"ArtRabatt"_s, u"1:0.05:"_s);
    // A P record with an empty price unit field keeps the unit set by the article record.
    row("dn5 P empty PE keeps", dfDN5, {u"A;N;1;;;;;10"_s, u"P;1;1;;100"_s}, u"PE"_s, u"10"_s);

    // Three articles per DATANORM 4 price record.
    const QStringList arts4 = {u"A;N;1;;;;;2"_s, u"A;N;2"_s, u"A;N;3"_s};
    // The blocks sit nine fields apart, at 2, 11 and 20, each holding an article number, kind,
    // price and three kind/value pairs. Block 1 gives 1000 as 10, 1500 as 15 and 850 as 0.85;
    // block 2 has an empty number; block 3 has an empty kind.
    const QString p4 = u"P;A;1;1;1000;0;12;1;1500;2;850;;2;500;1;1;;;;;3;;2000"_s;
    row("dn4 P block 1 price", dfDN4, arts4 + QStringList{p4}, u"Preise"_s, u"10 - - PK1"_s);
    row("dn4 P block 1 discounts", dfDN4, arts4 + QStringList{p4}, u"ArtRabatt"_s,
        u"1:15:,2:0.85:"_s);
    // A pair with kind 0 sets the discount group from its value, and the price unit from the first
    // article record is not changed.
    row("dn4 P kind 0 is RabGr", dfDN4, arts4 + QStringList{p4}, u"RabGr"_s, u"12"_s);
    row("dn4 P keeps PE", dfDN4, arts4 + QStringList{p4}, u"PE"_s, u"100"_s);
    // The block with an empty number leaves article 2 untouched, even though a "2" follows in the
    // next field.
    row("dn4 P empty block number", dfDN4, arts4 + QStringList{p4}, u"Preise"_s, u"- - - PK0"_s,
        u"2"_s);
    row("dn4 P third block", dfDN4, arts4 + QStringList{p4}, u"Preise"_s, u"20 - - PK1"_s, u"3"_s);
    // A later kind 1 block without pairs clears the discounts, and an empty kind 0 value keeps the
    // discount group.
    row("dn4 P empty discounts empty", dfDN4, arts4 + QStringList{p4, u"P;A;1;1;900;;;;;;"_s},
        u"ArtRabatt"_s, u""_s);
    row("dn4 P kind 0 empty value keeps", dfDN4, arts4 + QStringList{p4, u"P;A;1;1;900;0;;;;;"_s},
        u"RabGr"_s, u"12"_s);
    // In a kind 2 block the pair 0/77 does not change the discount group.
    row("dn4 P net keeps discounts", dfDN4, arts4 + QStringList{p4, u"P;A;1;2;900;0;77;1;1"_s},
        u"RabGr"_s, u"12"_s);
}

// QVERIFY stops the row on a missing article before Field dereferences it.
void TstRecords::articleFields()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(QString, artNr);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    Loaded l = Load(format, lines);
    TDnArticle *a = Access::Find(*l.Cat, artNr);
    QVERIFY(a);
    QCOMPARE(Field(*a, field), expected);
}

// Deleting marks the article and removes it from the index. A re-created number appends a new
// article, so Articles can hold more entries than live numbers.
void TstRecords::deleteAndRecreate_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("articles");
    QTest::addColumn<int>("cntDeleted");
    QTest::addColumn<QString>("kurztext"); // Kurztext1 of the live article 1, <none> if absent

    QTest::newRow("dn5 A L") << int(dfDN5) << QStringList{u"A;N;1;Alt"_s, u"A;L;1;Egal"_s} << 1 << 1
                             << u"<none>"_s;
    QTest::newRow("dn5 B L") << int(dfDN5) << QStringList{u"A;N;1;Alt"_s, u"B;L;1"_s} << 1 << 1
                             << u"<none>"_s;
    QTest::newRow("dn4 A L") << int(dfDN4) << QStringList{u"A;N;1;;Alt"_s, u"A;L;1"_s} << 1 << 1
                             << u"<none>"_s;
    QTest::newRow("dn4 B L") << int(dfDN4) << QStringList{u"A;N;1;;Alt"_s, u"B;L;1"_s} << 1 << 1
                             << u"<none>"_s;
    // Deleting an unknown number counts nothing and creates nothing.
    QTest::newRow("delete unknown number")
        << int(dfDN5) << QStringList{u"A;L;1"_s, u"B;L;1"_s} << 0 << 0 << u"<none>"_s;
    QTest::newRow("second delete counts nothing")
        << int(dfDN5) << QStringList{u"A;N;1"_s, u"A;L;1"_s, u"B;L;1"_s} << 1 << 1 << u"<none>"_s;
    // The A record after the deletion creates a fresh article, so it has only "Neu" and none of
    // the old unit or short text 2.
    QTest::newRow("recreated is fresh")
        << int(dfDN5) << QStringList{u"A;N;1;Alt;Zwei;MTR"_s, u"A;L;1"_s, u"A;A;1;Neu"_s} << 2 << 1
        << u"Neu"_s;
    // DN5 B records with mode N or X change nothing and delete nothing.
    QTest::newRow("dn5 B N does nothing")
        << int(dfDN5) << QStringList{u"A;N;1;Alt"_s, u"B;N;1;2"_s, u"B;X;1;2"_s} << 1 << 0
        << u"Alt"_s;
    // An empty or blank article number creates no article.
    QTest::newRow("empty number") << int(dfDN5) << QStringList{u"A;N;;Alt"_s, u"A;N; ;x"_s} << 0
                                  << 0 << u"<none>"_s;
}

void TstRecords::deleteAndRecreate()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(int, articles);
    QFETCH(int, cntDeleted);
    QFETCH(QString, kurztext);

    Loaded l = Load(format, lines);
    QCOMPARE(int(l.Cat->Articles.size()), articles);
    QCOMPARE(l.Cat->CntDeleted, cntDeleted);
    // Counting the flags cross-checks CntDeleted against the articles themselves, so the counter
    // and the Deleted flags must stay in step.
    const auto deleted = std::count_if(l.Cat->Articles.begin(), l.Cat->Articles.end(),
                                       [](const auto &a) { return a->Deleted; });
    QCOMPARE(int(deleted), cntDeleted);
    TDnArticle *a = Access::Find(*l.Cat, u"1"_s);
    QCOMPARE(a ? a->Kurztext1 : u"<none>"_s, kurztext);
    // With two entries, the new article is the last one and the first is the flagged original.
    if (a && articles == 2) {
        // The re-created article starts empty and is not the deleted one.
        QVERIFY(!a->Deleted);
        QVERIFY(a->ME.isEmpty());
        QVERIFY(a->Kurztext2.isEmpty());
        QCOMPARE(l.Cat->Articles.back().get(), a);
        QVERIFY(l.Cat->Articles.front()->Deleted);
    }
}

// In DN5 a B record in change mode carries the old number in field 2 and the new one in field 3. A
// rename onto an existing number is refused and logged, and nothing changes.
void TstRecords::rename_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("renamed");
    QTest::addColumn<QStringList>("log");

    const QStringList two5 = {u"A;N;4711;Erster"_s, u"A;N;4712;Zweiter"_s};
    // Both numbers are trimmed before the rename.
    QTest::newRow("dn5 rename") << int(dfDN5) << QStringList{u"A;N;4711"_s, u"B;A; 4711 ; 4799 "_s}
                                << QStringList{u"4799"_s} << 1 << QStringList();
    QTest::newRow("dn5 conflict") << int(dfDN5) << (two5 + QStringList{u"B;A;4711;4712"_s})
                                  << QStringList{u"4711"_s, u"4712"_s} << 0
                                  << QStringList{u"Artikelnummer 4711 → 4712 nicht geändert: "
                                                 u"4712 existiert bereits"_s};
    // The log keeps "%1" and "%2" in the numbers literally, so the message must be built without
    // substituting markers a second time.
    QTest::newRow("placeholder in number")
        << int(dfDN5) << QStringList{u"A;N;a%2"_s, u"A;N;b%1"_s, u"B;A;a%2;b%1"_s}
        << QStringList{u"a%2"_s, u"b%1"_s} << 0
        << QStringList{u"Artikelnummer a%2 → b%1 nicht geändert: b%1 existiert bereits"_s};
    // The lower-case mode letter is accepted, and numbers differ by case, so abc to ABC is a real
    // rename.
    QTest::newRow("case differs") << int(dfDN5) << QStringList{u"A;N;abc"_s, u"B;a;abc;ABC"_s}
                                  << QStringList{u"ABC"_s} << 1 << QStringList();
    // Renaming to the same number, from an unknown number or to a blank number counts nothing and
    // creates nothing.
    QTest::newRow("same number") << int(dfDN5) << QStringList{u"A;N;1"_s, u"B;A;1;1"_s}
                                 << QStringList{u"1"_s} << 0 << QStringList();
    QTest::newRow("old missing") << int(dfDN5) << QStringList{u"A;N;1"_s, u"B;A;2;3"_s}
                                 << QStringList{u"1"_s} << 0 << QStringList();
    QTest::newRow("new empty") << int(dfDN5) << QStringList{u"A;N;1"_s, u"B;A;1;  "_s}
                               << QStringList{u"1"_s} << 0 << QStringList();
    // In DN4 the X mode renames; the new number is in field 4, and an empty new number or an
    // unknown old number changes nothing.
    QTest::newRow("dn4 X") << int(dfDN4) << QStringList{u"A;N;100"_s, u"A;X;100;;200;Egal"_s}
                           << QStringList{u"200"_s} << 1 << QStringList();
    QTest::newRow("dn4 X empty new") << int(dfDN4) << QStringList{u"A;N;100"_s, u"A;X;100;;"_s}
                                     << QStringList{u"100"_s} << 0 << QStringList();
    QTest::newRow("dn4 X does not create")
        << int(dfDN4) << QStringList{u"A;x;100;;200"_s} << QStringList() << 0 << QStringList();
    QTest::newRow("dn4 X conflict")
        << int(dfDN4) << QStringList{u"A;N;1"_s, u"A;N;2"_s, u"A;X;1;;2"_s}
        << QStringList{u"1"_s, u"2"_s} << 0
        << QStringList{u"Artikelnummer 1 → 2 nicht geändert: 2 existiert bereits"_s};
}

// The expected key lists are in ascending order, which IndexKeys must match.
void TstRecords::rename()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, keys);
    QFETCH(int, renamed);
    QFETCH(QStringList, log);

    Loaded l = Load(format, lines);
    QCOMPARE(Access::IndexKeys(*l.Cat), keys);
    QCOMPARE(l.Cat->CntRenamed, renamed);
    QCOMPARE(l.Cat->Log, log);
    // Each index key must lead to an article whose ArtNr matches, so a rename updates the index
    // and the field together.
    for (const QString &k : keys)
        QCOMPARE(Access::Find(*l.Cat, k)->ArtNr, k);
    QCOMPARE(int(l.Cat->Articles.size()), keys.size());
    // After a rename the first article carries the new number, so the same object was renamed
    // rather than re-created.
    if (format == dfDN5 && renamed == 1 && keys == QStringList{u"4799"_s})
        QCOMPARE(l.Cat->Articles.front()->ArtNr, u"4799"_s);
}

// Kinds 1, 5, empty and unreadable set the list price; 2, 3 and 9 set the net price; 4 sets the
// recommended price. Digits without a separator are read as hundredths (1250 to 12.5, 100 to 1,
// -500 to -5), while 7.5 and 12,50 are taken as decimals.
void TstRecords::priceKinds_data()
{
    QTest::addColumn<QStringList>("prices"); // "kind|price" applied in order
    QTest::addColumn<QString>("expected");   // list net uvp PKn
    QTest::addColumn<QString>("hint");

    QTest::newRow("kind 1") << QStringList{u"1|1250"_s} << u"12.5 - - PK1"_s << u""_s;
    QTest::newRow("empty kind") << QStringList{u"|12,50"_s} << u"12.5 - - PK1"_s << u""_s;
    QTest::newRow("unreadable kind") << QStringList{u"x|100"_s} << u"1 - - PK1"_s << u""_s;
    QTest::newRow("kind 5 is list") << QStringList{u"5|100"_s} << u"1 - - PK1"_s << u""_s;
    QTest::newRow("kind 2") << QStringList{u" 2 |7.5"_s} << u"- 7.5 - PK2"_s << u""_s;
    // Kind 3 adds a price hint, and kind 9 sets a different one depending on whether a price is
    // given.
    QTest::newRow("kind 3") << QStringList{u"3|100"_s} << u"- 1 - PK2"_s << u"Werkspreis"_s;
    QTest::newRow("kind 9 price") << QStringList{u"9|100"_s} << u"- 1 - PK2"_s
                                  << u"Preis auf Anfrage (Richtpreis)"_s;
    // Kind 9 with 0 or no price sets only the hint and keeps the earlier prices. With no earlier
    // price the kind stays 0.
    QTest::newRow("kind 9 zero keeps prices") << QStringList{u"1|100"_s, u"2|200"_s, u"9|0"_s}
                                              << u"1 2 - PK2"_s << u"Preis auf Anfrage"_s;
    QTest::newRow("kind 9 empty") << QStringList{u"9|"_s} << u"- - - PK0"_s
                                  << u"Preis auf Anfrage"_s;
    // Kind 4 sets the recommended price but does not change the last kind, which stays 0.
    QTest::newRow("kind 4") << QStringList{u"4|999"_s} << u"- - 9.99 PK0"_s << u""_s;
    // A later kind 1 sets the list price and clears the hint left by kind 3, while the net price
    // stays; a later kind 4 keeps both the kind and the hint.
    QTest::newRow("kind 3 then 1")
        << QStringList{u"3|300"_s, u"1|100"_s} << u"1 3 - PK1"_s << u""_s;
    QTest::newRow("kind 3 then 4")
        << QStringList{u"3|300"_s, u"4|400"_s} << u"- 3 4 PK2"_s << u"Werkspreis"_s;
    // A zero price, or a price that cannot be read such as 1.234,56, never overwrites an earlier
    // price.
    QTest::newRow("zero never clears")
        << QStringList{u"1|100"_s, u"1|0"_s, u"1|0,00"_s} << u"1 - - PK1"_s << u""_s;
    QTest::newRow("unreadable price")
        << QStringList{u"1|100"_s, u"1|1.234,56"_s} << u"1 - - PK1"_s << u""_s;
    QTest::newRow("negative price") << QStringList{u"2|-500"_s} << u"- -5 - PK2"_s << u""_s;
    QTest::newRow("kind 2 clears hint")
        << QStringList{u"9|"_s, u"2|100"_s} << u"- 1 - PK2"_s << u""_s;
}

void TstRecords::priceKinds()
{
    QFETCH(QStringList, prices);
    QFETCH(QString, expected);
    QFETCH(QString, hint);

    TDnCatalog cat;
    TDnArticle a(u"1"_s);
    for (const QString &p : prices) {
        // Only the first bar splits kind from price, so "9|" passes an empty price.
        const qsizetype bar = p.indexOf(u'|');
        Access::SetPrice(cat, &a, p.left(bar), p.mid(bar + 1));
    }
    QCOMPARE(Field(a, u"Preise"_s), expected);
    QCOMPARE(a.PreisHinweis, hint);
    // Called last, after the comparisons, so a failure here cannot hide the results above.
    Access::SetPrice(cat, nullptr, u"1"_s, u"100"_s); // no article: nothing to do
}

// CntPreise counts price records, or DN4 blocks, that found a live article; CntPreiseOhneArtikel
// counts those that did not. A price record never creates an article.
void TstRecords::priceCounters_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("preise");
    QTest::addColumn<int>("ohneArtikel");
    QTest::addColumn<int>("articles");

    QTest::newRow("dn5 applied") << int(dfDN5) << QStringList{u"A;N;1"_s, u"P;1;1;;100"_s} << 1 << 0
                                 << 1;
    // A P record without a price still counts as applied once its article is found.
    QTest::newRow("dn5 no price still counts")
        << int(dfDN5) << QStringList{u"A;N;1"_s, u"P;1"_s} << 1 << 0 << 1;
    QTest::newRow("dn5 missing article")
        << int(dfDN5) << QStringList{u"P;9;1;;100"_s} << 0 << 1 << 0;
    // An empty number, including a bare "P", counts as a price without an article.
    QTest::newRow("dn5 empty number")
        << int(dfDN5) << QStringList{u"P;;1;;100"_s, u"P"_s} << 0 << 2 << 0;
    // A deleted article is not found, so its price counts as without an article.
    QTest::newRow("dn5 deleted article")
        << int(dfDN5) << QStringList{u"A;N;1"_s, u"A;L;1"_s, u"P;1;1;;100"_s} << 0 << 1 << 1;
    // The empty second block counts for neither counter, and blocks 1 and 3 each count once.
    QTest::newRow("dn4 three blocks, second empty")
        << int(dfDN4)
        << QStringList{u"A;N;1"_s, u"A;N;3"_s,
                       Rec(u"P;A;1;1;100"_s, {{12, u"1"_s},
                                              {13, u"100"_s},
                                              {20, u"3"_s},
                                              {21, u"1"_s},
                                              {22, u"100"_s}})}
        << 2 << 0 << 2;
    QTest::newRow("dn4 block without article")
        << int(dfDN4) << QStringList{u"A;N;1"_s, u"P;A;1;1;100;;;;;;;7;1;100"_s} << 1 << 1 << 1;
    // A DN4 P record with no blocks touches neither counter.
    QTest::newRow("dn4 no blocks") << int(dfDN4) << QStringList{u"P;A"_s, u"P"_s} << 0 << 0 << 0;
    // A block holding only an article number still counts as applied.
    QTest::newRow("dn4 block cut short")
        << int(dfDN4) << QStringList{u"A;N;1"_s, u"A;N;2"_s, u"P;A;1;1;100;;;;;;;2"_s} << 2 << 0
        << 2;
}

void TstRecords::priceCounters()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(int, preise);
    QFETCH(int, ohneArtikel);
    QFETCH(int, articles);

    Loaded l = Load(format, lines);
    QCOMPARE(l.Cat->CntPreise, preise);
    QCOMPARE(l.Cat->CntPreiseOhneArtikel, ohneArtikel);
    QCOMPARE(int(l.Cat->Articles.size()), articles);
}

// DN5 T records carry the key in field 2, the number in field 4 and the text in field 5, with the
// text left untrimmed. cntLines counts every stored line, including lines later replaced or
// dropped.
void TstRecords::textBlocks_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("eblocks");
    QTest::addColumn<int>("cntLines");

    // An empty number is stored as 0 along with an empty text.
    QTest::newRow("dn5 N appends")
        << int(dfDN5) << QStringList{u"T;N;K;x;2;  zwei  "_s, u"T;N;K;x;1;eins"_s, u"T;N;K;;;"_s}
        << u"K:2=  zwei|1=eins|0="_s << QString() << 3;
    QTest::newRow("dn5 N accumulates across runs")
        << int(dfDN5) << QStringList{u"T;N;K;;1;a"_s, u"T;N;L;;1;b"_s, u"T;N;K;;1;c"_s}
        << u"K:1=a|1=c ; L:1=b"_s << QString() << 3;
    // The first A record of a run replaces the block and later ones append. Four lines are counted
    // although three remain.
    QTest::newRow("dn5 A replaces once")
        << int(dfDN5)
        << QStringList{u"T;N;K;;1;alt"_s, u"T;N;X;;1;x"_s, u"T;A;K;;1;neu"_s, u"T;A;K;;2;neu2"_s}
        << u"K:1=neu|2=neu2 ; X:1=x"_s << QString() << 4;
    // A change record right after new records of the same block continues that run.
    QTest::newRow("dn5 A after N of same key")
        << int(dfDN5) << QStringList{u"T;N;K;;1;alt"_s, u"T;A;K;;2;neu"_s} << u"K:1=alt|2=neu"_s
        << QString() << 2;
    // A T record for another key ends the run, so the next A record for K replaces again.
    QTest::newRow("dn5 A run broken by other key")
        << int(dfDN5)
        << QStringList{u"T;A;K;;1;k1"_s, u"T;A;L;;1;l1"_s, u"T;A;K;;1;k2"_s, u"T;A;K;;2;k3"_s}
        << u"K:1=k2|2=k3 ; L:1=l1"_s << QString() << 4;
    // Records of other letters do not end a run.
    QTest::newRow("dn5 A run survives article record")
        << int(dfDN5) << QStringList{u"T;A;K;;1;k1"_s, u"A;N;1"_s, u"T;A;K;;2;k2"_s}
        << u"K:1=k1|2=k2"_s << QString() << 2;
    QTest::newRow("dn5 L drops") << int(dfDN5)
                                 << QStringList{u"T;N;K;;1;a"_s, u"T;L;K;;2;b"_s, u"T;N;L;;1;c"_s}
                                 << u"L:1=c"_s << QString() << 2;
    // L drops the whole block and is not counted, so a later N for the same key starts from
    // nothing.
    QTest::newRow("dn5 L then N same key")
        << int(dfDN5) << QStringList{u"T;N;K;;1;a"_s, u"T;L;K"_s, u"T;N;K;;1;b"_s} << u"K:1=b"_s
        << QString() << 2;
    QTest::newRow("dn5 empty key")
        << int(dfDN5) << QStringList{u"T;N;;;1;a"_s, u"T;N"_s} << QString() << QString() << 0;
    // An unreadable number becomes 0, and a record with an empty key stores nothing.
    QTest::newRow("dn5 bad number")
        << int(dfDN5) << QStringList{u"T;N;K;;1a;a"_s} << u"K:0=a"_s << QString() << 1;
    // DN4 packs two slots per record: number at 4 and text at 6, then number at 7 and text at 9.
    // Trailing blanks are cut, leading ones kept.
    QTest::newRow("dn4 two slots")
        << int(dfDN4) << QStringList{u"T;N;K;x;1;x; eins ;2;x;zwei  ;x"_s} << u"K:1= eins|2=zwei"_s
        << QString() << 2;
    // A blank number with text is stored as 0, while a slot with both number and text blank is
    // skipped.
    QTest::newRow("dn4 blank number with text")
        << int(dfDN4) << QStringList{u"T;N;K;;1;;a;  ;;b"_s} << u"K:1=a|0=b"_s << QString() << 2;
    QTest::newRow("dn4 blank slot skipped")
        << int(dfDN4) << QStringList{u"T;N;K;;  ;;  ;3;;c"_s, u"T;N;K;;;;"_s} << u"K:3=c"_s
        << QString() << 1;
    // DN4 E records go to their own store, and the E record between the two T change records ends
    // the T run, so only 2=t2 is left.
    QTest::newRow("dn4 E separate from T")
        << int(dfDN4) << QStringList{u"T;A;K;;1;;t1"_s, u"E;A;K;;1;;e1"_s, u"T;A;K;;2;;t2"_s}
        << u"K:2=t2"_s << u"K:1=e1"_s << 3;
    QTest::newRow("dn4 E run replaces once")
        << int(dfDN4)
        << QStringList{u"E;N;K;;1;;a"_s, u"E;N;L;;1;;x"_s, u"E;A;K;;1;;b;2;;c"_s, u"E;A;K;;3;;d"_s}
        << QString() << u"K:1=b|2=c|3=d ; L:1=x"_s << 5;
    QTest::newRow("dn4 E L drops only E")
        << int(dfDN4) << QStringList{u"T;N;K;;1;;t"_s, u"E;N;K;;1;;e"_s, u"E;L;K"_s} << u"K:1=t"_s
        << QString() << 2;
}

void TstRecords::textBlocks()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(QString, texts);
    QFETCH(QString, eblocks);
    QFETCH(int, cntLines);

    Loaded l = Load(format, lines);
    QCOMPARE(Store(Access::Texts(*l.Cat)), texts);
    QCOMPARE(Store(Access::EBlocks(*l.Cat)), eblocks);
    // CntTextLines counts lines from T and E records alike.
    QCOMPARE(l.Cat->CntTextLines, cntLines);
}

// DN5 D records carry the article number in field 2, then number, kind, text and key. The number
// and key are trimmed, the kind is upper-cased and defaults to F, and the text loses only its
// trailing blanks.
void TstRecords::dEntries_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("artNr");
    QTest::addColumn<QString>("expected"); // entries of artNr, <none>, or <no article>
    QTest::addColumn<int>("articles");

    QTest::newRow("dn5 fields") << int(dfDN5) << QStringList{u"D;N;1; 3 ;t;  Text  ;KEY ;x"_s}
                                << u"1"_s << u"3/T/KEY/  Text"_s << 1;
    QTest::newRow("dn5 empty kind is F")
        << int(dfDN5) << QStringList{u"D;N;1;5;;frei"_s} << u"1"_s << u"5/F//frei"_s << 1;
    QTest::newRow("dn5 bad number")
        << int(dfDN5) << QStringList{u"D;N;1;abc;;x"_s} << u"1"_s << u"0/F//x"_s << 1;
    // With both number and kind blank no entry is made and no list is created.
    QTest::newRow("dn5 number and kind blank")
        << int(dfDN5) << QStringList{u"D;N;1; ; ;x;K"_s} << u"1"_s << u"<none>"_s << 1;
    // A D record creates a missing article, but not for an empty number.
    QTest::newRow("dn5 creates article")
        << int(dfDN5) << QStringList{u"D;N;9;1;F;x"_s} << u"9"_s << u"1/F//x"_s << 1;
    QTest::newRow("dn5 empty number")
        << int(dfDN5) << QStringList{u"D;N;;1;F;x"_s} << u""_s << u"<no article>"_s << 0;
    QTest::newRow("dn5 N appends") << int(dfDN5) << QStringList{u"D;N;1;1;F;a"_s, u"D;N;1;2;F;b"_s}
                                   << u"1"_s << u"1/F//a|2/F//b"_s << 1;
    // As with text blocks, the first A record of a run replaces the article's list; D records for
    // another article end the run.
    QTest::newRow("dn5 A replaces once")
        << int(dfDN5)
        << QStringList{u"D;N;1;1;F;a"_s, u"D;N;2;1;F;z"_s, u"D;A;1;1;F;b"_s, u"D;A;1;2;F;c"_s}
        << u"1"_s << u"1/F//b|2/F//c"_s << 2;
    QTest::newRow("dn5 A run broken by other article")
        << int(dfDN5)
        << QStringList{u"D;A;1;1;F;a"_s, u"D;A;2;1;F;z"_s, u"D;A;1;1;F;b"_s, u"D;A;1;2;F;c"_s}
        << u"1"_s << u"1/F//b|2/F//c"_s << 2;
    // L empties the list and leaves the article in place.
    QTest::newRow("dn5 L drops, keeps article")
        << int(dfDN5) << QStringList{u"D;N;1;1;F;a"_s, u"D;L;1"_s} << u"1"_s << u"<none>"_s << 1;
    // An L for another article does not end the run, so the next A record appends.
    QTest::newRow("dn5 L leaves the run open")
        << int(dfDN5) << QStringList{u"D;A;1;1;F;a"_s, u"D;L;2"_s, u"D;A;1;2;F;b"_s} << u"1"_s
        << u"1/F//a|2/F//b"_s << 1;
    QTest::newRow("dn5 L unknown creates nothing")
        << int(dfDN5) << QStringList{u"D;L;1"_s} << u"1"_s << u"<no article>"_s << 0;
    // DN4 has two slots of number, kind, key and text, starting at fields 3 and 7, so the key
    // comes before the text; "$a$" is kept literally.
    QTest::newRow("dn4 two slots") << int(dfDN4) << QStringList{u"D;N;1;1;e;KEY;$a$;2;t;K2;  x  "_s}
                                   << u"1"_s << u"1/E/KEY/$a$|2/T/K2/  x"_s << 1;
    QTest::newRow("dn4 second slot blank")
        << int(dfDN4) << QStringList{u"D;N;1;1;F;;a; ; ;K;text"_s} << u"1"_s << u"1/F//a"_s << 1;
    QTest::newRow("dn4 only second slot")
        << int(dfDN4) << QStringList{u"D;N;1;;;;;7;;;b"_s} << u"1"_s << u"7/F//b"_s << 1;
    QTest::newRow("dn4 A replaces once") << int(dfDN4)
                                         << QStringList{u"D;N;1;1;F;;a"_s, u"D;N;2;1;F;;z"_s,
                                                        u"D;A;1;1;F;;b;2;F;;c"_s, u"D;A;1;3;F;;d"_s}
                                         << u"1"_s << u"1/F//b|2/F//c|3/F//d"_s << 2;
    QTest::newRow("dn4 A after N of same article")
        << int(dfDN4) << QStringList{u"D;N;1;1;F;;a"_s, u"D;A;1;2;F;;b"_s} << u"1"_s
        << u"1/F//a|2/F//b"_s << 1;
    QTest::newRow("dn4 L keeps article")
        << int(dfDN4) << QStringList{u"A;N;1;;Kurz"_s, u"D;N;1;1;F;;a"_s, u"D;L;1"_s} << u"1"_s
        << u"<none>"_s << 1;
}

// The article count shows whether D records created articles or only reused existing ones.
void TstRecords::dEntries()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(QString, artNr);
    QFETCH(QString, expected);
    QFETCH(int, articles);

    Loaded l = Load(format, lines);
    QCOMPARE(int(l.Cat->Articles.size()), articles);
    TDnArticle *a = Access::Find(*l.Cat, artNr);
    QCOMPARE(a ? DEntries(*a) : u"<no article>"_s, expected);
    // An article created by a D record has only its number and price unit 1.
    if (a && articles == 1 && lines.first().startsWith(u"D;")) {
        QCOMPARE(a->PE, 1); // created by the D record: number and price unit only
        QVERIFY(a->Kurztext1.isEmpty());
    }
}

// Records that change an article's main data or its D entries reset LangDone. Price, text-block
// and DN4 B records leave it set, and so does a D record whose entry is blank.
void TstRecords::langDone_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("langDone");

    QTest::newRow("dn5 A clears") << int(dfDN5) << u"A;A;1"_s << false;
    QTest::newRow("dn5 P keeps") << int(dfDN5) << u"P;1;1;;100"_s << true;
    QTest::newRow("dn5 D clears") << int(dfDN5) << u"D;N;1;1;F;x"_s << false;
    // A change-mode D record clears the list even when its own entry is blank, and that counts as
    // a change.
    QTest::newRow("dn5 D A empties list clears") << int(dfDN5) << u"D;A;1; ; ;x"_s << false;
    QTest::newRow("dn5 D blank entry keeps") << int(dfDN5) << u"D;N;1; ; ;x"_s << true;
    QTest::newRow("dn5 D L clears") << int(dfDN5) << u"D;L;1"_s << false;
    QTest::newRow("dn5 T keeps") << int(dfDN5) << u"T;N;1;;1;x"_s << true;
    QTest::newRow("dn4 A clears") << int(dfDN4) << u"A;A;1"_s << false;
    QTest::newRow("dn4 B keeps") << int(dfDN4) << u"B;A;1;M"_s << true;
    QTest::newRow("dn4 D clears") << int(dfDN4) << u"D;N;1;1;F;;x"_s << false;
}

void TstRecords::langDone()
{
    QFETCH(int, format);
    QFETCH(QString, line);
    QFETCH(bool, langDone);

    // The article has entries from an earlier run (of another article's D records in between).
    Loaded l = Load(format, format == dfDN5 ? QStringList{u"D;N;1;1;F;a"_s, u"D;N;2;1;F;b"_s}
                                            : QStringList{u"D;N;1;1;F;;a"_s, u"D;N;2;1;F;;b"_s});
    // The D records for article 2 end article 1's run, so the later record under test starts a new
    // run for article 1.
    TDnArticle *a = Access::Find(*l.Cat, u"1"_s);
    QVERIFY(a);
    // Set by hand so the next Parse call shows whether the record clears it.
    a->LangDone = true;
    // Parses into the same catalog and info, so the state from the first load carries over.
    Access::Parse(*l.Cat, TDnFormat(format), {line}, l.Info);
    QCOMPARE(a->LangDone, langDone);
}

// Checks the lookup tables filled by G, B, R and S records.
void TstRecords::lookupTables_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");

    // A DN5 G record joins the trimmed name and extension with a point; without an extension only
    // the name is stored.
    QTest::newRow("dn5 G name and ext")
        << int(dfDN5) << QStringList{u"G;N;K1;x;x; bild ; jpg "_s, u"G;N;K2;;;plain"_s}
        << u"Bilder"_s << u"K1=bild.jpg,K2=plain"_s;
    // A later G record for an existing key does not overwrite it, L removes a key, and an L for an
    // unknown key is ignored.
    QTest::newRow("dn5 G first wins")
        << int(dfDN5) << QStringList{u"G;N;K;;;a;png"_s, u"G;A;K;;;b;png"_s} << u"Bilder"_s
        << u"K=a.png"_s;
    QTest::newRow("dn5 G L removes")
        << int(dfDN5) << QStringList{u"G;N;K;;;a"_s, u"G;L;K"_s, u"G;L;nix"_s} << u"Bilder"_s
        << u""_s;
    // A G record with an empty key stores nothing.
    QTest::newRow("dn5 G empty key")
        << int(dfDN5) << QStringList{u"G;N;;;;a"_s} << u"Bilder"_s << u""_s;
    // A DN4 B image name is registered under itself, but only when it has a point that is not the
    // first character.
    QTest::newRow("dn4 B image map")
        << int(dfDN4)
        << QStringList{u"B;N;1;;;;;;;;bild.jpg"_s, u"B;N;2;;;;;;;;.jpg"_s, u"B;N;3;;;;;;;;12345"_s}
        << u"Bilder"_s << u"bild.jpg=bild.jpg"_s;

    // An R record holds group, kind, value and text: empty kind counts as 1, 150 as kind 1 gives
    // 1.5, 850 as kind 2 gives 0.85, and 5 as kind 3 gives 0.05. The text is trimmed.
    QTest::newRow("dn5 R kinds") << int(dfDN5)
                                 << QStringList{u"R;G1;;150;Text eins"_s, u"R;G2;2;850"_s,
                                                u"R;G3;3;5; Zuschlag "_s}
                                 << u"Rabatt"_s
                                 << u"G1=1:1.5:Text eins,G2=2:0.85:,G3=3:0.05:Zuschlag"_s;
    QTest::newRow("dn5 R last wins")
        << int(dfDN5) << QStringList{u"R;G;1;100;a"_s, u"R;G;1;200;b"_s} << u"Rabatt"_s
        << u"G=1:2:b"_s;
    // A later valid record replaces the entry, while value 0 or kind 4 leaves it as it was.
    QTest::newRow("dn5 R invalid changes nothing")
        << int(dfDN5) << QStringList{u"R;G;1;100;a"_s, u"R;G;2;0;b"_s, u"R;G;4;100"_s}
        << u"Rabatt"_s << u"G=1:1:a"_s;
    // Unlike G, an empty group key is stored.
    QTest::newRow("dn5 R empty key")
        << int(dfDN5) << QStringList{u"R;;1;100"_s} << u"Rabatt"_s << u"=1:1:"_s;
    // DN4 R records start one field later: 1000 as kind 1 gives 10, and "0,9" as kind 2 reads as
    // 0.9.
    QTest::newRow("dn4 R fields") << int(dfDN4)
                                  << QStringList{u"R;x;G1;;1000;Text"_s, u"R;x;G2;2;0,9"_s}
                                  << u"Rabatt"_s << u"G1=1:10:Text,G2=2:0.9:"_s;

    // A DN5 S record without a group fills the main-group table. A group is stored under
    // "main|group", and the first text for a group also goes under "|group".
    QTest::newRow("dn5 S main group")
        << int(dfDN5) << QStringList{u"S;H1;;Haupt"_s} << u"HWG"_s << u"H1=Haupt"_s;
    QTest::newRow("dn5 S groups") << int(dfDN5)
                                  << QStringList{u"S;H1;W;erste"_s, u"S;H2;W;zweite"_s} << u"WG"_s
                                  << u"H1|W=erste,H2|W=zweite,|W=erste"_s;
    QTest::newRow("dn5 S group no main")
        << int(dfDN5) << QStringList{u"S;;W;x"_s} << u"WG"_s << u"|W=x"_s;
    QTest::newRow("dn4 S both") << int(dfDN4) << QStringList{u"S;x;H1;Haupt;W;Gruppe"_s} << u"HWG"_s
                                << u"H1=Haupt"_s;
    QTest::newRow("dn4 S groups") << int(dfDN4)
                                  << QStringList{u"S;x;H1;Haupt;W;erste"_s,
                                                 u"S;x;H2;Zwei;W;zweite"_s}
                                  << u"WG"_s << u"H1|W=erste,H2|W=zweite,|W=erste"_s;
    // An S record without a main group replaces the bare "|group" entry.
    QTest::newRow("dn4 S empty main replaces bare")
        << int(dfDN4) << QStringList{u"S;x;H1;;W;erste"_s, u"S;x;;;W;ohne"_s} << u"WG"_s
        << u"H1|W=erste,|W=ohne"_s;
    QTest::newRow("dn4 S no group")
        << int(dfDN4) << QStringList{u"S;x;H1;Haupt"_s} << u"WG"_s << u""_s;
}

void TstRecords::lookupTables()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(QString, table);
    QFETCH(QString, expected);

    Loaded l = Load(format, lines);
    QString got;
    // Rabatt entries are single discounts, so each one is wrapped in a list for RabattList.
    if (table == u"Bilder")
        got = Table(Access::Bilder(*l.Cat));
    else if (table == u"HWG")
        got = Table(Access::HWG(*l.Cat));
    else if (table == u"WG")
        got = Table(Access::WG(*l.Cat));
    else {
        QStringList parts;
        const auto &r = Access::Rabatt(*l.Cat);
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            parts << it.key() + u'=' + RabattList({it.value()});
        parts.sort();
        got = parts.join(u',');
    }
    QCOMPARE(got, expected);
}

// CountWG is expected to count main groups plus groups under a main group, plus bare groups whose
// code appears under no main group at all.
void TstRecords::countWG_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("expected");

    // Three main groups, groups 10|20 and 11|20, and the bare 30 give 6; the bare 20 is not
    // counted because 20 also appears under a main group.
    QTest::newRow("dn4 main groups and groups")
        << int(dfDN4)
        << QStringList{u"S;A;10;Rohre;20;Bögen"_s, u"S;A;11;Formteile;20;Bögen"_s,
                       u"S;A;12;Armaturen"_s, u"S;A;;;30;Dichtungen"_s}
        << 6;
    QTest::newRow("dn5 main groups and groups")
        << int(dfDN5)
        << QStringList{u"S;10;;Rohre"_s, u"S;10;1010;Kupfer"_s, u"S;10;1020;Press"_s,
                       u"S;20;;Armaturen"_s, u"S;20;2010;Kugelhähne"_s}
        << 5;
    // In DN5 a main group is listed only when its record has no group, so this row has two groups
    // and no main groups.
    QTest::newRow("dn5 one group under two main groups")
        << int(dfDN5) << QStringList{u"S;H1;W;erste"_s, u"S;H2;W;zweite"_s} << 2;
    QTest::newRow("dn5 group without main group")
        << int(dfDN5) << QStringList{u"S;;W;x"_s, u"S;;V;y"_s} << 2;
    // A bare group whose code also appears under a main group is not counted again, whichever
    // order the records come in.
    QTest::newRow("dn5 group with and then without main group")
        << int(dfDN5) << QStringList{u"S;H1;W;erste"_s, u"S;;W;ohne"_s} << 1;
    QTest::newRow("dn5 group without and then with main group")
        << int(dfDN5) << QStringList{u"S;;W;ohne"_s, u"S;H1;W;erste"_s} << 1;
    QTest::newRow("dn5 other group without main group")
        << int(dfDN5) << QStringList{u"S;H1;W;erste"_s, u"S;;V;ohne"_s} << 2;
    QTest::newRow("dn5 same group listed twice")
        << int(dfDN5) << QStringList{u"S;H1;W;a"_s, u"S;H1;W;b"_s} << 1;
    // Group codes are compared whole, so 0 is not matched by the ending of 10.
    QTest::newRow("dn5 group key ending like another")
        << int(dfDN5) << QStringList{u"S;H1;10;a"_s, u"S;;0;b"_s} << 2;
    QTest::newRow("none") << int(dfDN5) << QStringList{} << 0;
}

void TstRecords::countWG()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    QFETCH(int, expected);
    QCOMPARE(Load(format, lines).Cat->CountWG(), expected);
}

// Parses every letter with each odd tail in both formats, one line per call, into one catalog, so
// articles and runs left by earlier lines meet every later one. The test passes when nothing
// crashes or asserts.
void TstRecords::anyLineIsSafe()
{
    // Every letter, both versions, lines from one character to many fields, odd content:
    // nothing may read beyond a line.
    const QStringList tails = {
        QString(),
        u";"_s,
        u";;"_s,
        u";A"_s,
        u";L;"_s,
        u";N;1"_s,
        u";A;1;"_s,
        u";X;1;;2"_s,
        u";ä;ß;\u0001"_s,
        u";N;1"_s + QString(60, u';'),
        u";A;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"_s,
        u";N;1;"_s + QString(300, u'x') + u";;"_s + QString(5, u'\t'),
        u";L;1"_s,
    };
    for (TDnFormat f : {dfDN4, dfDN5}) {
        TDnCatalog cat;
        TDnSourceInfo info;
        // Goes through A to Z, covering letters that have no meaning in a format as well as the
        // real ones.
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            for (const QString &t : tails)
                Access::Parse(cat, f, {QString(QChar(c)) + t}, info);
        // The V lines cover the header in its shortest and its empty forms.
        Access::Parse(cat, f, {u"V"_s, QString(), u"V;"_s, u"V 12"_s}, info);
        QVERIFY(info.Records > 0);
    }
}

// No application object is created, since the parser tests need no event loop.
QTEST_APPLESS_MAIN(TstRecords)
#include "tst_records.moc"
