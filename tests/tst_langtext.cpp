/*
 * Tests how a TDnCatalog assembles article texts from its text stores and an article's D entries.
 * FillStore and FillDLines turn compact pipe-separated strings into store lines and D entries.
 * textLines covers the ordered lookup of one block, fillPlaceholders the dollar substitution,
 * langtext the long text built from an own block plus T, E and F entries, and gesamttext how
 * Textkz mixes the short texts with that long text. The last two tests show that Langtext caches
 * its result in LangDone and LangCache and counts markup in CntHtml, but not again from its cache,
 * while Gesamttext neither sets the cache nor counts.
 */
#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnLangtext.h"
#include "catalog/DnText.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using A = TDnCatalogTestAccess;

namespace {

// "KEY|No|Text" items fill a text store in the order given.
void FillStore(TDnTextStore &store, const QStringList &items)
{
    for (const QString &item : items) {
        // Each item must have exactly three parts, which rules out a '|' inside the text; a
        // failing QVERIFY2 leaves only this helper but still marks the test as failed.
        const QStringList p = item.split(u'|');
        QVERIFY2(p.size() == 3, qPrintable(item));
        // Appending keeps the given order, so tests can hand in unsorted numbers and check the
        // sorting the catalog does.
        store[p[0]].append(TDnLine{ToIntDef(p[1], 0), p[2]});
    }
}

// "No|Kz|Key|Text" items become the article's D entries in the order given.
void FillDLines(TDnArticle &a, const QStringList &items)
{
    for (const QString &item : items) {
        const QStringList p = item.split(u'|');
        QVERIFY2(p.size() == 4, qPrintable(item));
        // DLines starts as null and is created on the first entry, so an article given no items
        // keeps no entry list at all.
        if (!a.DLines)
            a.DLines = std::make_unique<QList<TDnDEntry>>();
        // The kind is the first character of the second part; the parts follow the order
        // No|Kz|Key|Text.
        a.DLines->append(TDnDEntry{ToIntDef(p[0], 0), p[1].at(0), p[2], p[3]});
    }
}

} // namespace

class TstLangtext : public QObject
{
    Q_OBJECT
private slots:
    void textLines_data();
    void textLines();
    void fillPlaceholders_data();
    void fillPlaceholders();
    void langtext_data();
    void langtext();
    void gesamttext_data();
    void gesamttext();
    void htmlCountedOnceByLangtext();
    void langtextCached();
};

void TstLangtext::textLines_data()
{
    QTest::addColumn<QStringList>("block");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    // Lines come back sorted by number; equal numbers keep their stored order, and negative
    // numbers sort first.
    QTest::newRow("sorted by number") << QStringList{u"K|3|c"_s, u"K|1|a"_s, u"K|2|b"_s} << u"K"_s
                                      << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("equal numbers keep stored order")
        << QStringList{u"K|2|b1"_s, u"K|1|a"_s, u"K|2|b2"_s, u"K|0|z"_s, u"K|2|b3"_s} << u"K"_s
        << QStringList{u"z"_s, u"a"_s, u"b1"_s, u"b2"_s, u"b3"_s};
    QTest::newRow("already in order") << QStringList{u"K|1|a"_s, u"K|1|b"_s, u"K|5|c"_s} << u"K"_s
                                      << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("negative numbers")
        << QStringList{u"K|1|b"_s, u"K|-1|a"_s} << u"K"_s << QStringList{u"a"_s, u"b"_s};
    // Lookup uses the exact key: another case, a trailing blank or an absent key gives an empty
    // list.
    QTest::newRow("missing key") << QStringList{u"K|1|a"_s} << u"L"_s << QStringList();
    QTest::newRow("key is case-sensitive") << QStringList{u"K|1|a"_s} << u"k"_s << QStringList();
    QTest::newRow("key is not trimmed") << QStringList{u"K|1|a"_s} << u"K "_s << QStringList();
    // An empty key yields no lines even though a line is stored under it.
    QTest::newRow("empty key") << QStringList{u"|1|a"_s} << QString() << QStringList();
}

