// One table of the catalog's and the export's speed beside the machine's own limits, measured on
// the same files in the same run: reading the files (cat), decoding CP850 (iconv), touching as
// much fresh memory as the catalog keeps (bench_touch) and zip -6 of the XML parts the XLSX
// writer compresses (unpacked from its workbook). Every timing is the best of --runs; each step
// runs in a child process of its own, so the load's peak memory is the load's alone.
//
//   bench_table [--articles N[,N…]] [--runs R] [--data FOLDER]
//
// Deliveries are generated once into FOLDER/dn5-N (default: bench-data in the build tree).
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnHeap.h"
#include "export/DnExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The child: loads the delivery and runs every step once, printing "key value" lines. With a
// parts folder it also writes the XLSX writer's XML parts there (for the zip -6 limit).
int RunSteps(const QStringList &files, const QString &partsDir)
{
    const qint64 before = ResidentBytes();
    // Processor time of this process alone; the child's output is parsed by Measure, which keeps
    // the lowest value of every key over its runs.
    const double cpu = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    TDnCatalog cat;
    cat.LoadFiles(files);
    std::printf("load %.6f\n", Seconds(t));
    std::printf("load.cpu %.6f\n", CpuSeconds(RUSAGE_SELF) - cpu);
    // Printed before the long texts and exports run, and the child does nothing before the load,
    // so this peak is the load's own.
    std::printf("peak %lld\n", static_cast<long long>(PeakResidentBytes()));
    // Growth of the resident set over the load: what the catalog keeps. Measure sizes
    // bench_touch's allocation from this value.
    std::printf("kept %lld\n", static_cast<long long>(ResidentBytes() - before));
    std::printf("articles %zu\n", cat.Articles.size());

    t.restart();
    qint64 chars = 0;
    // The character sum only feeds the exit status at the end; the timing is for assembling every
    // article's long text once.
    for (const auto &a : cat.Articles)
        chars += cat.Langtext(*a).size();
    std::printf("langtext %.6f\n", Seconds(t));

    t.restart();
    const TDnCols withData = ColumnsWithData(cat);
    std::printf("columns %.6f\n", Seconds(t));

    const std::vector<TDnArticle *> list = ArticleList(cat);
    TCsvOptions o = DefaultColumnOptions();

    // The exports go to a folder that is removed when RunSteps returns, so the workbook must be
    // unpacked before then.
    QTemporaryDir out;
    o.FileFormat = efCsv;
    t.restart();
    ExportArticles(cat, list, out.filePath(u"export.csv"_s), o);
    std::printf("csv %.6f\n", Seconds(t));
    o.FileFormat = efXlsx;
    t.restart();
    ExportArticles(cat, list, out.filePath(u"export.xlsx"_s), o);
    std::printf("xlsx %.6f\n", Seconds(t));
    // Compared with zipbytes in the table's XLSX size row.
    std::printf("xlsxbytes %lld\n",
                static_cast<long long>(QFileInfo(out.filePath(u"export.xlsx"_s)).size()));

    // Only the first of Measure's runs passes a parts folder, so the XML parts are unpacked once
    // per delivery size.
    if (!partsDir.isEmpty())
        UnpackWorkbook(out.filePath(u"export.xlsx"_s), partsDir);
    std::fflush(stdout);
    return chars >= 0 && withData.Count() >= 0 ? 0 : 1;
}

// Wall time of one run of a program; standard output is discarded unless `output` is given.
// Processor time (user + system) of the last program TimeProgram ran: on a machine shared with
// other work it varies far less than wall time.
double gLastCpu = 0;

