// Search texts, search words, the filter, the sort keys and the sort of the article view.
#include "app/uDnSearch.h"
#include "catalog/DnText.h"
#include "tests/ExportFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Separates the fields of a search text. The expected strings below are built with it.
const QChar kSep(u'\x01');

// Lists a view's article numbers in view order, so that QCOMPARE shows which article is out of
// place.
QStringList ArtNrs(const std::vector<TDnArticle *> &view)
{
    QStringList out;
    for (const TDnArticle *a : view)
        out.append(a->ArtNr);
    return out;
}

// Reduces a comparer result to -1, 0 or 1, so the rows only need to state a direction.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Articles for the filter: each row of the table names the ones a search must find.
void BuildSearchCatalog(TDnCatalog &cat)
{
    // The WG key is "HWG|WG". Through these entries A11 gets "rohre" and "sanitär" into its search
    // text, which the rows that span base text and long text rely on.
    TDnCatalogTestAccess::HWG(cat).insert(u"10"_s, u"Sanitär"_s);
    TDnCatalogTestAccess::WG(cat).insert(u"10|20"_s, u"Rohre"_s);
    const auto add = [&](const QString &nr, const QString &k1, const QString &k2 = {}) -> auto &
    {
        TDnArticle &a = AddArticle(cat, nr);
        a.Kurztext1 = k1;
        a.Kurztext2 = k2;
        return a;
    };
    add(u"A1"_s, u"Kupferrohr"_s, u"DN 50"_s);
    // "DN 1500" contains "50", so A2 is found by "dn 50" because words are matched as substrings.
    add(u"A2"_s, u"Rohr"_s, u"DN 1500"_s);
    add(u"A3"_s, u"Rohr"_s, u"DN 40"_s);
    add(u"AB"_s, u"CD"_s);
    add(u"A5"_s, u"Ärmelschoner"_s);
    add(u"A6"_s, u"ärmel"_s);
    TDnArticle &a7 = add(u"A7"_s, u"Dichtung"_s);
    // A7's long text is only searched when long texts are included. Its two lines keep the line
    // break between them.
    SetLangtext(cat, a7, u"L7"_s, {u"Spezial-"_s, u"DICHTUNG für Rohre"_s});
    add(u"A8"_s, u"Preis 5 €"_s);
    add(u"A9"_s, u"Ω-Werk"_s);
    add(u"A10"_s, u"Note 𝄞"_s);
    TDnArticle &a11 = add(u"A11"_s, u"Bogen"_s);
    a11.HWG = u"10"_s;
    a11.WG = u"20"_s;
    // A11's base text ends with the HWG name "sanitär". The long text "kupfer" follows after kSep,
    // so "sanitär\x01kupfer" can only match in the long-text search texts.
    SetLangtext(cat, a11, u"L11"_s, {u"Kupfer"_s});
}

// A negative price means the article has no list price: HasListe stays false and Listenpreis is
// not set.
TDnArticle &AddPriced(TDnCatalog &cat, const QString &nr, double price)
{
    TDnArticle &a = AddArticle(cat, nr);
    if (price >= 0) {
        a.Listenpreis = price;
        a.HasListe = true;
    }
    return a;
}

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchText_data();
    void searchText();
    void searchTextsOfLoadedCatalog();
    void searchTextsInArticleOrder();
    void storeRoundTrip();
    void searchWords_data();
    void searchWords();
    void filter_data();
    void filter();
    void filterWithoutTexts();
    void langTexts();
    void compareKeys_data();
    void compareKeys();
    void foldedKeysKeepOrder_data();
    void foldedKeysKeepOrder();
    void sortKey_data();
    void sortKey();
    void sort_data();
    void sort();
    void sortLongTexts();
    void sortMatchesCompareKeys_data();
    void sortMatchesCompareKeys();
    void sortEveryColumn();
};

