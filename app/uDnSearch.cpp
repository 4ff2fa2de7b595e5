#include "app/uDnSearch.h"

// Placeholder bodies; the real search and sort replace them.

struct TSearchTexts::TStore
{
};

qsizetype TSearchTexts::Count() const { return 0; }
void TSearchTexts::Clear() { FStore.reset(); }
QString TSearchTexts::Text(qsizetype) const { return {}; }
bool TSearchTexts::ContainsAll(qsizetype, const QStringList &) const { return true; }
void TSearchTexts::Append(QStringView) {}

QString BuildSearchText(const TDnCatalog &, const TDnArticle &) { return {}; }
TSearchTexts BuildSearchTexts(const TDnCatalog &) { return {}; }
TSearchTexts BuildLangSearchTexts(TDnCatalog &, const TSearchTexts &base) { return base; }
QStringList SearchWords(const QString &) { return {}; }
void FilterArticles(const TDnCatalog &cat, const TSearchTexts &, const QStringList &,
                    std::vector<TDnArticle *> &view)
{
    view.clear();
    for (const auto &a : cat.Articles)
        view.push_back(a.get());
}
int CompareKeys(const TKey &L, const TKey &R, bool, bool) { return L.Idx - R.Idx; }
void SortArticles(TDnCatalog &, std::vector<TDnArticle *> &, TDnCol, bool) {}
