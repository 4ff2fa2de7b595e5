// HTML cleanup of long texts: a fixed list of tags, written with "<" ">" or with the German words
// "kleiner" and "größer", becomes line breaks, cell gaps or nothing.
#include "catalog/DatanormModel.h"
#include "catalog/DnText.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

#define QUELVO_HTML_TAGS                                                                           \
    u"table|tbody|thead|tfoot|tr|td|th|br|p|ul|ol|li|b|strong|i|em|u|span|div|h[1-6]|sup|sub|"     \
    u"font|hr|caption|col|colgroup"

// Groups 1 (closing slash) and 2 (tag name) in both branches (branch reset). The word form takes
// no attributes: otherwise prose such as "kleinerem Durchmesser und größerer Länge" would read as
// an "em" tag and lose the words in between. Blanks may stand before the slash of a
// self-closing word tag ("kleinerbr /größer"), but not on their own.
const QRegularExpression &TagPattern()
{
    static const QRegularExpression re(
        u"(?|<(/?)(" QUELVO_HTML_TAGS u")(?=[\\s/>]|größer)[^<>]*?(?:>|größer)"
        u"|kleiner(/?)(" QUELVO_HTML_TAGS u")(?: */)?(?:>|größer))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// An unfinished "<" tag at the very end; the word form is never cut, prose would lose its tail.
const QRegularExpression &CutOffPattern()
{
    static const QRegularExpression re(u"</?(?:" QUELVO_HTML_TAGS u")(?=[\\s/]|$)[^<>]*$"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

#undef QUELVO_HTML_TAGS

// What one tag becomes.
QStringView EvalTag(QStringView slash, QStringView name)
{
    static constexpr QStringView lineFeed = u"\n";
    static constexpr QStringView cellGap = u"  ";
    const bool closing = slash == u"/";
    const QString n = AsciiLower(name);
    if (n.size() == 2 && n[0] == u'h' && n[1] >= u'1' && n[1] <= u'6')
        return lineFeed;
    if (n == u"br" || n == u"p" || n == u"div" || n == u"li" || n == u"hr" || n == u"caption" ||
        n == u"table" || n == u"ul" || n == u"ol")
        return lineFeed;
    if (n == u"tr")
        return closing ? lineFeed : QStringView();
    if (n == u"td" || n == u"th")
        return closing ? cellGap : QStringView();
    return {};
}

// Replaces every occurrence of an ASCII needle, letters compared without case.
QString ReplaceAsciiCI(const QString &s, QStringView needle, QStringView with)
{
    const QStringView v(s);
    qsizetype start = 0;
    qsizetype i = v.indexOf(needle[0]);
    if (i < 0)
        return s;
    QString r;
    r.reserve(s.size());
    for (; i >= 0 && i + needle.size() <= v.size(); i = v.indexOf(needle[0], i)) {
        if (AsciiEqualsCI(v.sliced(i, needle.size()), needle)) {
            r += v.sliced(start, i - start);
            r += with;
            i += needle.size();
            start = i;
        } else {
            ++i;
        }
    }
    if (start == 0)
        return s;
    r += v.sliced(start);
    return r;
}

// Three or more blanks or tabs become two blanks.
QString ShortenBlankRuns(QStringView line)
{
    QString r;
    r.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c != u' ' && c != u'\t') {
            r += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < line.size() && (line[j] == u' ' || line[j] == u'\t'))
            ++j;
        if (j - i >= 3)
            r += u"  ";
        else
            r += line.sliced(i, j - i);
        i = j;
    }
    return r;
}

} // namespace

bool HasHtml(const QString &text)
{
    // Runs for every long text: the pattern only where "<" or "kleiner" occurs at all.
    bool candidate = text.contains(u'<');
    for (qsizetype i = text.indexOf(u'k'); !candidate && i >= 0; i = text.indexOf(u'k', i + 1))
        candidate = QStringView(text).sliced(i).startsWith(u"kleiner");
    return candidate && TagPattern().match(text).hasMatch();
}

QString HtmlToText(const QString &text)
{
    QString s = text;
    s.replace(u'\n', u' ');

    QString tagged;
    tagged.reserve(s.size());
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = TagPattern().globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        tagged += QStringView(s).sliced(done, m.capturedStart() - done);
        tagged += EvalTag(m.capturedView(1), m.capturedView(2));
        done = m.capturedEnd();
    }
    tagged += QStringView(s).sliced(done);

    const QRegularExpressionMatch cut = CutOffPattern().match(tagged);
    if (cut.hasMatch())
        tagged.truncate(cut.capturedStart());

    tagged = ReplaceAsciiCI(tagged, u"&nbsp;", u" ");
    tagged = ReplaceAsciiCI(tagged, u"&amp;", u"&");

    QString r;
    r.reserve(tagged.size());
    for (QStringView rawLine : QStringView(tagged).tokenize(u'\n')) {
        const QString shortened = ShortenBlankRuns(rawLine);
        const QStringView line = TrimCtl(shortened);
        if (!line.isEmpty()) {
            if (!r.isEmpty() && !r.endsWith(u'\n'))
                r += u'\n';
            r += line;
        } else if (!r.isEmpty() && !r.endsWith(u"\n\n")) {
            r += u'\n';
        }
    }
    r.truncate(RightTrimCtl(r).size());
    return r;
}