void TestSearch::searchText_data()
{
    QTest::addColumn<QStringList>("fields"); // ArtNr K1 K2 EAN Match Herst HerstNr Typ Alt HWG WG
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("expected");
    const QString s = kSep;
    // The text has twelve fields joined by kSep: number, short texts joined with a blank, short
    // texts as joined for display, EAN, match code, maker, maker number, type, old number, WG, WG
    // name and HWG name. The HWG number "10" does not appear, but its name does. ASCII letters are
    // lowered, so "KUPFER" becomes "kupfer".
    QTest::newRow("all fields") << QStringList{u"AB-1"_s, u"Kupferrohr"_s, u"DN 50"_s,
                                               u"4012"_s, u"KUPFER"_s,     u"Rohrwerk Süd"_s,
                                               u"HN-7"_s, u"Typ X"_s,      u"ALT-1"_s,
                                               u"10"_s,   u"20"_s}
                                << false
                                << u"ab-1"_s + s + u"kupferrohr dn 50"_s + s +
                                       u"kupferrohr dn 50"_s + s + u"4012"_s + s + u"kupfer"_s + s +
                                       u"rohrwerk süd"_s + s + u"hn-7"_s + s + u"typ x"_s + s +
                                       u"alt-1"_s + s + u"20"_s + s + u"rohre"_s + s + u"sanitär"_s;
    // Part 2 always holds the blank; the joined short text has none.
    QTest::newRow("joined short text")
        << QStringList{u"1"_s, u"Kupfer"_s, u"rohr"_s, {}, {}, {}, {}, {}, {}, {}, {}} << true
        << u"1"_s + s + u"kupfer rohr"_s + s + u"kupferrohr"_s + s.repeated(9);
    // The second part keeps the blank even when one short text is empty ("kupfer "), while the
    // third part has no lone blank ("kupfer").
    QTest::newRow("short text 1 only")
        << QStringList{u"1"_s, u"Kupfer"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}} << false
        << u"1"_s + s + u"kupfer "_s + s + u"kupfer"_s + s.repeated(9);
    QTest::newRow("short text 2 only")
        << QStringList{u"1"_s, {}, u"Rohr"_s, {}, {}, {}, {}, {}, {}, {}, {}} << false
        << u"1"_s + s + u" rohr"_s + s + u"rohr"_s + s.repeated(9);
    QTest::newRow("both short texts")
        << QStringList{u"1"_s, u"Kupfer"_s, u"Rohr"_s, {}, {}, {}, {}, {}, {}, {}, {}} << false
        << u"1"_s + s + u"kupfer rohr"_s + s + u"kupfer rohr"_s + s.repeated(9);
    QTest::newRow("nothing but the number")
        << QStringList{u"X"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}} << false
        << u"x"_s + s + u" "_s + s.repeated(10);
    // Only ASCII letters fold: umlauts, ß and Greek keep their case.
    QTest::newRow("ascii only")
        << QStringList{u"ÄÖÜ ẞ ΩAZ@[`{"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}} << false
        << u"ÄÖÜ ẞ Ωaz@[`{"_s + s + u" "_s + s.repeated(10);
}

void TestSearch::searchText()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, join);
    QFETCH(QString, expected);
    TDnCatalog cat;
    TDnCatalogTestAccess::HWG(cat).insert(u"10"_s, u"Sanitär"_s);
    TDnCatalogTestAccess::WG(cat).insert(u"10|20"_s, u"Rohre"_s);
    TDnArticle &a = AddArticle(cat, fields[0]);
    a.Kurztext1 = fields[1];
    a.Kurztext2 = fields[2];
    a.KtJoin = join;
    a.EAN = fields[3];
    a.Matchcode = fields[4];
    a.Hersteller = fields[5];
    a.HerstArtNr = fields[6];
    a.HerstTyp = fields[7];
    a.AltArtNr = fields[8];
    a.HWG = fields[9];
    a.WG = fields[10];
    // The builder for one article and the builder for the whole catalog must give the same text.
    QCOMPARE(BuildSearchText(cat, a), expected);
    const TSearchTexts texts = BuildSearchTexts(cat);
    QCOMPARE(texts.Count(), 1);
    QCOMPARE(texts.Text(0), expected);
}

void TestSearch::searchTextsOfLoadedCatalog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = WriteFile(dir, u"DATANORM.001"_s,
                                   "V;050;A;20240131;EUR;Artikel;;;Weissenbach GmbH\r\n"
                                   "A;N;4711;Kupferrohr;DN 50;MTR;1;1;1250;RG01;10;1020;KUPFER\r\n"
                                   "A;N;4712;Pressfitting;DN 15;STK;1;1;399;RG01;10;1020;PRESS\r\n"
                                   "E;4\r\n");
    TDnCatalog cat;
    cat.LoadFiles({file});
    QCOMPARE(cat.Articles.size(), size_t(2));
    const TSearchTexts texts = BuildSearchTexts(cat);
    QCOMPARE(texts.Count(), 2);
    for (qsizetype i = 0; i < 2; ++i)
        QCOMPARE(texts.Text(i), BuildSearchText(cat, *cat.Articles[size_t(i)]));
    QVERIFY(texts.Text(0).startsWith(u"4711"_s + kSep + u"kupferrohr dn 50"_s + kSep));
    std::vector<TDnArticle *> view;
    // The two words "dn" and "15" are searched in the texts of a file that was actually loaded;
    // only 4712 holds both.
    FilterArticles(cat, texts, SearchWords(u"DN 15"_s), view);
    QCOMPARE(ArtNrs(view), QStringList{u"4712"_s});
}