void TstLangtext::textLines()
{
    QFETCH(QStringList, block);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    TDnCatalog cat;
    FillStore(A::Texts(cat), block);
    // A copy of block K taken before the call lets the loop below prove that the sort did not
    // reorder the store.
    const TDnLines before = A::Texts(cat).value(u"K"_s);
    QCOMPARE(A::GetTextLines(cat, A::Texts(cat), key), expected);
    // The store keeps its arrival order.
    const TDnLines after = A::Texts(cat).value(u"K"_s);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        QCOMPARE(after[i].Text, before[i].Text);
}

void TstLangtext::fillPlaceholders_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    // Each run of dollars, whatever its length, takes the next value, and values continue across
    // lines in order.
    QTest::newRow("one run per value")
        << QStringList{u"Länge $$$ mm"_s, u"Farbe $"_s} << QStringList{u"120"_s, u"weiß"_s}
        << QStringList{u"Länge 120 mm"_s, u"Farbe weiß"_s};
    QTest::newRow("values trimmed") << QStringList{u"Länge $$$ mm"_s} << QStringList{u" 120 "_s}
                                    << QStringList{u"Länge 120 mm"_s};
    // Runs without a value are removed and the line is right-trimmed, so "A $ B $ C $" with one
    // value "x" becomes "A x B  C".
    QTest::newRow("too few values")
        << QStringList{u"A $ B $ C $"_s} << QStringList{u"x"_s} << QStringList{u"A x B  C"_s};
    // Leading blanks survive: "$$ Stück $" loses both runs and keeps " Stück".
    QTest::newRow("no values") << QStringList{u"$$ Stück $"_s, u"Farbe $"_s} << QStringList()
                               << QStringList{u" Stück"_s, u"Farbe"_s};
    QTest::newRow("dollar in value is kept")
        << QStringList{u"a $ b $"_s} << QStringList{u"x$y"_s, u"z"_s}
        << QStringList{u"a x$y b z"_s};
    // An empty value still uses up its slot, so the third run gets "3".
    QTest::newRow("empty value still counts")
        << QStringList{u"$-$-$"_s} << QStringList{u"1"_s, QString(), u"3"_s}
        << QStringList{u"1--3"_s};
    // Lines without a placeholder are right-trimmed too, but keep their leading blanks.
    QTest::newRow("line without placeholder right-trimmed")
        << QStringList{u"  frei  "_s, u"$"_s} << QStringList{u"v"_s}
        << QStringList{u"  frei"_s, u"v"_s};
    QTest::newRow("surplus values ignored")
        << QStringList{u"$"_s} << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s};
}

void TstLangtext::fillPlaceholders()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QCOMPARE(FillPlaceholders(lines, values), expected);
}

