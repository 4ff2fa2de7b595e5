// The tests' way into the catalog's private reading steps and tables.
#pragma once

#include "catalog/DatanormModel.h"

#include <QStringList>

// Static forwarders to private catalog members. Each call acts on the catalog passed in, so tests
// can run single reading steps and inspect or preload the internal tables.
struct TDnCatalogTestAccess
{
    // Reading steps.
    static void Read(TDnCatalog &c, const QString &name, const QByteArray &data,
                     const TDnProgress &p = {}, int from = 0, int to = 100)
    {
        // from and to are passed on with the progress callback; by default the source reports over
        // the whole range 0 to 100.
        c.ReadSource(name, data, p, from, to);
    }
    static void Record(TDnCatalog &c, TDnFormat f, const QString &line, TDnSourceInfo &info)
    {
        c.ParseRecord(f, line, info);
    }
    static void Parse(TDnCatalog &c, TDnFormat f, const QStringList &lines, TDnSourceInfo &info)
    {
        // Lines are parsed in order into the same info, so what one record sets is visible to the
        // next, as in a real file.
        for (const QString &l : lines)
            c.ParseRecord(f, l, info);
    }
    static void Vorlauf(TDnCatalog &c, const QString &line, TDnSourceInfo &info)
    {
        c.ParseVorlauf(line, info);
    }
    static void SetPrice(TDnCatalog &c, TDnArticle *a, const QString &kind, const QString &price)
    {
        c.SetPrice(a, kind, price);
    }
    static QString Intern(TDnCatalog &c, QStringView v) { return c.Intern(v); }
    static QStringList GetTextLines(const TDnCatalog &c, const TDnTextStore &store,
                                    const QString &key)
    {
        return c.GetTextLines(store, key);
    }

    // Tables.
    static TDnArticle *Find(const TDnCatalog &c, const QString &nr)
    {
        // Returns nullptr for a number that is not in the index.
        return c.FIndex.value(nr, nullptr);
    }
    static QStringList IndexKeys(const TDnCatalog &c)
    {
        // Sorted, because the order of hash keys is not stable between runs.
        QStringList keys = c.FIndex.keys();
        keys.sort();
        return keys;
    }
    // Each table has a mutable overload for preloading fixtures and a const one for checks.
    static TDnTextStore &Texts(TDnCatalog &c) { return c.FTexts; }
    static const TDnTextStore &Texts(const TDnCatalog &c) { return c.FTexts; }
    static TDnTextStore &EBlocks(TDnCatalog &c) { return c.FEBlocks; }
    static const TDnTextStore &EBlocks(const TDnCatalog &c) { return c.FEBlocks; }
    static QHash<QString, QString> &HWG(TDnCatalog &c) { return c.FHWG; }
    static const QHash<QString, QString> &HWG(const TDnCatalog &c) { return c.FHWG; }
    static QHash<QString, QString> &WG(TDnCatalog &c) { return c.FWG; }
    static const QHash<QString, QString> &WG(const TDnCatalog &c) { return c.FWG; }
    static QHash<QString, TDnRabatt> &Rabatt(TDnCatalog &c) { return c.FRabatt; }
    static const QHash<QString, TDnRabatt> &Rabatt(const TDnCatalog &c) { return c.FRabatt; }
    static QHash<QString, QString> &Bilder(TDnCatalog &c) { return c.FBilder; }
    static const QHash<QString, QString> &Bilder(const TDnCatalog &c) { return c.FBilder; }
    static const QMap<QChar, int> &Unknown(const TDnCatalog &c) { return c.FUnknown; }
};