// More articles than one unit of parallel work, Latin-1 and wider texts mixed: the texts come
// back at their article's index.
void TestSearch::searchTextsInArticleOrder()
{
    TDnCatalog cat;
    // The makers mix Latin-1 text, wider characters, a surrogate pair and an empty value, so the
    // store has to handle texts of both widths side by side.
    const QStringList makers{u"Müller"_s, u"Preis €"_s, {}, u"Ω"_s, u"Süd 𝄞"_s};
    for (int i = 0; i < 40000; ++i) {
        TDnArticle &a = AddArticle(cat, QString::number(i));
        a.Kurztext1 = u"Teil "_s + QString::number(i * 7);
        // Every 97th article gets a maker, cycling through the five entries. "Preis €" goes to the
        // multiples k·97 with k % 5 == 1. There are 413 multiples below 40000, which gives k = 1,
        // 6, …, 411, that is 83 articles (40000/97/5+1 = 83).
        if (i % 97 == 0)
            a.Hersteller = makers[(i / 97) % makers.size()];
        if (i % 1001 == 0)
            SetLangtext(cat, a, u"L%1"_s.arg(i), {u"Zeile Ä"_s, i % 2 ? u"Ω"_s : u"B"_s});
    }
    // As on the load task: from a pool thread, while the pool has other work queued.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    auto other = QtConcurrent::run([] { QThread::msleep(50); });
    const TSearchTexts texts = QtConcurrent::run([&cat] { return BuildSearchTexts(cat); }).result();
    other.waitForFinished();
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    QCOMPARE(texts.Count(), 40000);
    for (qsizetype i = 0; i < texts.Count(); ++i)
        if (texts.Text(i) != BuildSearchText(cat, *cat.Articles[size_t(i)]))
            QFAIL(qPrintable(u"text %1 differs"_s.arg(i)));
    const TSearchTexts lang = BuildLangSearchTexts(cat, texts);
    QCOMPARE(lang.Count(), 40000);
    for (qsizetype i = 0; i < lang.Count(); ++i)
        if (lang.Text(i) !=
            texts.Text(i) + kSep + AsciiLower(cat.Langtext(*cat.Articles[size_t(i)])))
            QFAIL(qPrintable(u"long text %1 differs"_s.arg(i)));
    std::vector<TDnArticle *> view;
    FilterArticles(cat, texts, SearchWords(u"€"_s), view);
    QCOMPARE(view.size(), size_t(40000 / 97 / 5 + 1));
    for (const TDnArticle *a : view)
        QCOMPARE(a->Hersteller, u"Preis €"_s);
    // The filter keeps the articles in catalog order.
    QVERIFY(std::is_sorted(view.begin(), view.end(), [](const TDnArticle *x, const TDnArticle *y) {
        return x->ArtNr.toInt() < y->ArtNr.toInt();
    }));
}

void TestSearch::storeRoundTrip()
{
    // The samples include an empty text, kSep itself, the last Latin-1 character "ÿ", the first
    // character above it, "Ā", and a surrogate pair.
    const QStringList samples{u"abc"_s,    u"€ 5"_s, u"Ω"_s, u"x𝄞y"_s, QString(),
                              u"Müller"_s, kSep,     u"ÿ"_s, u"Ā"_s,   u"5 € netto"_s};
    TSearchTexts t;
    QVERIFY(t.IsEmpty());
    // n = 2·16384+7 = 32775 texts, cycling through the ten samples.
    const int n = 2 * 16384 + 7;
    for (int i = 0; i < n; ++i)
        t.Append(samples[i % samples.size()]);
    QCOMPARE(t.Count(), n);
    for (int i = 0; i < n; ++i)
        if (t.Text(i) != samples[i % samples.size()])
            QFAIL(qPrintable(u"text %1 differs"_s.arg(i)));
    // An index outside 0..Count()-1 returns an empty string instead of failing.
    QCOMPARE(t.Text(-1), QString());
    QCOMPARE(t.Text(n), QString());
    for (int i = 0; i < int(samples.size()); ++i) {
        QCOMPARE(t.ContainsAll(i, {u"€"_s}), samples[i].contains(u"€"_s));
        QCOMPARE(t.ContainsAll(i, {u"5"_s, u"€"_s}),
                 samples[i].contains(u"5"_s) && samples[i].contains(u"€"_s));
        // An empty word list matches every text.
        QVERIFY(t.ContainsAll(i, {}));
    }
    QVERIFY(t.ContainsAll(3, {u"𝄞"_s}));
    QVERIFY(!t.ContainsAll(0, {u"𝄞"_s}));

    // A copy shares the texts; appending to it leaves the original as it was.
    TSearchTexts copy = t;
    copy.Append(u"neu"_s);
    QCOMPARE(t.Count(), n);
    QCOMPARE(copy.Count(), n + 1);
    QCOMPARE(copy.Text(n), u"neu"_s);
    QCOMPARE(t.Text(n), QString());
    // Clearing the copy leaves the original readable.
    copy.Clear();
    QVERIFY(copy.IsEmpty());
    QCOMPARE(t.Text(1), samples[1]);
}

void TestSearch::searchWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // Words are split on blanks only and ASCII-lowered. The rows show that control characters at
    // the ends are trimmed, while a tab inside a word, a no-break space and umlaut case are all
    // kept.
    QTest::newRow("blanks") << u"  Rohr   DN 50 "_s << QStringList{u"rohr"_s, u"dn"_s, u"50"_s};
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("only blanks") << u"   "_s << QStringList();
    QTest::newRow("control characters trimmed") << u"\x01\tRohr\x1f"_s << QStringList{u"rohr"_s};
    QTest::newRow("tab inside does not split") << u"a\tB"_s << QStringList{u"a\tb"_s};
    QTest::newRow("no-break space kept") << u"\u00a0Rohr"_s << QStringList{u"\u00a0rohr"_s};
    QTest::newRow("umlauts keep their case") << u"ÄRMEL"_s << QStringList{u"Ärmel"_s};
}

