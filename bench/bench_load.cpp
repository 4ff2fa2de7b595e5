// Times TDnCatalog::LoadFiles on a generated delivery: wall time, records per second, peak memory
// and the memory the loaded catalog keeps per article.
//
//   bench_load [--articles N] [--dn4] [--dir FOLDER] [--regenerate]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N or dn4-N in the source tree)
// when it is not there yet.
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    TBenchDelivery delivery;
    if (!delivery.Parse(argc, argv, true, true))
        return 2;
    const QStringList files = delivery.Files();
    qint64 bytes = 0;
    for (const QString &f : files)
        bytes += QFileInfo(f).size();

    const double rssBefore = CurrentRssMiB();
    int progressCalls = 0;
    QElapsedTimer t;
    t.start();
    TDnCatalog cat;
    if (!LoadOrReport(cat, files, [&](int, const QString &) { ++progressCalls; }))
        return 1;
    const double secs = Seconds(t);
    qint64 records = 0;
    for (const TDnSourceInfo &s : std::as_const(cat.Sources))
        records += s.Records;
    const double rssAfter = CurrentRssMiB();
    const double perArticle = cat.Articles.empty() ? 0
                                                   : (rssAfter - rssBefore) * 1024.0 * 1024.0 /
                                                         double(cat.Articles.size());

    std::printf("delivery        %s (%s, %.1f MB)\n", qPrintable(files.value(0)),
                delivery.Format == dfDN4 ? "DATANORM 4" : "DATANORM 5", double(bytes) / 1e6);
    std::printf("articles        %zu\n", cat.Articles.size());
    std::printf("records         %lld\n", static_cast<long long>(records));
    std::printf("LoadFiles       %.3f s wall\n", secs);
    std::printf("records/s       %.0f\n", double(records) / secs);
    std::printf("MB/s            %.0f\n", double(bytes) / 1e6 / secs);
    std::printf("progress calls  %d\n", progressCalls);
    std::printf("peak RSS        %.0f MiB\n", PeakRssMiB());
    std::printf("RSS after load  %.0f MiB (%.0f bytes per article)\n", rssAfter, perArticle);
    std::printf("log lines       %lld\n", static_cast<long long>(cat.Log.size()));
    for (qsizetype i = 0; i < cat.Log.size() && i < 8; ++i)
        std::printf("  %s\n", qPrintable(cat.Log[i]));
    return 0;
}
