// Times TDnCatalog::LoadFiles on a generated delivery: wall time, records per second, peak memory
// and the memory the loaded catalog keeps per article.
//
//   bench_load [--articles N] [--dn4] [--dir FOLDER] [--regenerate]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N or dn4-N in the source tree)
// when it is not there yet.
#include "bench/DnGen.h"
#include "bench/BenchClock.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    int articles = 1000000;
    TDnFormat format = dfDN5;
    QString dir;
    bool regenerate = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--articles") && i + 1 < argc)
            articles = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dn4"))
            format = dfDN4;
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            dir = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--regenerate"))
            regenerate = true;
        else {
            std::fprintf(stderr, "usage: %s [--articles N] [--dn4] [--dir FOLDER] [--regenerate]\n",
                         argv[0]);
            return 2;
        }
    }
    const QStringList files = BenchDelivery(dir, articles, format, regenerate);
    qint64 bytes = 0;
    for (const QString &f : files)
        bytes += QFileInfo(f).size();

    const double rssBefore = CurrentRssMiB();
    int progressCalls = 0;
    QElapsedTimer t;
    t.start();
    TDnCatalog cat;
    try {
        cat.LoadFiles(files, [&](int, const QString &) { ++progressCalls; });
    } catch (const EDnError &e) {
        std::fprintf(stderr, "load failed: %s\n", e.what());
        return 1;
    }
    const double secs = double(t.nsecsElapsed()) / 1e9;
    qint64 records = 0;
    for (const TDnSourceInfo &s : std::as_const(cat.Sources))
        records += s.Records;
    const double rssAfter = CurrentRssMiB();
    const double perArticle = cat.Articles.empty() ? 0
                                                   : (rssAfter - rssBefore) * 1024.0 * 1024.0 /
                                                         double(cat.Articles.size());

    std::printf("delivery        %s (%s, %.1f MB)\n", qPrintable(dir),
                format == dfDN4 ? "DATANORM 4" : "DATANORM 5", double(bytes) / 1e6);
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