void TestSearch::searchWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SearchWords(text), words);
}

void TestSearch::filter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("lang");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{u"A1"_s, u"A2"_s, u"A3"_s, u"AB"_s,  u"A5"_s, u"A6"_s,
                          u"A7"_s, u"A8"_s, u"A9"_s, u"A10"_s, u"A11"_s};
    QTest::newRow("all words, 50 inside 1500")
        << u"  Rohr   DN 50 "_s << false << QStringList{u"A1"_s, u"A2"_s};
    QTest::newRow("upper case finds")
        << u"ROHR"_s << false << QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A11"_s};
    QTest::newRow("with long texts")
        << u"rohr"_s << true << QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A7"_s, u"A11"_s};
    QTest::newRow("any order") << u"50 dn kupfer"_s << false << QStringList{u"A1"_s};
    // "ab" and "cd" sit in neighbouring fields of AB, but kSep lies between them, so "abcd" finds
    // nothing.
    QTest::newRow("no match across fields") << u"abcd"_s << false << QStringList();
    QTest::newRow("both fields") << u"ab cd"_s << false << QStringList{u"AB"_s};
    QTest::newRow("umlaut upper") << u"Ärmel"_s << false << QStringList{u"A5"_s};
    QTest::newRow("umlaut lower") << u"ärmel"_s << false << QStringList{u"A6"_s};
    QTest::newRow("long text off") << u"spezial"_s << false << QStringList();
    QTest::newRow("long text on") << u"spezial"_s << true << QStringList{u"A7"_s};
    QTest::newRow("long text line break kept")
        << u"spezial-\ndichtung"_s << true << QStringList{u"A7"_s};
    QTest::newRow("euro") << u"€"_s << false << QStringList{u"A8"_s};
    QTest::newRow("euro and number") << u"preis 5"_s << false << QStringList{u"A8"_s};
    QTest::newRow("greek keeps case") << u"ω"_s << false << QStringList();
    QTest::newRow("greek") << u"Ω"_s << false << QStringList{u"A9"_s};
    QTest::newRow("latin word in a wide text") << u"werk"_s << false << QStringList{u"A9"_s};
    QTest::newRow("surrogate pair") << u"𝄞"_s << true << QStringList{u"A10"_s};
    // With no words, every article is returned. This also replaces the one article the view held
    // beforehand.
    QTest::newRow("no words") << u"  "_s << false << all;
    QTest::newRow("no words, long texts") << QString() << true << all;
    // A word holding U+0001 can reach from the base text into the long text.
    QTest::newRow("across base and long text")
        << u"sanitär\x01kupfer"_s << true << QStringList{u"A11"_s};
    QTest::newRow("across without long texts") << u"sanitär\x01kupfer"_s << false << QStringList();
    QTest::newRow("within the base part") << u"rohre\x01sanitär"_s << true << QStringList{u"A11"_s};
}

void TestSearch::filter()
{
    QFETCH(QString, search);
    QFETCH(bool, lang);
    QFETCH(QStringList, expected);
    TDnCatalog cat;
    BuildSearchCatalog(cat);
    const TSearchTexts base = BuildSearchTexts(cat);
    const TSearchTexts texts = lang ? BuildLangSearchTexts(cat, base) : base;
    // The view starts with one entry so that each row also shows FilterArticles replaces the
    // view's contents; for example, "no match across fields" expects an empty list.
    std::vector<TDnArticle *> view{cat.Articles[0].get()};
    FilterArticles(cat, texts, SearchWords(search), view);
    QCOMPARE(ArtNrs(view), expected);
    // The window's per-article test agrees.
    const QStringList words = SearchWords(search);
    QStringList one;
    for (qsizetype i = 0; i < texts.Count(); ++i)
        if (texts.ContainsAll(i, words))
            one.append(cat.Articles[size_t(i)]->ArtNr);
    QCOMPARE(one, expected);
}

void TestSearch::filterWithoutTexts()
{
    TDnCatalog cat;
    BuildSearchCatalog(cat);
    std::vector<TDnArticle *> view;
    // Without search texts, any word yields nothing, yet an empty word list still yields every
    // article.
    FilterArticles(cat, TSearchTexts(), {u"rohr"_s}, view);
    QVERIFY(view.empty());
    FilterArticles(cat, TSearchTexts(), {}, view);
    QCOMPARE(view.size(), cat.Articles.size());
}

