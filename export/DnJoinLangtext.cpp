// Long texts arrive as lines, often hyphenated at the line end. Joined into one line, a word split
// over two lines becomes whole again, a hyphenated compound keeps its hyphen, and a hyphen that
// stands for an omitted part before "und", "oder" … keeps its blank.
#include "export/DnExport.h"

#include "catalog/DnText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsJoinStopWord(const QString &lowerWord)
{
    static const QStringView kStopWords[] = {u"und", u"oder", u"bzw", u"bzw.", u"sowie", u"bis"};
    for (QStringView w : kStopWords)
        if (lowerWord == w)
            return true;
    return false;
}

QStringView FirstWord(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == u' ' || c == u',' || c == u';')
            return line.left(i);
    }
    return line;
}

} // namespace

QString JoinLangtext(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos <= all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        const QStringView line = TrimCtl(all.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (result.isEmpty()) {
            result.append(line);
            continue;
        }
        const qsizetype n = result.size();
        const bool wordHyphen = n >= 2 && result[n - 1] == u'-' && result[n - 2].isLetter();
        const bool glue = wordHyphen && !IsJoinStopWord(FirstWord(line).toString().toLower());
        if (glue) {
            if (result[n - 2].isLower() && line[0].isLower())
                result.chop(1);
            result.append(line);
        } else {
            result.append(u' ');
            result.append(line);
        }
    }

    // Inner runs of blanks, within a line as well as at the joins.
    QChar *d = result.data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (d[i] == u' ' && out > 0 && d[out - 1] == u' ')
            continue;
        d[out++] = d[i];
    }
    result.truncate(out);
    return result;
}