void TstLangtext::langtext_data()
{
    QTest::addColumn<QStringList>("tBlocks");
    QTest::addColumn<QStringList>("eBlocks");
    QTest::addColumn<QString>("langKey");
    QTest::addColumn<QStringList>("dLines");
    QTest::addColumn<QString>("expected");

    // Block E1 has two lines with one dollar run each, so an E entry needs two values to fill it.
    const QStringList eBlock{u"E1|1|Länge $$$ mm"_s, u"E1|2|Farbe $"_s};

    QTest::newRow("nothing") << QStringList() << QStringList() << QString() << QStringList()
                             << QString();
    QTest::newRow("block in line order")
        << QStringList{u"K|3|drei"_s, u"K|1|eins"_s, u"K|2|zwei"_s} << QStringList() << u"K"_s
        << QStringList() << u"eins\nzwei\ndrei"_s;
    // A line that trims to "-" becomes an empty line inside the text.
    QTest::newRow("dash line becomes empty")
        << QStringList{u"K|1|a"_s, u"K|2|  - "_s, u"K|3|b"_s} << QStringList() << u"K"_s
        << QStringList() << u"a\n\nb"_s;
    // Empty and dash lines at the end are dropped, while the empty first line is kept, giving
    // "\nx".
    QTest::newRow("trailing dash and blank go, leading empty stays")
        << QStringList{u"K|1|"_s, u"K|2|x"_s, u"K|3|-"_s, u"K|4| "_s} << QStringList() << u"K"_s
        << QStringList() << u"\nx"_s;
    // LangtextKey is looked up in the T store only.
    QTest::newRow("own key never reads E blocks")
        << QStringList() << QStringList{u"K|1|e"_s} << u"K"_s << QStringList() << QString();
    // The own block comes first, then the D entries in number order.
    QTest::newRow("block then entries") << QStringList{u"K|1|Kopf"_s} << QStringList() << u"K"_s
                                        << QStringList{u"1|F||frei"_s} << u"Kopf\nfrei"_s;
    QTest::newRow("entries sorted stably")
        << QStringList() << QStringList() << QString()
        << QStringList{u"2|F||b"_s, u"1|F||a"_s, u"2|F||c"_s} << u"a\nb\nc"_s;
    // The values of consecutive E entries with the same key are split at dollars; "120$" followed
    // by "$weiß" yields only the two values "120" and "weiß", because the shared separator counts
    // once.
    QTest::newRow("E values split, joint counts once")
        << QStringList() << eBlock << QString() << QStringList{u"1|E|E1|120$"_s, u"2|E|E1|$weiß"_s}
        << u"Länge 120 mm\nFarbe weiß"_s;
    QTest::newRow("E value trimmed") << QStringList() << eBlock << QString()
                                     << QStringList{u"1|E|E1| 120 "_s} << u"Länge 120 mm\nFarbe"_s;
    // A leading dollar on the first value is dropped, so "$120$rot" gives "120" and "rot", while
    // "$$rot" in the next row gives an empty first value and then "rot".
    QTest::newRow("E leading dollar dropped")
        << QStringList() << eBlock << QString() << QStringList{u"1|E|E1|$120$rot"_s}
        << u"Länge 120 mm\nFarbe rot"_s;
    QTest::newRow("E empty value between dollars")
        << QStringList() << eBlock << QString() << QStringList{u"1|E|E1|$$rot"_s}
        << u"Länge  mm\nFarbe rot"_s;
    // Any other entry ends the E run, so the block is filled again for the second run.
    QTest::newRow("E two runs split by another entry")
        << QStringList() << eBlock << QString()
        << QStringList{u"1|E|E1|10$rot"_s, u"2|F||Zwischen"_s, u"3|E|E1|20$blau"_s}
        << u"Länge 10 mm\nFarbe rot\nZwischen\nLänge 20 mm\nFarbe blau"_s;
    QTest::newRow("E runs of different keys")
        << QStringList() << (eBlock + QStringList{u"E2|1|Gewicht $ kg"_s}) << QString()
        << QStringList{u"1|E|E1|10$rot"_s, u"2|E|E2|3"_s}
        << u"Länge 10 mm\nFarbe rot\nGewicht 3 kg"_s;
    // Entries are sorted by number before runs are formed.
    QTest::newRow("E run ordered by number")
        << QStringList() << eBlock << QString() << QStringList{u"2|E|E1|$weiß"_s, u"1|E|E1|120$"_s}
        << u"Länge 120 mm\nFarbe weiß"_s;
    // An E key missing from the E store is looked up in the T store, but the E store wins when
    // both have it.
    QTest::newRow("E falls back to T block")
        << QStringList{u"X|1|Maß $"_s} << QStringList() << QString() << QStringList{u"1|E|X|5"_s}
        << u"Maß 5"_s;
    QTest::newRow("E block preferred over T block")
        << QStringList{u"E1|1|T-Block $"_s} << eBlock << QString()
        << QStringList{u"1|E|E1|7$gelb"_s} << u"Länge 7 mm\nFarbe gelb"_s;
    // An E entry whose key is in neither store adds nothing.
    QTest::newRow("E with unknown key") << QStringList() << QStringList() << QString()
                                        << QStringList{u"1|E|Q|1$2"_s, u"2|F||x"_s} << u"x"_s;
    QTest::newRow("T reference") << QStringList{u"TB|1|Block"_s} << QStringList() << QString()
                                 << QStringList{u"1|T|TB|"_s, u"2|F||frei"_s} << u"Block\nfrei"_s;
    // A T entry carries no values, so the placeholders of the E block it falls back to are
    // removed.
    QTest::newRow("T falls back to E block, placeholders removed")
        << QStringList() << eBlock << QString() << QStringList{u"1|T|E1|"_s}
        << u"Länge  mm\nFarbe"_s;
    // Consecutive T entries with the same key insert the block once, followed by "a" from the
    // first entry, and the empty texts add nothing; the next row shows that a second entry with
    // text repeats the block.
    QTest::newRow("T run with empty texts collapses")
        << QStringList{u"TB|1|Block"_s} << QStringList() << QString()
        << QStringList{u"1|T|TB|a"_s, u"2|T|TB|"_s, u"3|T|TB|"_s} << u"Block\na"_s;
    QTest::newRow("T entry with text repeats block")
        << QStringList{u"TB|1|Block"_s} << QStringList() << QString()
        << QStringList{u"1|T|TB|a"_s, u"2|T|TB|b"_s, u"3|T|TB|"_s} << u"Block\na\nBlock\nb"_s;
    // A T entry with another key ends the run, so going back to TB inserts its block again.
    QTest::newRow("T run ends at another key")
        << QStringList{u"TB|1|Block"_s, u"TC|1|Cee"_s} << QStringList() << QString()
        << QStringList{u"1|T|TB|"_s, u"2|T|TC|"_s, u"3|T|TB|"_s} << u"Block\nCee\nBlock"_s;
    QTest::newRow("F empty line inside")
        << QStringList() << QStringList() << QString()
        << QStringList{u"1|F||x"_s, u"2|F||"_s, u"3|F||y"_s} << u"x\n\ny"_s;
    // An empty F line at the end is dropped, like a trailing empty block line.
    QTest::newRow("F empty line trailing") << QStringList() << QStringList() << QString()
                                           << QStringList{u"1|F||x"_s, u"2|F||"_s} << u"x"_s;
    QTest::newRow("dash entry lines")
        << QStringList() << QStringList() << QString()
        << QStringList{u"1|F||a"_s, u"2|F||-"_s, u"3|F||b"_s, u"4|F|| - "_s, u"5|F||"_s}
        << u"a\n\nb"_s;
    QTest::newRow("unsorted block with dash and trailing blanks")
        << QStringList{u"K|4|-"_s, u"K|2|x"_s, u"K|1|"_s, u"K|5| "_s, u"K|3|-"_s} << QStringList()
        << u"K"_s << QStringList() << u"\nx"_s;
    // A kind other than E or T is handled like a free line, and its text is used directly.
    QTest::newRow("other kind acts as free line")
        << QStringList() << QStringList() << QString() << QStringList{u"1|Z|K|zett"_s} << u"zett"_s;
    // Text with markup goes through the HTML conversion, so the line break between the two block
    // lines becomes a blank.
    QTest::newRow("html cleaned") << QStringList{u"K|1|<b>fett</b>"_s, u"K|2|zwei"_s}
                                  << QStringList() << u"K"_s << QStringList() << u"fett zwei"_s;
}

