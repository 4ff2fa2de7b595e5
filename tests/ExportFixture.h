// Small catalogs built directly in memory for the column, cell-value and writer tests.
#pragma once

#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <memory>
#include <vector>

struct TDnCatalogTestAccess
{
    static QHash<QString, QString> &HWG(TDnCatalog &c) { return c.FHWG; }
    static QHash<QString, QString> &WG(TDnCatalog &c) { return c.FWG; }
    static QHash<QString, TDnRabatt> &Rabatt(TDnCatalog &c) { return c.FRabatt; }
    static QHash<QString, QString> &Bilder(TDnCatalog &c) { return c.FBilder; }
    static TDnTextStore &Texts(TDnCatalog &c) { return c.FTexts; }
};

inline TDnArticle &AddArticle(TDnCatalog &cat, const QString &artNr)
{
    cat.Articles.push_back(std::make_unique<TDnArticle>(artNr));
    return *cat.Articles.back();
}

inline std::vector<TDnArticle *> ArticleList(TDnCatalog &cat)
{
    std::vector<TDnArticle *> list;
    for (auto &a : cat.Articles)
        list.push_back(a.get());
    return list;
}

inline void SetLangtext(TDnCatalog &cat, TDnArticle &a, const QString &key,
                        const QStringList &lines)
{
    a.LangtextKey = key;
    TDnLines block;
    int no = 1;
    for (const QString &line : lines)
        block.append(TDnLine{no++, line});
    TDnCatalogTestAccess::Texts(cat).insert(key, block);
}

inline std::vector<TDnCol> AllColumns()
{
    std::vector<TDnCol> cols;
    for (int i = 0; i < DnColCount; ++i)
        cols.push_back(TDnCol(i));
    return cols;
}
