// Search texts, the search filter and the sort of the article view: plain functions, so they
// are tested and measured without a window.
#pragma once

#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The search texts of all articles of one catalog, at the index of the article in Articles.
// Stored compactly (one byte per character for Latin-1 texts, UTF-16 only for the few others)
// rather than one QString each. Copies share the texts.
class TSearchTexts
{
public:
    qsizetype Count() const;
    bool IsEmpty() const { return Count() == 0; }
    void Clear();
    // The text of article i, as BuildSearchText gave it; empty when i is out of range.
    QString Text(qsizetype i) const;
    // Whether every word occurs in text i (words already lower-cased).
    bool ContainsAll(qsizetype i, const QStringList &words) const;
    // Memory held for the texts, in bytes (shared parts included).
    qsizetype ByteSize() const;

    // Adds the next text (texts are added in article order).
    void Append(QStringView text);

    struct TStore;

private:
    friend class TSearchTextsAccess;
    friend TSearchTexts BuildSearchTexts(const TDnCatalog &cat);
    friend TSearchTexts BuildLangSearchTexts(TDnCatalog &cat, const TSearchTexts &base);
    friend void FilterArticles(const TDnCatalog &cat, const TSearchTexts &texts,
                               const QStringList &words, std::vector<TDnArticle *> &view);
    TStore &Mutable();
    std::shared_ptr<const TStore> FStore;
};

// The search text of one article: twelve fields joined by U+0001, ASCII letters lower-cased.
QString BuildSearchText(const TDnCatalog &cat, const TDnArticle &a);
// BuildSearchText for every article, on all cores. Runs on the load task, before the catalog is
// handed over; only reads the catalog.
TSearchTexts BuildSearchTexts(const TDnCatalog &cat);
// The base texts with the lower-cased long text of each article added (text i = base text i,
// U+0001, long text i). Main thread only: the long-text cache of the catalog is filled on the
// way. The base part is shared, not copied.
TSearchTexts BuildLangSearchTexts(TDnCatalog &cat, const TSearchTexts &base);

// The words of the search box: trimmed, ASCII lower-cased, split at blanks, empty parts dropped.
QStringList SearchWords(const QString &text);
// The articles, in catalog order, whose text holds every word (all of them without words).
void FilterArticles(const TDnCatalog &cat, const TSearchTexts &texts, const QStringList &words,
                    std::vector<TDnArticle *> &view);

// The sort key of one view item.
struct TKey
{
    QString S;
    double N = 0;
    bool HasN = false;
    TDnArticle *A = nullptr;
    int Idx = 0;
};
// Negative when L goes first; never 0 for two different items.
int CompareKeys(const TKey &L, const TKey &R, bool Desc, bool Num);
// The key of one cell: the text for text columns, the number (when the text is one) for
// NumericCols. Exposed for the tests; SortArticles reads the same cell texts and numbers into
// compact keys of its own and orders them as CompareKeys does.
TKey SortKey(TDnCatalog &cat, TDnArticle &a, TDnCol col);
// Sorts the view by one column; keys are computed once per item.
void SortArticles(TDnCatalog &cat, std::vector<TDnArticle *> &view, TDnCol col, bool desc);
