// Shared by the fuzz targets.
#pragma once

#include "catalog/DatanormModel.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// One folder per process for the files a target writes; removed at exit.
inline const QString &FuzzTempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quelvo-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    static const QString path = dir.path();
    return path;
}

// Asks a loaded catalog for everything that depends on what was read.
inline void QueryEverything(TDnCatalog &c)
{
    for (const auto &a : c.Articles) {
        c.Langtext(*a);
        c.Gesamttext(*a);
        double price = 0;
        c.Einkaufspreis(*a, price);
        c.Rabatte(*a);
        c.HWGText(*a);
        c.WGText(*a);
        c.BildName(*a);
        c.Einheit(*a);
    }
    c.FormatName();
    c.CountWG();
    c.CountRabatt();
}