// Without `output`, standard output goes to the null device and standard error is forwarded. With
// it, both channels are kept apart and standard output is returned. Any failure to start, crash or
// non-zero exit ends the whole bench with status 1.
double TimeProgram(const QString &program, const QStringList &args, const QString &workDir = {},
                   QByteArray *output = nullptr)
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    if (!output)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    // Children's processor time only counts children that have been waited for, so the difference
    // taken after waitForFinished covers exactly this run.
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // Waits without a timeout, so a hanging tool stalls the bench.
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s %s\n", qPrintable(program), qPrintable(args.join(u' ')));
        std::exit(1);
    }
    const double s = Seconds(t);
    gLastCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    if (output)
        *output = p.readAllStandardOutput();
    return s;
}

// The results for one delivery size: one column of the printed table.
struct TSizeResult
{
    int Articles = 0;
    qint64 FileBytes = 0;
    QMap<QString, double> V; // best (lowest) value of every step; "key.cpu" its processor time
};

// Best wall time and best processor time of a program run `runs` times.
void Best(TSizeResult &r, const QString &key, int runs, const std::function<double()> &run)
{
    // Both start at the largest double, so the first run always replaces them. Wall and processor
    // minima are taken separately and may come from different runs.
    double wall = std::numeric_limits<double>::max(), cpu = wall;
    for (int i = 0; i < runs; ++i) {
        wall = std::min(wall, run());
        cpu = std::min(cpu, gLastCpu);
    }
    r.V[key] = wall;
    r.V[key + u".cpu"_s] = cpu;
}

// Uses `self` (this program with --steps) for the catalog steps and `touch` for the memory limit.
// The delivery is generated or reused under dataDir/dn5-N before any step runs.
TSizeResult Measure(const QString &self, const QString &touch, const QString &dataDir, int articles,
                    int runs)
{
    TSizeResult r;
    r.Articles = articles;
    const QStringList files =
        BenchDelivery(dataDir + u"/dn5-"_s + QString::number(articles), articles, dfDN5);
    for (const QString &f : files)
        r.FileBytes += QFileInfo(f).size();
    std::fprintf(stderr, "%d articles: limits …\n", articles);

    // cat's output is discarded, so only reading the files is timed.
    Best(r, u"cat"_s, runs, [&] { return TimeProgram(u"cat"_s, files); });
    Best(r, u"iconv"_s, runs, [&] {
        // Decodes every delivery file from CP850 to UTF-16LE, the limit the load's decoding is set
        // against.
        return TimeProgram(u"iconv"_s,
                           QStringList{u"-f"_s, u"CP850"_s, u"-t"_s, u"UTF-16LE"_s} + files);
    });

    QTemporaryDir parts;
    std::fprintf(stderr, "%d articles: load and export …\n", articles);
    for (int i = 0; i < runs; ++i) {
        QByteArray out;
        QStringList args{u"--steps"_s};
        args += files;
        if (i == 0)
            args += QStringList{u"--parts"_s, parts.path()};
        // The child's own wall time is ignored; its printed per-step times are used instead, so
        // process start and delivery load don't enter the export timings.
        TimeProgram(self, args, {}, &out);
        // Each "key value" line keeps the lowest value over the runs. For example, load 2.1, 1.9
        // and 2.0 gives 1.9; peak and kept are minimised the same way. Lines that don't split into
        // exactly two words, such as the empty one after the last newline, are skipped.
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> kv = line.split(' ');
            if (kv.size() != 2)
                continue;
            const QString key = QString::fromLatin1(kv[0]);
            const double v = kv[1].toDouble();
            if (!r.V.contains(key) || v < r.V[key])
                r.V[key] = v;
        }
    }

    const qint64 kept = qint64(r.V.value(u"kept"_s));
    // One block per article, at least 64 bytes. For example, kept 419430400 bytes for 1000000
    // articles gives blocks of 419 bytes, so bench_touch makes about as many allocations as the
    // catalog's articles.
    const qint64 block = std::max<qint64>(64, kept / std::max(1, articles));
    Best(r, u"touch"_s, runs, [&] {
        return TimeProgram(touch, {QString::number(kept), QString::number(block)});
    });

    const QStringList names = FilesUnder(parts.path());
    // The archive is written outside the parts folder, so it never appears among the listed names.
    const QString zipPath = parts.path() + u"/../quelvo-bench-parts.zip"_s;
    Best(r, u"zip"_s, runs, [&] {
        // Removed before every run, so zip creates a fresh archive instead of updating the
        // previous run's.
        QFile::remove(zipPath);
        return TimeProgram(u"zip"_s,
                           QStringList{u"-6"_s, u"-q"_s, u"-X"_s, u"-nw"_s, zipPath} + names,
                           parts.path());
    });
    // The size of the last run's archive, read before the file is removed.
    r.V[u"zipbytes"_s] = double(QFileInfo(zipPath).size());
    QFile::remove(zipPath);
    return r;
}

