// Times the column scan and both export writers on a generated delivery, and compares the XLSX
// file with what `zip -6` makes of the same XML parts.
//
//   bench_export [--articles N] [--dir FOLDER] [--keep]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N in the source tree) when it is
// not there yet; the exported files go to a temporary folder (kept with --keep).
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    TBenchDelivery delivery;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (delivery.Take(argc, argv, i, false, false))
            continue;
        if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else {
            std::fprintf(stderr, "usage: %s [--articles N] [--dir FOLDER] [--keep]\n", argv[0]);
            return 2;
        }
    }
    const QStringList files = delivery.Files();
    QElapsedTimer t;

    try {
        TDnCatalog cat;
        t.start();
        cat.LoadFiles(files);
        std::printf("load:            %.2f s, %zu articles\n", Seconds(t), cat.Articles.size());

        t.restart();
        const TDnCols withData = ColumnsWithData(cat);
        std::printf("ColumnsWithData: %.3f s (%d columns)\n", Seconds(t), withData.Count());

        const std::vector<TDnArticle *> list = ArticleList(cat);
        TCsvOptions o = DefaultColumnOptions();

        QTemporaryDir out;
        out.setAutoRemove(!keep);
        const QString csvPath = out.filePath(u"export.csv"_s);
        const QString xlsxPath = out.filePath(u"export.xlsx"_s);

        o.FileFormat = efCsv;
        double cpu = CpuSeconds();
        t.restart();
        ExportArticles(cat, list, csvPath, o);
        std::printf("CSV export:      %.2f s (cpu %.2f s), %.1f MiB\n", Seconds(t),
                    CpuSeconds() - cpu, MiB(QFileInfo(csvPath).size()));

        o.FileFormat = efXlsx;
        cpu = CpuSeconds();
        t.restart();
        ExportArticles(cat, list, xlsxPath, o);
        const qint64 xlsxSize = QFileInfo(xlsxPath).size();
        std::printf("XLSX export:     %.2f s (cpu %.2f s), %.1f MiB\n", Seconds(t),
                    CpuSeconds() - cpu, MiB(xlsxSize));

        // The same parts, unpacked from the workbook, through the zip tool at level 6.
        const QString partsDir = out.filePath(u"parts"_s);
        const QStringList names = UnpackWorkbook(xlsxPath, partsDir);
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