void TestSearch::langTexts()
{
    TDnCatalog cat;
    BuildSearchCatalog(cat);
    const TSearchTexts base = BuildSearchTexts(cat);
    const TSearchTexts lang = BuildLangSearchTexts(cat, base);
    QCOMPARE(lang.Count(), base.Count());
    for (qsizetype i = 0; i < lang.Count(); ++i) {
        TDnArticle &a = *cat.Articles[size_t(i)];
        QVERIFY(a.LangDone);
        QCOMPARE(lang.Text(i), base.Text(i) + kSep + AsciiLower(cat.Langtext(a)));
    }
    // Index 6 is A7. Its long-text lines are joined with "\n" and ASCII-lowered, and "ü" keeps its
    // form.
    QCOMPARE(lang.Text(6), base.Text(6) + kSep + u"spezial-\ndichtung für rohre"_s);
    // The base texts are shared, not copied.
    qsizetype longChars = 0;
    for (const auto &a : cat.Articles)
        longChars += cat.Langtext(*a).size();
    // The long-text store may exceed the base store by at most the long texts' characters plus
    // 4096 bytes of slack.
    QVERIFY(lang.ByteSize() - base.ByteSize() < longChars + 4096);
}

void TestSearch::compareKeys_data()
{
    QTest::addColumn<bool>("num");
    QTest::addColumn<bool>("desc");
    QTest::addColumn<QString>("ls");
    QTest::addColumn<double>("ln");
    QTest::addColumn<bool>("lHas");
    QTest::addColumn<int>("lIdx");
    QTest::addColumn<QString>("rs");
    QTest::addColumn<double>("rn");
    QTest::addColumn<bool>("rHas");
    QTest::addColumn<int>("rIdx");
    QTest::addColumn<int>("expected"); // sign
    const QString e;
    // Each row gives num, desc, then the left key (text, number, has-number, position), then the
    // right key, then the expected sign.
    QTest::newRow("smaller first")
        << true << false << e << 1.0 << true << 5 << e << 2.0 << true << 0 << -1;
    QTest::newRow("smaller first desc")
        << true << true << e << 1.0 << true << 5 << e << 2.0 << true << 0 << 1;
    QTest::newRow("number before none")
        << true << false << e << 9.0 << true << 5 << e << 0.0 << false << 0 << -1;
    // Keys without a number stay after numbered ones even when sorting descending.
    QTest::newRow("number before none desc")
        << true << true << e << 9.0 << true << 5 << e << 0.0 << false << 0 << -1;
    QTest::newRow("none after number desc")
        << true << true << e << 0.0 << false << 0 << e << -3.0 << true << 5 << 1;
    // Ties are broken by position in ascending order in both directions: 7 against 3 gives 1 even
    // with desc.
    QTest::newRow("both none: position")
        << true << true << e << 0.0 << false << 7 << e << 0.0 << false << 3 << 1;
    QTest::newRow("equal: position")
        << true << false << e << 2.5 << true << 1 << e << 2.5 << true << 2 << -1;
    QTest::newRow("equal: position desc")
        << true << true << e << 2.5 << true << 1 << e << 2.5 << true << 2 << -1;
    // Within the tolerance, the two keys tie and position decides (9 after 2). At 1e15 the rows
    // expect the tolerance to scale with size: +0.5 still ties, while +2000 does not.
    QTest::newRow("within 1e-12") << true << false << e << 1.0 << true << 9 << e << 1.0 + 5e-13
                                  << true << 2 << 1;
    QTest::newRow("beyond 1e-12") << true << false << e << 1.0 << true << 9 << e << 1.0 + 3e-12
                                  << true << 2 << -1;
    QTest::newRow("relative tolerance")
        << true << false << e << 1e15 << true << 9 << e << 1e15 + 0.5 << true << 2 << 1;
    QTest::newRow("relative tolerance exceeded")
        << true << false << e << 1e15 << true << 9 << e << 1e15 + 2000 << true << 2 << -1;
    QTest::newRow("negative") << true << false << e << -5.0 << true << 9 << e << 0.0 << true << 2
                              << -1;
    // Texts equal after folding case tie, so position decides.
    QTest::newRow("case equal: position") << false << false << u"apfel"_s << 0.0 << false << 0
                                          << u"Apfel"_s << 0.0 << false << 1 << -1;
    QTest::newRow("case equal: position desc")
        << false << true << u"Apfel"_s << 0.0 << false << 4 << u"apfel"_s << 0.0 << false << 1 << 1;
    // Folded to upper case, "Z" (0x5A) comes before "_" (0x5F), so "zange" and "Zange" both
    // precede "_x". "Öl" lies above ASCII, so it follows "_x".
    QTest::newRow("Zange before _x")
        << false << false << u"Zange"_s << 0.0 << false << 9 << u"_x"_s << 0.0 << false << 0 << -1;
    QTest::newRow("zange before _x")
        << false << false << u"zange"_s << 0.0 << false << 9 << u"_x"_s << 0.0 << false << 0 << -1;
    QTest::newRow("_x before Öl") << false << false << u"_x"_s << 0.0 << false << 9 << u"Öl"_s
                                  << 0.0 << false << 0 << -1;
    QTest::newRow("Öl after Zange")
        << false << false << u"Öl"_s << 0.0 << false << 0 << u"Zange"_s << 0.0 << false << 9 << 1;
    QTest::newRow("Öl first desc")
        << false << true << u"Öl"_s << 0.0 << false << 9 << u"_x"_s << 0.0 << false << 0 << -1;
    QTest::newRow("prefix first") << false << false << u"ab"_s << 0.0 << false << 9 << u"ABC"_s
                                  << 0.0 << false << 0 << -1;
    // An empty text sorts last in both directions.
    QTest::newRow("empty last") << false << false << e << 0.0 << false << 0 << u"z"_s << 0.0
                                << false << 9 << 1;
    QTest::newRow("empty last desc")
        << false << true << u"a"_s << 0.0 << false << 9 << e << 0.0 << false << 0 << -1;
    QTest::newRow("both empty desc")
        << false << true << e << 0.0 << false << 9 << e << 0.0 << false << 0 << 1;
    // A text comparison looks only at the text: "b" sorts after "a" although "b" carries a number.
    QTest::newRow("text ignores numbers")
        << false << false << u"b"_s << 1.0 << true << 0 << u"a"_s << 0.0 << false << 9 << 1;
}

