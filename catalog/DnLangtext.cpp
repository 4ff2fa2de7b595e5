// Long texts: the article's text block, the lines its D entries produce, and the combined text
// that the text indicator arranges from short and long texts.
#include "catalog/DatanormModel.h"
#include "catalog/DnLangtext.h"
#include "catalog/DnText.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Blocks are mostly delivered in line order and one block serves many articles: check the order
// once and copy + sort only when it is off.
template <typename T> QList<T> SortedByNo(const QList<T> &items)
{
    const auto byNo = [](const T &a, const T &b) { return a.No < b.No; };
    if (std::is_sorted(items.cbegin(), items.cend(), byNo))
        return items;
    QList<T> copy = items;
    std::stable_sort(copy.begin(), copy.end(), byNo);
    return copy;
}

// How the combined text arranges short texts, block lines and entry lines.
enum TTextCase {
    tcShort = 0,        // the short text
    tcBlockOrK1 = 1,    // block lines (or short text 1), then short text 2
    tcK1EntryOrK2 = 2,  // short text 1, then entry lines (or short text 2)
    tcLongOrShort = 3,  // block and entry lines, or the short text when both are empty
    tcShortBlock = 4,   // short text, block lines
    tcShortEntries = 5, // short text, entry lines
    tcShortAll = 6      // short text, block lines, entry lines
};

// Lines whose trimmed text is "-" count as empty, trailing blank lines go, the rest is joined
// with line feeds. Works on views so that a block can be joined straight from the store.
QString JoinLineViews(const QStringView *lines, qsizetype n)
{
    const auto isDash = [](QStringView line) { return TrimCtl(line) == u"-"; };
    while (n > 0 && (TrimCtl(lines[n - 1]).isEmpty() || isDash(lines[n - 1])))
        --n;
    if (n == 0)
        return {};
    qsizetype size = n - 1;
    for (qsizetype i = 0; i < n; ++i)
        size += lines[i].size();
    QString r;
    r.reserve(size);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            r += u'\n';
        if (!isDash(lines[i]))
            r += lines[i];
    }
    return r;
}

QString CleanIfHtml(QString text, bool &htmlCleaned)
{
    htmlCleaned = false;
    if (HasHtml(text)) {
        htmlCleaned = true;
        return HtmlToText(text);
    }
    return text;
}

} // namespace

QStringList TDnCatalog::GetTextLines(const TDnTextStore &store, const QString &key) const
{
    if (key.isEmpty())
        return {};
    const auto it = store.constFind(key);
    if (it == store.constEnd())
        return {};
    const TDnLines lines = SortedByNo(*it);
    QStringList r;
    r.reserve(lines.size());
    for (const TDnLine &line : lines)
        r.append(line.Text);
    return r;
}

QStringList FillPlaceholders(const QStringList &lines, const QStringList &values)
{
    QStringList r;
    r.reserve(lines.size());
    qsizetype next = 0;
    for (const QString &line : lines) {
        const QStringView v(line);
        qsizetype hit = v.indexOf(u'$');
        if (hit < 0) {
            r.append(RightTrimmedCtl(v));
            continue;
        }
        QString filled;
        filled.reserve(line.size() + 16);
        qsizetype done = 0;
        while (hit >= 0) {
            qsizetype end = hit;
            while (end < v.size() && v[end] == u'$')
                ++end;
            filled += v.sliced(done, hit - done);
            if (next < values.size())
                filled += TrimCtl(values[next]);
            ++next;
            done = end;
            hit = v.indexOf(u'$', end);
        }
        filled += v.sliced(done);
        r.append(RightTrimmedCtl(filled));
    }
    return r;
}

void TDnCatalog::CollectLangtext(const TDnArticle &a, QStringList &blockLines,
                                 QStringList &entryLines) const
{
    blockLines = GetTextLines(FTexts, a.LangtextKey);
    entryLines.clear();
    if (!a.DLines)
        return;
    const QList<TDnDEntry> entries = SortedByNo(*a.DLines);
    const qsizetype n = entries.size();
    qsizetype i = 0;
    while (i < n) {
        const TDnDEntry &e = entries[i];
        if (e.Kz == u'E') {
            QString v = e.Text;
            qsizetype j = i + 1;
            for (; j < n && entries[j].Kz == u'E' && entries[j].Key == e.Key; ++j) {
                QStringView w(entries[j].Text);
                if (v.endsWith(u'$') && w.startsWith(u'$'))
                    w = w.sliced(1);
                v += w;
            }
            QStringView vv(v);
            if (vv.startsWith(u'$'))
                vv = vv.sliced(1);
            QStringList values;
            for (QStringView part : vv.tokenize(u'$'))
                values.append(part.toString());
            QStringList block = GetTextLines(FEBlocks, e.Key);
            if (block.isEmpty())
                block = GetTextLines(FTexts, e.Key);
            entryLines.append(FillPlaceholders(block, values));
            i = j;
        } else if (e.Kz == u'T') {
            QStringList block = GetTextLines(FTexts, e.Key);
            if (block.isEmpty())
                block = FillPlaceholders(GetTextLines(FEBlocks, e.Key), {});
            entryLines.append(block);
            qsizetype j = i + 1;
            while (j < n && entries[j].Kz == u'T' && entries[j].Key == e.Key &&
                   entries[j].Text.isEmpty())
                ++j;
            if (!e.Text.isEmpty())
                entryLines.append(e.Text);
            i = j;
        } else {
            entryLines.append(e.Text);
            ++i;
        }
    }
}

