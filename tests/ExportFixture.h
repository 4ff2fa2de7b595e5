// Small catalogs built directly in memory for the column, cell-value and writer tests.
#pragma once

#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <vector>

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

// An existing file where an export is about to write; false when it cannot be written.
inline bool WriteOldFile(const QString &path, const QByteArray &data)
{
    QFile old(path);
    return old.open(QIODevice::WriteOnly) && old.write(data) == data.size();
}

inline std::vector<TDnCol> AllColumns()
{
    std::vector<TDnCol> cols;
    for (int i = 0; i < DnColCount; ++i)
        cols.push_back(TDnCol(i));
    return cols;
}

// A DATANORM 5 catalog whose articles cover the value rules.
//  0 "4711": everything filled, own discounts 10 % and 5 %, PE 100
//  1 "0815": list price present but not flagged, group discount (factor), unknown image key
//  2 "A3":   list price 19.99 with 15 % off, PE 10
//  3 "A4":   list price 100, 10 % off then 5 % surcharge, PE 1
//  4 "A5":   an unknown discount kind before a surcharge
//  5 "A6":   10 %, an unknown kind, factor 0.5
//  6 "LEER": nothing but its number
inline void BuildSampleCatalog(TDnCatalog &cat)
{
    using namespace Qt::Literals::StringLiterals;
    cat.Format = dfDN5;
    TDnCatalogTestAccess::Rabatt(cat).insert(u"R1"_s,
                                             TDnRabatt{1, 12.5, u"Installationsmaterial"_s});
    TDnCatalogTestAccess::Rabatt(cat).insert(u"RF"_s, TDnRabatt{2, 0.85, u"Faktor"_s});
    TDnCatalogTestAccess::HWG(cat).insert(u"10"_s, u"Sanitär"_s);
    TDnCatalogTestAccess::WG(cat).insert(u"10|20"_s, u"Rohre"_s);
    TDnCatalogTestAccess::WG(cat).insert(u"|20"_s, u"Rohre allgemein"_s);
    TDnCatalogTestAccess::WG(cat).insert(u"|30"_s, u"Fittings"_s);
    TDnCatalogTestAccess::Bilder(cat).insert(u"B1"_s, u"rohr.jpg"_s);

    TDnArticle &a = AddArticle(cat, u"4711"_s);
    a.Kurztext1 = u"Kupferrohr"_s;
    a.Kurztext2 = u"15 mm"_s;
    a.ME = u"MTR"_s;
    a.PE = 100;
    a.Listenpreis = 1234.5;
    a.HasListe = true;
    a.Nettopreis = 999.99;
    a.HasNetto = true;
    a.LastPK = 2;
    a.UVP = 1500;
    a.HasUVP = true;
    a.PreisHinweis = u"Werkspreis"_s;
    a.ArtRabatt = {TDnRabatt{1, 10, {}}, TDnRabatt{1, 5, {}}};
    a.RabGr = u"R1"_s;
    a.HWG = u"10"_s;
    a.WG = u"20"_s;
    SetLangtext(cat, a, u"L1"_s, {u"Kup-"_s, u"ferrohr  hart"_s, u""_s, u"nach EN 1057"_s});
    a.Matchcode = u"KUPFER"_s;
    a.AltKurz = u"AK"_s;
    a.AltArtNr = u"ALT-1"_s;
    a.Katalogseite = u"S. 12"_s;
    a.EAN = u"4012345678901"_s;
    a.Anbindung = u"ANB"_s;
    a.Kostenart = u"K7"_s;
    a.VPE = u"25"_s;
    a.Lager = u"Lagerartikel"_s;
    a.RefKurz = u"RK"_s;
    a.Hersteller = u"Hersteller & Söhne"_s;
    a.HerstArtNr = u"H-4711"_s;
    a.HerstTyp = u"Typ X"_s;
    a.RefArtNr = u"REF-1"_s;
    a.BildKey = u"B1"_s;
    a.Textkz = u"0"_s; // short text only: the combined text is the joined short text

    TDnArticle &b = AddArticle(cat, u"0815"_s);
    b.Kurztext1 = u"Muffe"_s;
    b.ME = u"Stk."_s;
    b.Listenpreis = 42;
    b.RabGr = u"RF"_s;
    b.WG = u"30"_s;
    b.BildKey = u"B9"_s;

    TDnArticle &c = AddArticle(cat, u"A3"_s);
    c.PE = 10;
    c.Listenpreis = 19.99;
    c.HasListe = true;
    c.LastPK = 1;
    c.ArtRabatt = {TDnRabatt{1, 15, {}}};

    TDnArticle &d = AddArticle(cat, u"A4"_s);
    d.Listenpreis = 100;
    d.HasListe = true;
    d.LastPK = 1;
    d.ArtRabatt = {TDnRabatt{1, 10, {}}, TDnRabatt{3, 5, {}}};

    TDnArticle &e = AddArticle(cat, u"A5"_s);
    e.ArtRabatt = {TDnRabatt{9, 7, {}}, TDnRabatt{3, 3, {}}};

    TDnArticle &f = AddArticle(cat, u"A6"_s);
    f.ArtRabatt = {TDnRabatt{1, 10, {}}, TDnRabatt{9, 1, {}}, TDnRabatt{2, 0.5, {}}};

    AddArticle(cat, u"LEER"_s);
}