void PrintTable(const std::vector<TSizeResult> &results, int runs)
{
    // Prints one cell per delivery size, in the order the sizes were measured.
    const auto row = [&](const char *label, const std::function<QString(const TSizeResult &)> &f) {
        std::printf("%-30s", label);
        for (const TSizeResult &r : results)
            std::printf("  %-44s", qPrintable(f(r)));
        std::printf("\n");
    };
    const auto secs = [](double s) { return QString::number(s, 'f', 3) + u" s"_s; };
    // For example, load 1.9 s against iconv 0.95 s gives "2.00 ×". A zero or missing limit gives a
    // dash.
    const auto ratio = [](double a, double b) {
        return b > 0 ? QString::number(a / b, 'f', 2) + u" ×"_s : u"–"_s;
    };
    const auto mib = [](double b) { return QString::number(b / 1048576.0, 'f', 0) + u" MiB"_s; };
    // The processor-time ratio is added only when both keys have a ".cpu" entry. The child prints
    // that only for load, so the long-text, column and export rows show wall ratios alone.
    const auto timed = [&](const char *label, const QString &key, const QString &limit,
                           const QString &limitName) {
        row(label, [&](const TSizeResult &r) {
            QString cell = secs(r.V.value(key)) + u"  "_s +
                           ratio(r.V.value(key), r.V.value(limit)) + u' ' + limitName;
            const QString cpuKey = key + u".cpu"_s, cpuLimit = limit + u".cpu"_s;
            if (r.V.contains(cpuKey) && r.V.contains(cpuLimit))
                cell += u"; cpu "_s + ratio(r.V.value(cpuKey), r.V.value(cpuLimit));
            return cell;
        });
    };

    std::printf("QUELVO speed against the machine's limits: best of %d runs, %ld cores online, "
                "load average %s\n",
                runs, sysconf(_SC_NPROCESSORS_ONLN), [] {
                    QFile f(u"/proc/loadavg"_s);
                    // Static, so the pointer handed to printf stays valid after the lambda
                    // returns.
                    static QByteArray s;
                    s = f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').mid(0, 3).join(' ')
                                                    : QByteArray();
                    return s.constData();
                }());
    row("articles", [](const TSizeResult &r) { return QString::number(r.Articles); });
    row("files", [&](const TSizeResult &r) { return mib(double(r.FileBytes)); });
    std::printf("-- limits\n");
    timed("read files (cat)", u"cat"_s, u"iconv"_s, u"decode"_s);
    // Decoding against itself: always 1.00 ×, the baseline the other rows are read against.
    timed("decode CP850 (iconv)", u"iconv"_s, u"iconv"_s, u"decode"_s);
    timed("touch catalog memory", u"touch"_s, u"iconv"_s, u"decode"_s);
    row("zip -6 of the XML parts", [&](const TSizeResult &r) {
        return secs(r.V.value(u"zip"_s)) + u"  "_s + mib(r.V.value(u"zipbytes"_s));
    });
    std::printf("-- catalog\n");
    timed("load", u"load"_s, u"iconv"_s, u"decode"_s);
    timed("  same, to the memory limit", u"load"_s, u"touch"_s, u"touch"_s);
    row("load peak memory", [&](const TSizeResult &r) {
        return mib(r.V.value(u"peak"_s)) + u"  "_s +
               ratio(r.V.value(u"peak"_s), r.V.value(u"kept"_s)) + u" kept"_s;
    });
    row("memory after load", [&](const TSizeResult &r) {
        const double perArticle = r.V.value(u"kept"_s) / std::max(1, r.Articles);
        return mib(r.V.value(u"kept"_s)) + u", "_s + QString::number(perArticle, 'f', 0) +
               u" B/article"_s;
    });
    row("  same, to the file bytes", [&](const TSizeResult &r) {
        return ratio(r.V.value(u"kept"_s), double(r.FileBytes)) + u" files"_s;
    });
    // Compares the last size's load time with the first's, beside the ratio of their article
    // counts. With the default sizes that is 10 × the articles.
    if (results.size() >= 2) {
        const TSizeResult &a = results.front(), &b = results.back();
        std::printf("%-30s  %.2f × for %.0f × the articles\n", "load, largest to smallest",
                    b.V.value(u"load"_s) / a.V.value(u"load"_s),
                    double(b.Articles) / double(a.Articles));
    }
    timed("all long texts once", u"langtext"_s, u"iconv"_s, u"decode"_s);
    timed("ColumnsWithData", u"columns"_s, u"iconv"_s, u"decode"_s);
    std::printf("-- export, all articles, default columns\n");
    timed("CSV", u"csv"_s, u"iconv"_s, u"decode"_s);
    timed("XLSX", u"xlsx"_s, u"iconv"_s, u"decode"_s);
    timed("  same, to zip -6", u"xlsx"_s, u"zip"_s, u"zip -6"_s);
    row("  XLSX size", [&](const TSizeResult &r) {
        return mib(r.V.value(u"xlsxbytes"_s)) + u"  "_s +
               ratio(r.V.value(u"xlsxbytes"_s), r.V.value(u"zipbytes"_s)) + u" zip -6"_s;
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The child mode is checked before any QCoreApplication exists. Only the child switches to the
    // huge-page heap, as the catalog steps run there.
    if (argc >= 2 && !std::strcmp(argv[1], "--steps")) {
        UseHugePageHeap(argv); // as the program does
        QStringList files;
        QString parts;
        for (int i = 2; i < argc; ++i) {
            // Every argument other than --parts and its folder is taken as a delivery file.
            if (!std::strcmp(argv[i], "--parts") && i + 1 < argc)
                parts = QString::fromLocal8Bit(argv[++i]);
            else
                files << QString::fromLocal8Bit(argv[i]);
        }
        try {
            return RunSteps(files, parts);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "error: %s\n", e.what());
            return 1;
        }
    }

    QCoreApplication app(argc, argv);
    QList<int> sizes{100000, 1000000};
    int runs = 3;
    QString data = QCoreApplication::applicationDirPath() + u"/../bench-data"_s;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--articles") && i + 1 < argc) {
            sizes.clear();
            // Each comma-separated value becomes one size; text that is not a number becomes 0.
            for (const QString &s : QString::fromLocal8Bit(argv[++i]).split(u','))
                sizes << s.toInt();
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            data = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--articles N[,N…]] [--runs R] [--data FOLDER]\n",
                         argv[0]);
            return 2;
        }
    }
    data = QDir::cleanPath(QDir(data).absolutePath());
    const QString self = QCoreApplication::applicationFilePath();
    // bench_touch is expected in the same folder as this program.
    const QString touch = QCoreApplication::applicationDirPath() + u"/bench_touch"_s;
    std::vector<TSizeResult> results;
    try {
        // Each size is measured completely, with all its limits and runs, before the next one
        // starts.
        for (const int n : std::as_const(sizes))
            results.push_back(Measure(self, touch, data, n, runs));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    PrintTable(results, runs);
    return 0;
}
