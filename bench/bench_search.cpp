// Times the window's search and sort on a generated delivery: building the search texts and the
// long-text search texts, their memory, filter runs and sorts by a price and a text column.
//
//   bench_search [--articles N] [--dn4] [--dir FOLDER] [--runs N] [--threads N]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N or dn4-N in the source tree)
// when it is not there yet. Filter and sort times are the best of --runs runs (default 3);
// --threads limits the global thread pool.
#include "app/uDnSearch.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct TTime
{
    double Wall = 1e300;
    double Cpu = 0;
};

// The run with the shortest wall time of `runs`.
TTime Best(int runs, const std::function<void()> &work)
{
    TTime best;
    for (int i = 0; i < runs; ++i) {
        const double cpu = CpuSeconds();
        QElapsedTimer t;
        t.start();
        work();
        const double wall = Seconds(t);
        if (wall < best.Wall)
            best = {wall, CpuSeconds() - cpu};
    }
    return best;
}

void Row(const char *what, TTime time, const char *target, const QString &note = {})
{
    std::printf("%-30s %8.3f s %8.3f s  %-12s %s\n", what, time.Wall, time.Cpu, target,
                qPrintable(note));
}

void SizeRow(const char *what, double bytes, const char *target, const QString &note = {})
{
    std::printf("%-30s %8.0f B %10s  %-12s %s\n", what, bytes, "", target, qPrintable(note));
}

} // namespace

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    TBenchDelivery delivery;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (delivery.Take(argc, argv, i, true, false))
            continue;
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            QThreadPool::globalInstance()->setMaxThreadCount(std::max(1, std::atoi(argv[++i])));
        else {
            std::fprintf(
                stderr,
                "usage: %s [--articles N] [--dn4] [--dir FOLDER] [--runs N] [--threads N]\n",
                argv[0]);
            return 2;
        }
    }
    const QStringList files = delivery.Files();

    TDnCatalog cat;
    if (!LoadOrReport(cat, files))
        return 1;
    const double n = double(std::max<size_t>(1, cat.Articles.size()));

    double rss = CurrentRssMiB();
    TSearchTexts texts;
    const TTime build = Best(1, [&] { texts = BuildSearchTexts(cat); });
    const double buildRss = CurrentRssMiB() - rss;
    // The floor of any build: writing as many bytes of fresh memory, in blocks of one segment.
    const TTime floor = Best(1, [&] {
        const size_t block = size_t(texts.ByteSize()) / 64 + 1;
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 64; ++i) {
            blocks.emplace_back(new char[block]);
            std::memset(blocks.back().get(), i, block);
        }
    });
    qint64 chars = 0;
    for (qsizetype i = 0; i < texts.Count(); i += 100)
        chars += texts.Text(i).size();

    const QStringList words = SearchWords(u"Kugelhahn 20"_s);
    const QStringList rare = SearchWords(u"Schelle Q1099"_s);
    std::vector<TDnArticle *> view;
    const TTime filter = Best(runs, [&] { FilterArticles(cat, texts, words, view); });
    const size_t hits = view.size();
    const TTime filterRare = Best(runs, [&] { FilterArticles(cat, texts, rare, view); });
    const size_t rareHits = view.size();

    rss = CurrentRssMiB();
    TSearchTexts lang;
    const TTime langBuild = Best(1, [&] { lang = BuildLangSearchTexts(cat, texts); });
    const double langRss = CurrentRssMiB() - rss;
    // A second build answers the long texts from the caches: the share of the parallel part.
    TSearchTexts lang2;
    const TTime langCached = Best(1, [&] { lang2 = BuildLangSearchTexts(cat, texts); });
    qint64 langChars = 0;
    for (const auto &a : cat.Articles)
        langChars += a->LangCache.size();
    const TTime langFilter = Best(runs, [&] { FilterArticles(cat, lang, words, view); });
    const size_t langHits = view.size();

    std::vector<TDnArticle *> all;
    FilterArticles(cat, texts, {}, all);
    const auto sortTime = [&](TDnCol col, bool desc) {
        return Best(runs, [&] {
            view = all;
            SortArticles(cat, view, col, desc);
        });
    };

    std::printf("delivery   %s (%s)\n", qPrintable(files.value(0)),
                delivery.Format == dfDN4 ? "DATANORM 4" : "DATANORM 5");
    std::printf("articles   %zu, search text %.0f chars on average\n", cat.Articles.size(),
                texts.Count() ? double(chars) * 100.0 / double(texts.Count()) : 0.0);
    std::printf("threads    %d\n", QThreadPool::globalInstance()->maxThreadCount());
    std::printf("\n");
    std::printf("%-30s %10s %10s  %-12s %s\n", "step", "wall", "CPU", "target", "note");
    Row("BuildSearchTexts", build, "<= 1 s");
    Row("  fresh memory of that size", floor, "", u"the floor on this machine"_s);
    SizeRow("  search texts per article", double(texts.ByteSize()) / n, "",
            u"resident set grew by %1 B per article"_s.arg(buildRss * 1048576.0 / n, 0, 'f', 0));
    SizeRow("  + view per article", double(texts.ByteSize()) / n + double(sizeof(TDnArticle *)),
            "<= 400 B", u"and the model"_s);
    Row("filter \"Kugelhahn 20\"", filter, "<= 0.150 s", u"%1 hits"_s.arg(hits));
    Row("filter \"Schelle Q1099\"", filterRare, "", u"%1 hits"_s.arg(rareHits));
    Row("BuildLangSearchTexts", langBuild, "", u"long texts assembled on the way"_s);
    Row("  again, long texts cached", langCached, "");
    // The long texts' own size: the catalog's cached QStrings, two bytes per character.
    SizeRow("  long-text part per article", double(lang.ByteSize() - texts.ByteSize()) / n,
            qPrintable(u"<= %1 B"_s.arg(double(langChars) * 2 / n, 0, 'f', 0)),
            u"long texts %1 chars per article; resident set grew by %2 B (caches included)"_s
                .arg(double(langChars) / n, 0, 'f', 0)
                .arg(langRss * 1048576.0 / n, 0, 'f', 0));
    Row("filter with long texts", langFilter, "<= 0.400 s", u"%1 hits"_s.arg(langHits));
    Row("sort Listenpreis asc", sortTime(dcListenpreis, false), "<= 0.600 s");
    Row("sort Listenpreis desc", sortTime(dcListenpreis, true), "<= 0.600 s");
    Row("sort Kurztext asc", sortTime(dcKurztext, false), "<= 1.2 s");
    Row("sort Rabatt asc", sortTime(dcRabatt, false), "");
    Row("sort ArtNr desc", sortTime(dcArtNr, true), "");
    Row("sort Hersteller asc", sortTime(dcHersteller, false), "");
    Row("sort Langtext asc", sortTime(dcLangtext, false), "", u"long texts cached"_s);
    return lang2.Count() == lang.Count() ? 0 : 1;
}