// Besides returning the text, the call must set LangDone and store the same text in LangCache.
void TstLangtext::langtext()
{
    QFETCH(QStringList, tBlocks);
    QFETCH(QStringList, eBlocks);
    QFETCH(QString, langKey);
    QFETCH(QStringList, dLines);
    QFETCH(QString, expected);
    TDnCatalog cat;
    FillStore(A::Texts(cat), tBlocks);
    FillStore(A::EBlocks(cat), eBlocks);
    TDnArticle a(u"4711"_s);
    a.LangtextKey = langKey;
    FillDLines(a, dLines);
    QCOMPARE(cat.Langtext(a), expected);
    QVERIFY(a.LangDone);
    QCOMPARE(a.LangCache, expected);
}

void TstLangtext::gesamttext_data()
{
    QTest::addColumn<QString>("k1");
    QTest::addColumn<QString>("k2");
    QTest::addColumn<bool>("ktJoin");
    QTest::addColumn<QString>("textkz");
    QTest::addColumn<QStringList>("block");   // lines of the article's own text block
    QTest::addColumn<QStringList>("entries"); // free D entries
    QTest::addColumn<QString>("expected");

    // The short texts Rohr and Muffe stay fixed, b is the article's own block and e a single free
    // entry, so each row varies only KtJoin, Textkz and which long-text parts exist.
    const QString r = u"Rohr"_s;
    const QString m = u"Muffe"_s;
    const QStringList b{u"B1"_s, u"B2"_s};
    const QStringList e{u"E1"_s};
    const QStringList none;

    // Without Textkz, both short texts are joined by a blank and the block follows on new lines.
    QTest::newRow("empty kz, no long text")
        << r << m << false << QString() << none << none << u"Rohr Muffe"_s;
    QTest::newRow("empty kz with block")
        << r << m << false << QString() << b << none << u"Rohr Muffe\nB1\nB2"_s;
    // "0" gives only the short texts, joined without a blank when KtJoin is set.
    QTest::newRow("0") << r << m << false << u"0"_s << b << e << u"Rohr Muffe"_s;
    QTest::newRow("0 joined") << r << m << true << u"0"_s << none << none << u"RohrMuffe"_s;
    // A second character "1" drops Kurztext2, so an empty Kurztext1 leaves nothing.
    QTest::newRow("01") << r << m << true << u"01"_s << none << none << u"Rohr"_s;
    QTest::newRow("01 without short text 1")
        << QString() << m << false << u"01"_s << none << none << QString();
    QTest::newRow("0 short text 2 alone")
        << QString() << m << false << u"0"_s << none << none << u"Muffe"_s;
    // "1" puts the block in place of Kurztext1 and keeps Kurztext2 after it; without a block,
    // Kurztext1 comes back.
    QTest::newRow("1 with block") << r << m << false << u"1"_s << b << e << u"B1\nB2\nMuffe"_s;
    QTest::newRow("1 without block") << r << m << false << u"1"_s << none << e << u"Rohr\nMuffe"_s;
    QTest::newRow("11 with block") << r << m << false << u"11"_s << b << none << u"B1\nB2"_s;
    // "2" replaces Kurztext2 with the free entries, and keeps both short texts when there are
    // none.
    QTest::newRow("2 no entries") << r << m << false << u"2"_s << b << none << u"Rohr\nMuffe"_s;
    QTest::newRow("21 no entries") << r << m << false << u"21"_s << b << none << u"Rohr"_s;
    QTest::newRow("2 with entries") << r << m << false << u"2"_s << b << e << u"Rohr\nE1"_s;
    // "3" uses only the long text, block then entries, and falls back to the joined short texts
    // when both are missing.
    QTest::newRow("3 block and entries") << r << m << false << u"3"_s << b << e << u"B1\nB2\nE1"_s;
    QTest::newRow("3 entries only") << r << m << false << u"3"_s << none << e << u"E1"_s;
    QTest::newRow("3 no long text") << r << m << true << u"3"_s << none << none << u"RohrMuffe"_s;
    QTest::newRow("31 no long text") << r << m << false << u"31"_s << none << none << u"Rohr"_s;
    // "4", "5" and "6" keep the joined short texts and append the block, the entries, or both.
    QTest::newRow("4") << r << m << false << u"4"_s << b << e << u"Rohr Muffe\nB1\nB2"_s;
    QTest::newRow("5") << r << m << false << u"5"_s << b << e << u"Rohr Muffe\nE1"_s;
    QTest::newRow("6") << r << m << false << u"6"_s << b << e << u"Rohr Muffe\nB1\nB2\nE1"_s;
    QTest::newRow("61") << r << m << false << u"61"_s << b << e << u"Rohr\nB1\nB2\nE1"_s;
    // Only the first character picks the mode; a second character other than "1" is ignored.
    QTest::newRow("1 in first place only")
        << r << m << false << u"16"_s << b << none << u"B1\nB2\nMuffe"_s;
    // Unlisted codes such as 9, 7 and X append whatever long text exists to the joined short
    // texts, and X1 still drops Kurztext2.
    QTest::newRow("9 with block") << r << m << false << u"9"_s << b << none
                                  << u"Rohr Muffe\nB1\nB2"_s;
    QTest::newRow("7 without long text")
        << r << m << false << u"7"_s << none << none << u"Rohr Muffe"_s;
    QTest::newRow("X with entries")
        << r << m << false << u"X"_s << none << e << u"Rohr Muffe\nE1"_s;
    QTest::newRow("X without long text")
        << r << m << false << u"X"_s << none << none << u"Rohr Muffe"_s;
    QTest::newRow("X1 fallback suppresses text 2")
        << r << m << false << u"X1"_s << b << none << u"Rohr\nB1\nB2"_s;
    // A block with markup is converted and joined to the short texts by a blank instead of a
    // newline.
    QTest::newRow("html joins short and long text")
        << r << m << false << u"4"_s << QStringList{u"<b>fett</b>"_s} << none
        << u"Rohr Muffe fett"_s;
}

