/*
 * Table-driven checks for HasHtml, which decides whether text contains markup, and for HtmlToText,
 * which turns that markup into plain lines. Besides real tags, the rows use a spelled form in
 * which "kleiner" and "größer" take the place of "<" and ">". The HasHtml rows show which tag
 * names and shapes count, and that prose around those words does not.
 */
#include "catalog/DatanormModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TstHtml : public QObject
{
    Q_OBJECT
private slots:
    void hasHtml_data();
    void hasHtml();
    void htmlToText_data();
    void htmlToText();
};

void TstHtml::hasHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain") << u"Rohr DN 50"_s << false;
    QTest::newRow("br") << u"a<br>b"_s << true;
    QTest::newRow("upper-case tag") << u"a<BR>b"_s << true;
    // The spelled form counts as a tag when "kleiner" is directly followed by a listed tag name,
    // an optional slash, and "größer" or ">"; the later rows show that a blank is accepted only
    // before a slash.
    QTest::newRow("word form") << u"akleinerbrgrößerb"_s << true;
    QTest::newRow("word form closing") << u"xkleiner/pgrößer"_s << true;
    QTest::newRow("word form self-closing") << u"xkleinerbr/größer"_s << true;
    QTest::newRow("word form with >") << u"xkleinerbr>"_s << true;
    QTest::newRow("word form self-closing, blank") << u"xkleinerbr /größer"_s << true;
    QTest::newRow("word form self-closing, blanks, >") << u"xkleinerbr  />"_s << true;
    QTest::newRow("word form blank without slash") << u"xkleinerbr größer"_s << false;
    QTest::newRow("kleiner als") << u"kleiner als 5 mm"_s << false;
    // Only an exact lower-case "kleiner" or a "<" lets the pattern run at all.
    QTest::newRow("KLEINER upper case") << u"aKLEINERbr>b"_s << false;
    QTest::newRow("prose") << u"bei kleinerem Durchmesser und größerer Länge"_s << false;
    QTest::newRow("prose with attributes-like text")
        << u"kleinerem Ø, kleineru größer als 4"_s << false;
    // Tags outside the recognized set, such as pre, blink or h7, give false, while h6 and colgroup
    // give true.
    QTest::newRow("pre is no listed tag") << u"<pre>x</pre>"_s << false;
    QTest::newRow("unfinished tag only") << u"Text <font color="_s << false;
    QTest::newRow("less-than sign") << u"a < b"_s << false;
    QTest::newRow("unknown tag") << u"<blink>x</blink>"_s << false;
    QTest::newRow("h7 is no heading") << u"<h7>x"_s << false;
    QTest::newRow("h6") << u"<h6>x"_s << true;
    QTest::newRow("colgroup") << u"<colgroup span=2>"_s << true;
    QTest::newRow("tag with attributes") << u"<span style=color:red>"_s << true;
    // An opening "<" can be closed by the spelled "größer".
    QTest::newRow("tag closed by größer") << u"<br größer"_s << true;
    // The tag name must end at a non-letter, so "bx" is not read as b.
    QTest::newRow("b followed by letter") << u"<bx>"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TstHtml::hasHtml()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(HasHtml(text), expected);
}

