// Options, loading and export set-up shared by the benchmark programs; the all-articles list
// comes from the tests' export fixture.
#pragma once

#include "bench/DnGen.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"
#include "tests/ExportFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The generated delivery a benchmark runs on, from --articles N, --dir FOLDER and, where the
// program offers them, --dn4 and --regenerate.
struct TBenchDelivery
{
    int Articles = 1000000;
    TDnFormat Format = dfDN5;
    QString Dir;
    bool Regenerate = false;

    // Takes argv[i] (and its value) when it is one of these options; false when it is not.
    bool Take(int argc, char **argv, int &i, bool dn4, bool regenerate)
    {
        if (!std::strcmp(argv[i], "--articles") && i + 1 < argc)
            Articles = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            Dir = QString::fromLocal8Bit(argv[++i]);
        else if (dn4 && !std::strcmp(argv[i], "--dn4"))
            Format = dfDN4;
        else if (regenerate && !std::strcmp(argv[i], "--regenerate"))
            Regenerate = true;
        else
            return false;
        return true;
    }

    // Reads a command line of these options only; false, with the usage on standard error, for
    // anything else.
    bool Parse(int argc, char **argv, bool dn4, bool regenerate)
    {
        for (int i = 1; i < argc; ++i)
            if (!Take(argc, argv, i, dn4, regenerate)) {
                std::fprintf(stderr, "usage: %s [--articles N]%s [--dir FOLDER]%s\n", argv[0],
                             dn4 ? " [--dn4]" : "", regenerate ? " [--regenerate]" : "");
                return false;
            }
        return true;
    }

    // The delivery's files, generated when needed.
    QStringList Files() const { return BenchDelivery(Dir, Articles, Format, Regenerate); }
};

// Loads the files into `cat`; false, with the reason on standard error, when that fails.
inline bool LoadOrReport(TDnCatalog &cat, const QStringList &files,
                         const TDnProgress &progress = {})
{
    try {
        cat.LoadFiles(files, progress);
        return true;
    } catch (const EDnError &e) {
        std::fprintf(stderr, "load failed: %s\n", e.what());
        return false;
    }
}

// The files under `dir`, relative to it: the names to hand to zip.
inline QStringList FilesUnder(const QString &dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    return names;
}

// The XML parts of an exported workbook, unpacked into `dir` with unzip, for zip -6 to compress
// as a reference; returns their names. Throws EDnError when unzip fails.
inline QStringList UnpackWorkbook(const QString &xlsx, const QString &dir)
{
    using namespace Qt::Literals::StringLiterals;
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-q"_s, u"-o"_s, xlsx, u"-d"_s, dir});
    if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
        throw EDnError(u"unzip failed"_s);
    return FilesUnder(dir);
}

// The export's default options with the grid's default columns.
inline TCsvOptions DefaultColumnOptions()
{
    TCsvOptions o = TCsvOptions::Default();
    for (int i = 0; i < DnColCount; ++i)
        if (DefaultGridCols.Has(TDnCol(i)))
            o.Cols.push_back(TDnCol(i));
    return o;
}
