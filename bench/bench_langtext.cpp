// Times the long-text queries on a generated delivery: every article's long text assembled once,
// then answered from the cache, then every article's combined text; plus the HTML cleanup alone.
//
//   bench_langtext [--articles N] [--dn4] [--dir FOLDER]
//
// The delivery is generated into FOLDER (default: bench-data/dn5-N or dn4-N in the source tree)
// when it is not there yet.
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DnHeap.h"
#include "catalog/DatanormModel.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    TBenchDelivery delivery;
    if (!delivery.Parse(argc, argv, true, false))
        return 2;
    const QStringList files = delivery.Files();

    TDnCatalog cat;
    if (!LoadOrReport(cat, files))
        return 1;

    QElapsedTimer t;
    qint64 chars = 0;
    qint64 withText = 0;
    double cpu = CpuSeconds();
    t.start();
    for (const auto &a : cat.Articles) {
        const QString s = cat.Langtext(*a);
        chars += s.size();
        withText += s.isEmpty() ? 0 : 1;
    }
    const double first = Seconds(t);
    const double firstCpu = CpuSeconds() - cpu;

    t.restart();
    qint64 cachedChars = 0;
    for (const auto &a : cat.Articles)
        cachedChars += cat.Langtext(*a).size();
    const double cached = Seconds(t);

    cpu = CpuSeconds();
    t.restart();
    qint64 combinedChars = 0;
    for (const auto &a : cat.Articles)
        combinedChars += cat.Gesamttext(*a).size();
    const double combined = Seconds(t);
    const double combinedCpu = CpuSeconds() - cpu;

    // The regex path: a typical marked-up long text, cleaned over and over.
    const QString html =
        u"<p><b>Pressfitting</b> aus Rotguss</p><ul><li>für Trinkwasser</li><li>DN 15 "
        u"kleiner 16 bar</li></ul><table><tr><td>Länge</td><td>120&nbsp;mm</td></tr></table>"_s;
    constexpr int htmlRuns = 100000;
    t.restart();
    qint64 htmlChars = 0;
    for (int i = 0; i < htmlRuns; ++i)
        if (HasHtml(html))
            htmlChars += HtmlToText(html).size();
    const double cleanup = Seconds(t);

    std::printf("delivery        %s (%s)\n", qPrintable(files.value(0)),
                delivery.Format == dfDN4 ? "DATANORM 4" : "DATANORM 5");
    std::printf("articles        %zu (%lld with long text, %lld chars)\n", cat.Articles.size(),
                static_cast<long long>(withText), static_cast<long long>(chars));
    std::printf("Langtext first  %.3f s wall, %.3f s CPU\n", first, firstCpu);
    std::printf("Langtext cached %.3f s (%lld chars)\n", cached,
                static_cast<long long>(cachedChars));
    std::printf("Gesamttext      %.3f s wall, %.3f s CPU (%lld chars)\n", combined, combinedCpu,
                static_cast<long long>(combinedChars));
    std::printf("HTML cleanup    %.3f s for %d texts of %lld chars (%.1f us each)\n", cleanup,
                htmlRuns, static_cast<long long>(html.size()), cleanup * 1e6 / htmlRuns);
    std::printf("CntHtml         %d\n", cat.CntHtml);
    return htmlChars > 0 ? 0 : 1;
}