void TestSearch::compareKeys()
{
    QFETCH(bool, num);
    QFETCH(bool, desc);
    QFETCH(QString, ls);
    QFETCH(double, ln);
    QFETCH(bool, lHas);
    QFETCH(int, lIdx);
    QFETCH(QString, rs);
    QFETCH(double, rn);
    QFETCH(bool, rHas);
    QFETCH(int, rIdx);
    QFETCH(int, expected);
    const TKey l{ls, ln, lHas, nullptr, lIdx};
    const TKey r{rs, rn, rHas, nullptr, rIdx};
    QCOMPARE(Sign(CompareKeys(l, r, desc, num)), expected);
    // Swapping the operands must flip the sign, so each row checks both directions.
    QCOMPARE(Sign(CompareKeys(r, l, desc, num)), -expected);
}

// The sort folds its text keys to upper case once and compares plain code units; that must give
// the order of CompareKeys, which folds while comparing.
void TestSearch::foldedKeysKeepOrder_data()
{
    QTest::addColumn<QString>("l");
    QTest::addColumn<QString>("r");
    const QStringList texts{u"a"_s, u"A"_s,      u"z"_s,      u"Z"_s,   u"@"_s,   u"["_s,
                            u"_"_s, u"`"_s,      u"{"_s,      u"~"_s,   u"ß"_s,   u"ä"_s,
                            u"Ä"_s, u"ab"_s,     u"aB"_s,     u"abc"_s, u"a b"_s, u"a\x01"_s,
                            u"😀"_s, u"\uff01"_s, u"\u00ff"_s, u"0"_s,   u"9"_s,   u" "_s};
    // These are all 576 ordered pairs of the 24 texts. Among them the emoji, whose first UTF-16
    // unit is a surrogate, must come before U+FF01, as a plain comparison of code units gives.
    for (const QString &l : texts)
        for (const QString &r : texts)
            QTest::addRow("%s|%s", qPrintable(l), qPrintable(r)) << l << r;
}

void TestSearch::foldedKeysKeepOrder()
{
    QFETCH(QString, l);
    QFETCH(QString, r);
    const TKey kl{l, 0, false, nullptr, 0};
    const TKey kr{r, 0, false, nullptr, 0};
    const int folding = Sign(CompareKeys(kl, kr, false, false));
    // The reference folds once and then compares plain code units.
    const int plain = Sign(QStringView(AsciiUpper(l)).compare(QStringView(AsciiUpper(r))));
    QCOMPARE(folding, plain);
}

void TestSearch::sortKey_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QList<double>>("discount"); // kind, value, kind, value…
    QTest::addColumn<double>("price");           // negative: none
    QTest::addColumn<bool>("hasN");
    QTest::addColumn<double>("n");
    QTest::addColumn<QString>("s");
    // For a single discount, kind 1 (percent), 2 (factor) and 3 (surcharge) each give its value as
    // the number. Two discounts or none give no number.
    QTest::newRow("percent") << int(dcRabatt) << QList<double>{1, 10} << -1.0 << true << 10.0
                             << QString();
    QTest::newRow("factor") << int(dcRabatt) << QList<double>{2, 0.95} << -1.0 << true << 0.95
                            << QString();
    QTest::newRow("surcharge") << int(dcRabatt) << QList<double>{3, 5} << -1.0 << true << 5.0
                               << QString();
    QTest::newRow("two discounts")
        << int(dcRabatt) << QList<double>{1, 10, 1, 5} << -1.0 << false << 0.0 << QString();
    QTest::newRow("no discount") << int(dcRabatt) << QList<double>{} << -1.0 << false << 0.0
                                 << QString();
    QTest::newRow("price") << int(dcListenpreis) << QList<double>{} << 1234.5 << true << 1234.5
                           << QString();
    // The price key is rounded to four decimals: 1.23456 becomes 1.2346.
    QTest::newRow("price rounded as shown")
        << int(dcListenpreis) << QList<double>{} << 1.23456 << true << 1.2346 << QString();
    QTest::newRow("no price") << int(dcListenpreis) << QList<double>{} << -1.0 << false << 0.0
                              << QString();
    // A text column takes the article number as S and sets no number, even though the article has
    // a price.
    QTest::newRow("text column") << int(dcArtNr) << QList<double>{} << 5.0 << false << 0.0
                                 << u"Nr-7"_s;
}