void TstHtml::htmlToText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("br") << u"Erste Zeile<br>Zweite Zeile"_s << u"Erste Zeile\nZweite Zeile"_s;
    QTest::newRow("paragraphs") << u"<P>Absatz eins</P><P>Absatz zwei</P>"_s
                                << u"Absatz eins\nAbsatz zwei"_s;
    // Breaks collapse: two br give one newline, three or more give at most one empty line, and
    // breaks before any text are dropped.
    QTest::newRow("three br") << u"a<br><br><br>b"_s << u"a\n\nb"_s;
    QTest::newRow("two br") << u"a<br><br>b"_s << u"a\nb"_s;
    QTest::newRow("four br") << u"a<br><br><br><br>b"_s << u"a\n\nb"_s;
    QTest::newRow("leading breaks") << u"<br><br>a"_s << u"a"_s;
    QTest::newRow("word form br") << u"Vorher kleinerbrgrößer nachher"_s << u"Vorher\nnachher"_s;
    // In HtmlToText the spelled form matches in any case; this row also contains a real <b> tag.
    QTest::newRow("word form mixed case")
        << u"<b>x</b> vor KLEINERBrGRÖßER nach"_s << u"x vor\nnach"_s;
    QTest::newRow("word form closing p") << u"<b>a</b>kleiner/pgrößerb"_s << u"a\nb"_s;
    QTest::newRow("word form self-closing br with blank")
        << u"Vorher kleinerbr /größer nachher"_s << u"Vorher\nnachher"_s;
    // Without a slash the blank breaks the spelled tag, so it stays as text and only the real tags
    // go.
    QTest::newRow("word form blank without slash stays")
        << u"<b>a</b> kleinerbr größer b"_s << u"a kleinerbr größer b"_s;
    QTest::newRow("kleiner als stays") << u"kleiner als 5 mm<br>x"_s << u"kleiner als 5 mm\nx"_s;
    // Table cells are separated by two blanks, and each table row ends a line.
    QTest::newRow("table") << u"<table><tr><td>A</td><td>B</td></tr></table>"_s << u"A  B"_s;
    QTest::newRow("table two rows")
        << u"<table><tr><th>K</th><th>V</th></tr><tr><td>1</td><td>2</td></tr></table>"_s
        << u"K  V\n1  2"_s;
    QTest::newRow("span") << u"<span style=color:red>rot</span>"_s << u"rot"_s;
    // Unlisted tags such as pre, and comments, stay as literal text while the br after them still
    // becomes a newline.
    QTest::newRow("pre stays") << u"<pre>x</pre><br>y"_s << u"<pre>x</pre>\ny"_s;
    // An unfinished tag at the end is removed together with the blank before it.
    QTest::newRow("unfinished at end") << u"Erste<br>Text <font color="_s << u"Erste\nText"_s;
    // Here everything from the unclosed "<b" on vanishes, whereas the next row keeps "<b c" and
    // "<pre>e" as text.
    QTest::newRow("unclosed then cut") << u"Text <b Hinweis <i>kursiv"_s << u"Text"_s;
    QTest::newRow("unclosed before other bracket")
        << u"a <b c<br>d <pre>e"_s << u"a <b c\nd <pre>e"_s;
    // Entities are decoded once, nbsp in any case, so "&amp;nbsp;" ends as "&nbsp;"; "&lt;" is
    // left as it is.
    QTest::newRow("entities") << u"<b>x</b>&NBSP;y&amp;z &amp;nbsp; &lt;"_s
                              << u"x y&z &nbsp; &lt;"_s;
    // Existing line breaks turn into blanks; only markup produces newlines.
    QTest::newRow("old line breaks lost") << u"Zeile 1\n<b>Zeile 2</b>"_s << u"Zeile 1 Zeile 2"_s;
    // Runs of blanks or tabs shrink to two blanks.
    QTest::newRow("four blanks") << u"<b>a    b</b>"_s << u"a  b"_s;
    QTest::newRow("tabs count as blanks") << u"<b>a\t \tb</b>"_s << u"a  b"_s;
    QTest::newRow("two blanks stay") << u"<b>a  b</b>"_s << u"a  b"_s;
    QTest::newRow("self-closing br") << u"a<br/>b<br />c"_s << u"a\nb\nc"_s;
    QTest::newRow("headings and lists")
        << u"<h2>Titel</h2><ul><li>eins</li><li>zwei</li></ul>"_s << u"Titel\n\neins\nzwei"_s;
    QTest::newRow("hr and div") << u"a<hr>b<div>c</div>"_s << u"a\nb\nc"_s;
    QTest::newRow("inline tags vanish")
        << u"<strong>s</strong><em>e</em><sup>2</sup><u>u</u>"_s << u"se2u"_s;
    QTest::newRow("comment stays") << u"<!-- x --><br>y"_s << u"<!-- x -->\ny"_s;
    // Prose around the word "kleiner" must survive, also where "größer" follows later.
    QTest::newRow("prose with markup")
        << u"<b>Hinweis:</b> bei kleinerem Durchmesser und größerer Länge"_s
        << u"Hinweis: bei kleinerem Durchmesser und größerer Länge"_s;
    // Only "kleinerbgrößer" is removed, leaving the two blanks around it; "kleineru größer" has no
    // tag name and stays.
    QTest::newRow("prose word tag lookalike")
        << u"<br>kleineru größer als 4 und kleinerbgrößer fett"_s
        << u"kleineru größer als 4 und  fett"_s;
    QTest::newRow("prose unfinished word tag not cut")
        << u"<br>Maß kleinerfont Farbe"_s << u"Maß kleinerfont Farbe"_s;
}

void TstHtml::htmlToText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlToText(text), expected);
}

QTEST_APPLESS_MAIN(TstHtml)
#include "tst_html.moc"
