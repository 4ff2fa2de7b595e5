// Times the column scan and both export writers on a generated delivery, and compares the XLSX
// file with what `zip -6` makes of the same XML parts.
//
//   bench_export [--articles N] [--dir FOLDER] [--keep]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N in the source tree) when it is
// not there yet; the exported files go to a temporary folder (kept with --keep).
#include "bench/DnGen.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

double Seconds(QElapsedTimer &t)
{
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

// Processor time of all threads, which a busy machine does not inflate the way it does wall time.
double CpuSeconds()
{
    static std::clock_t last = std::clock();
    const std::clock_t now = std::clock();
    const double s = double(now - last) / CLOCKS_PER_SEC;
    last = now;
    return s;
}

double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    int articles = 1000000;
    QString dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--articles") && i + 1 < argc)
            articles = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            dir = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else {
            std::fprintf(stderr, "usage: %s [--articles N] [--dir FOLDER] [--keep]\n", argv[0]);
            return 2;
        }
    }
    QStringList files = BenchDelivery(dir, articles, dfDN5);
    QElapsedTimer t;
    t.start();

    try {
        TDnCatalog cat;
        t.restart();
        cat.LoadFiles(files);
        CpuSeconds();
        std::printf("load:            %.2f s, %zu articles\n", Seconds(t), cat.Articles.size());

        const TDnCols withData = ColumnsWithData(cat);
        std::printf("ColumnsWithData: %.3f s (%d columns)\n", Seconds(t), withData.Count());
        CpuSeconds();

        std::vector<TDnArticle *> list;
        list.reserve(cat.Articles.size());
        for (auto &a : cat.Articles)
            list.push_back(a.get());
        TCsvOptions o = TCsvOptions::Default();
        for (int i = 0; i < DnColCount; ++i)
            if (DefaultGridCols.Has(TDnCol(i)))
                o.Cols.push_back(TDnCol(i));

        QTemporaryDir out;
        out.setAutoRemove(!keep);
        const QString csvPath = out.filePath(u"export.csv"_s);
        const QString xlsxPath = out.filePath(u"export.xlsx"_s);

        o.FileFormat = efCsv;
        t.restart();
        ExportArticles(cat, list, csvPath, o);
        std::printf("CSV export:      %.2f s (cpu %.2f s), %.1f MiB\n", Seconds(t), CpuSeconds(),
                    MiB(QFileInfo(csvPath).size()));

        o.FileFormat = efXlsx;
        t.restart();
        ExportArticles(cat, list, xlsxPath, o);
        const qint64 xlsxSize = QFileInfo(xlsxPath).size();
        std::printf("XLSX export:     %.2f s (cpu %.2f s), %.1f MiB\n", Seconds(t), CpuSeconds(),
                    MiB(xlsxSize));

        // The same parts, unpacked from the workbook, through the zip tool at level 6.
        const QString partsDir = out.filePath(u"parts"_s);
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-q"_s, u"-o"_s, xlsxPath, u"-d"_s, partsDir});
        if (!unzip.waitForFinished(600000) || unzip.exitCode() != 0)
            throw EDnError(u"unzip failed"_s);
        QStringList names;
        QDirIterator it(partsDir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(partsDir).relativeFilePath(it.next());
        QProcess zip;
        zip.setWorkingDirectory(partsDir);
        t.restart();
        zip.start(u"zip"_s,
                  QStringList{u"-6"_s, u"-q"_s, u"-X"_s, u"-nw"_s, u"../ref.zip"_s} + names);
        if (!zip.waitForFinished(600000) || zip.exitCode() != 0) {
            std::printf("zip -6: not available\n");
        } else {
            const qint64 refSize = QFileInfo(out.filePath(u"ref.zip"_s)).size();
            std::printf("zip -6:          %.2f s, %.1f MiB; ours / zip = %.3f\n", Seconds(t),
                        MiB(refSize), double(xlsxSize) / double(refSize));
        }
        if (keep)
            std::printf("files kept in %s\n", qPrintable(out.path()));
    } catch (const EDnError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