void TestSearch::sortKey()
{
    QFETCH(int, col);
    QFETCH(QList<double>, discount);
    QFETCH(double, price);
    QFETCH(bool, hasN);
    QFETCH(double, n);
    QFETCH(QString, s);
    TDnCatalog cat;
    TDnArticle &a = AddPriced(cat, u"Nr-7"_s, price);
    // The list holds pairs of kind and value; a trailing odd entry is ignored.
    for (qsizetype i = 0; i + 1 < discount.size(); i += 2)
        a.ArtRabatt.append(TDnRabatt{int(discount[i]), discount[i + 1], {}});
    const TKey k = SortKey(cat, a, TDnCol(col));
    QCOMPARE(k.HasN, hasN);
    QCOMPARE(k.N, n);
    QCOMPARE(k.S, s);
    QCOMPARE(k.A, &a);
}

void TestSearch::sort_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("desc");
    QTest::addColumn<QStringList>("expected");
    // Prices: P1 10, P2 none, P3 5, P4 10, P5 none, P6 7.5.
    QTest::newRow("price asc") << int(dcListenpreis) << false
                               << QStringList{u"P3"_s, u"P6"_s, u"P1"_s, u"P4"_s, u"P2"_s, u"P5"_s};
    // Articles without a price (P2, P5) stay last in both directions, and the equal prices of P1
    // and P4 keep P1 first.
    QTest::newRow("price desc") << int(dcListenpreis) << true
                                << QStringList{u"P1"_s, u"P4"_s, u"P6"_s,
                                               u"P3"_s, u"P2"_s, u"P5"_s};
    // Discounts: P1 10 %, P2 x 0.95, P3 +5 %, P4 two discounts, P5 none, P6 10 %.
    QTest::newRow("discount asc") << int(dcRabatt) << false
                                  << QStringList{u"P2"_s, u"P3"_s, u"P1"_s,
                                                 u"P6"_s, u"P4"_s, u"P5"_s};
    QTest::newRow("discount desc")
        << int(dcRabatt) << true
        << QStringList{u"P1"_s, u"P6"_s, u"P3"_s, u"P2"_s, u"P4"_s, u"P5"_s};
    // Short text 1: P1 apfel, P2 Zange, P3 _x, P4 (empty), P5 Öl, P6 Apfel.
    QTest::newRow("text asc") << int(dcKurztext1) << false
                              << QStringList{u"P1"_s, u"P6"_s, u"P2"_s, u"P3"_s, u"P5"_s, u"P4"_s};
    QTest::newRow("text desc") << int(dcKurztext1) << true
                               << QStringList{u"P5"_s, u"P3"_s, u"P2"_s, u"P1"_s, u"P6"_s, u"P4"_s};
}

void TestSearch::sort()
{
    QFETCH(int, col);
    QFETCH(bool, desc);
    QFETCH(QStringList, expected);
    TDnCatalog cat;
    const double prices[] = {10, -1, 5, 10, -1, 7.5};
    const QStringList texts{u"apfel"_s, u"Zange"_s, u"_x"_s, QString(), u"Öl"_s, u"Apfel"_s};
    const QList<QList<TDnRabatt>> discounts{
        {{1, 10, {}}}, {{2, 0.95, {}}}, {{3, 5, {}}}, {{1, 10, {}}, {1, 5, {}}}, {}, {{1, 10, {}}}};
    for (int i = 0; i < 6; ++i) {
        TDnArticle &a = AddPriced(cat, u"P%1"_s.arg(i + 1), prices[i]);
        a.Kurztext1 = texts[i];
        a.ArtRabatt = discounts[i];
    }
    std::vector<TDnArticle *> view = ArticleList(cat);
    SortArticles(cat, view, TDnCol(col), desc);
    QCOMPARE(ArtNrs(view), expected);
}

// The long-text column sorts by the one-line text, the combined text with its line breaks.
void TestSearch::sortLongTexts()
{
    TDnCatalog cat;
    TDnArticle &a = AddArticle(cat, u"A"_s);
    a.Kurztext1 = u"b"_s;
    SetLangtext(cat, a, u"LA"_s, {u"b"_s, u"z"_s}); // one line: "b z"; combined: "b\nb\nz"
    TDnArticle &b = AddArticle(cat, u"B"_s);
    b.Kurztext1 = u"b y"_s;
    SetLangtext(cat, b, u"LB"_s, {u"b y"_s});
    std::vector<TDnArticle *> view = ArticleList(cat);
    SortArticles(cat, view, dcLangtext, false);
    // By one-line text, "b y" comes before "b z", so B sorts first. By combined text, "b\nb\nz" is
    // compared with "b y": "\n" (0x0A) is below the blank (0x20), so A sorts first.
    QCOMPARE(ArtNrs(view), (QStringList{u"B"_s, u"A"_s}));
    SortArticles(cat, view, dcGesamttext, false);
    QCOMPARE(ArtNrs(view), (QStringList{u"A"_s, u"B"_s}));
}