QString TDnCatalog::JoinLines(QStringList &lines, bool &htmlCleaned) const
{
    QVarLengthArray<QStringView, 64> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.append(line);
    return CleanIfHtml(JoinLineViews(views.constData(), views.size()), htmlCleaned);
}

QString TDnCatalog::Langtext(TDnArticle &a)
{
    if (a.LangDone)
        return a.LangCache;
    bool cleaned = false;
    if (!a.DLines || a.DLines->isEmpty()) {
        // Most articles have just their block: join it straight from the store when it is in
        // line order, without building line lists.
        const auto it =
            a.LangtextKey.isEmpty() ? FTexts.constEnd() : FTexts.constFind(a.LangtextKey);
        if (it == FTexts.constEnd()) {
            a.LangCache.clear();
            a.LangDone = true;
            return a.LangCache;
        }
        const TDnLines &block = *it;
        if (std::is_sorted(block.cbegin(), block.cend(),
                           [](const TDnLine &x, const TDnLine &y) { return x.No < y.No; })) {
            QVarLengthArray<QStringView, 64> views;
            views.reserve(block.size());
            for (const TDnLine &line : block)
                views.append(line.Text);
            a.LangCache = CleanIfHtml(JoinLineViews(views.constData(), views.size()), cleaned);
            if (cleaned)
                ++CntHtml;
            a.LangDone = true;
            return a.LangCache;
        }
    }
    QStringList blockLines;
    QStringList entryLines;
    CollectLangtext(a, blockLines, entryLines);
    blockLines.append(entryLines);
    a.LangCache = JoinLines(blockLines, cleaned);
    if (cleaned)
        ++CntHtml;
    a.LangDone = true;
    return a.LangCache;
}

QString TDnCatalog::Gesamttext(const TDnArticle &a) const
{
    QStringList blockLines;
    QStringList entryLines;
    CollectLangtext(a, blockLines, entryLines);

    const QString &kz = a.Textkz;
    int textCase = -1;
    if (!kz.isEmpty() && kz[0] >= u'0' && kz[0] <= u'6')
        textCase = kz[0].unicode() - u'0';
    if (textCase < 0)
        textCase = (blockLines.isEmpty() && entryLines.isEmpty()) ? tcShort : tcShortAll;
    const bool noK2 = kz.size() >= 2 && kz[1] == u'1';

    QStringList lines;
    const auto addK1 = [&] {
        if (!a.Kurztext1.isEmpty())
            lines.append(a.Kurztext1);
    };
    const auto addK2 = [&] {
        if (!a.Kurztext2.isEmpty() && !noK2)
            lines.append(a.Kurztext2);
    };
    const auto addShort = [&] {
        if (!a.Kurztext1.isEmpty() && !a.Kurztext2.isEmpty() && !noK2) {
            lines.append(a.Kurztext());
        } else {
            addK1();
            addK2();
        }
    };

    switch (textCase) {
    case tcShort:
        addShort();
        break;
    case tcBlockOrK1:
        if (blockLines.isEmpty())
            addK1();
        else
            lines.append(blockLines);
        addK2();
        break;
    case tcK1EntryOrK2:
        addK1();
        if (entryLines.isEmpty())
            addK2();
        else
            lines.append(entryLines);
        break;
    case tcLongOrShort:
        if (blockLines.isEmpty() && entryLines.isEmpty()) {
            addShort();
        } else {
            lines.append(blockLines);
            lines.append(entryLines);
        }
        break;
    case tcShortBlock:
        addShort();
        lines.append(blockLines);
        break;
    case tcShortEntries:
        addShort();
        lines.append(entryLines);
        break;
    default:
        addShort();
        lines.append(blockLines);
        lines.append(entryLines);
        break;
    }

    bool cleaned = false;
    return JoinLines(lines, cleaned);
}