void TstLangtext::gesamttext()
{
    QFETCH(QString, k1);
    QFETCH(QString, k2);
    QFETCH(bool, ktJoin);
    QFETCH(QString, textkz);
    QFETCH(QStringList, block);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    TDnCatalog cat;
    TDnArticle a(u"4711"_s);
    a.Kurztext1 = k1;
    a.Kurztext2 = k2;
    a.KtJoin = ktJoin;
    a.Textkz = textkz;
    // The block is stored under key "L" with line numbers from 1, and each entry becomes an F
    // entry numbered from 1, so both keep the given order.
    if (!block.isEmpty()) {
        a.LangtextKey = u"L"_s;
        for (qsizetype i = 0; i < block.size(); ++i)
            A::Texts(cat)[u"L"_s].append(TDnLine{int(i + 1), block[i]});
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        FillDLines(a, {QString::number(i + 1) + u"|F||"_s + entries[i]});
    // LangDone must stay unset and CntHtml at 0, so Gesamttext neither fills the Langtext cache
    // nor counts markup.
    QCOMPARE(cat.Gesamttext(a), expected);
    QVERIFY(!a.LangDone);
    QCOMPARE(cat.CntHtml, 0);
}

void TstLangtext::htmlCountedOnceByLangtext()
{
    // Gesamttext does not count markup; the first Langtext call counts it, and the cached second
    // call, a later Gesamttext and an article whose text only contains the word "kleiner" all
    // leave the count at 1.
    TDnCatalog cat;
    A::Texts(cat)[u"K"_s].append(TDnLine{1, u"a<br>b"_s});
    TDnArticle a(u"1"_s);
    a.LangtextKey = u"K"_s;
    a.Textkz = u"3"_s;
    TDnArticle plain(u"2"_s);
    plain.LangtextKey = u"P"_s;
    A::Texts(cat)[u"P"_s].append(TDnLine{1, u"kleiner als 5"_s});

    QCOMPARE(cat.Gesamttext(a), u"a\nb"_s);
    QCOMPARE(cat.CntHtml, 0);
    QCOMPARE(cat.Langtext(a), u"a\nb"_s);
    QCOMPARE(cat.CntHtml, 1);
    QCOMPARE(cat.Langtext(a), u"a\nb"_s);
    QCOMPARE(cat.Gesamttext(a), u"a\nb"_s);
    QCOMPARE(cat.CntHtml, 1);
    QCOMPARE(cat.Langtext(plain), u"kleiner als 5"_s);
    QCOMPARE(cat.CntHtml, 1);
}

void TstLangtext::langtextCached()
{
    TDnCatalog cat;
    A::Texts(cat)[u"K"_s].append(TDnLine{1, u"alt"_s});
    TDnArticle a(u"1"_s);
    a.LangtextKey = u"K"_s;
    QCOMPARE(cat.Langtext(a), u"alt"_s);
    // A second call answers from the article, not from the store.
    A::Texts(cat)[u"K"_s][0].Text = u"neu"_s;
    QCOMPARE(cat.Langtext(a), u"alt"_s);
    // Clearing LangDone makes the next call rebuild the text from the store.
    a.LangDone = false;
    QCOMPARE(cat.Langtext(a), u"neu"_s);
}

QTEST_APPLESS_MAIN(TstLangtext)
#include "tst_langtext.moc"