// On many articles with many equal keys (sorted on all cores), the sort gives exactly the order
// that CompareKeys defines.
void TestSearch::sortMatchesCompareKeys_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("desc");
    QTest::addColumn<int>("count");
    for (const TDnCol c : {dcListenpreis, dcRabatt, dcKurztext1, dcKurztext})
        for (const bool d : {false, true})
            QTest::addRow("%s %s", qPrintable(ColName(c)), d ? "desc" : "asc")
                << int(c) << d << 40000;
    // Enough items for several rounds of merging.
    QTest::newRow("many, price") << int(dcListenpreis) << true << 140000;
    QTest::newRow("many, text") << int(dcKurztext) << false << 140000;
}

void TestSearch::sortMatchesCompareKeys()
{
    QFETCH(int, col);
    QFETCH(bool, desc);
    QFETCH(int, count);
    TDnCatalog cat;
    // Fixed seeds make a failing position repeat from run to run.
    QRandomGenerator rng(4711);
    const QStringList texts{QString(), u"a"_s,  u"A"_s,  u"ab"_s, u"Ab"_s, u"_"_s, u"Z"_s,
                            u"z"_s,    u"Öl"_s, u"öl"_s, u"ß"_s,  u"€"_s,  u"😀"_s, u"\uff01"_s};
    // -1 means no price, and the repeated 2.5 forces equal keys.
    const double prices[] = {-1, 0, 1, 2.5, 2.5, 100, 0.0001, 1e9, 99.99};
    for (int i = 0; i < count; ++i) {
        TDnArticle &a = AddPriced(cat, QString::number(i), prices[rng.bounded(9)]);
        a.Kurztext1 = texts[rng.bounded(int(texts.size()))];
        a.Kurztext2 = texts[rng.bounded(int(texts.size()))];
        const int d = rng.bounded(4);
        // d == 0 leaves no discount, d == 1 gives a percent of 0, 1 or 2, d == 2 gives a factor,
        // and d == 3 gives two discounts and so no number.
        if (d == 1)
            a.ArtRabatt = {TDnRabatt{1, double(rng.bounded(3)), {}}};
        else if (d == 2)
            a.ArtRabatt = {TDnRabatt{2, 0.5, {}}};
        else if (d == 3)
            a.ArtRabatt = {TDnRabatt{1, 1, {}}, TDnRabatt{2, 0.5, {}}};
    }
    std::vector<TDnArticle *> view = ArticleList(cat);
    // The shuffle makes the view order differ from the catalog order. Idx is then set to the
    // shuffled position, which breaks ties.
    std::shuffle(view.begin(), view.end(), std::mt19937(7));
    std::vector<TKey> keys;
    for (size_t i = 0; i < view.size(); ++i) {
        keys.push_back(SortKey(cat, *view[i], TDnCol(col)));
        keys.back().Idx = int(i);
    }
    const bool num = NumericCols.Has(TDnCol(col));
    // Position breaks every tie and the Idx values are distinct, so the reference order is unique
    // even though std::sort is not stable.
    std::sort(keys.begin(), keys.end(),
              [&](const TKey &l, const TKey &r) { return CompareKeys(l, r, desc, num) < 0; });
    SortArticles(cat, view, TDnCol(col), desc);
    for (size_t i = 0; i < keys.size(); ++i)
        if (view[i] != keys[i].A)
            QFAIL(qPrintable(u"position %1 differs"_s.arg(i)));
}

// Every column, both directions, on articles that fill every field in different ways.
void TestSearch::sortEveryColumn()
{
    TDnCatalog cat;
    BuildSampleCatalog(cat);
    BuildSampleCatalog(cat); // every value twice: equal keys keep their order
    for (const TDnCol col : AllColumns())
        for (const bool desc : {false, true}) {
            std::vector<TDnArticle *> view = ArticleList(cat);
            // Reversing the view keeps positions different from the catalog order, so ties must
            // follow the view's order.
            std::reverse(view.begin(), view.end());
            std::vector<TKey> keys;
            for (size_t i = 0; i < view.size(); ++i) {
                keys.push_back(SortKey(cat, *view[i], col));
                keys.back().Idx = int(i);
            }
            const bool num = NumericCols.Has(col);
            std::sort(keys.begin(), keys.end(), [&](const TKey &l, const TKey &r) {
                return CompareKeys(l, r, desc, num) < 0;
            });
            SortArticles(cat, view, col, desc);
            for (size_t i = 0; i < keys.size(); ++i)
                QVERIFY2(view[i] == keys[i].A, qPrintable(ColName(col)));
        }
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
