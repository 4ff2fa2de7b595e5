// Times opening a generated delivery in the real window: from OpenFiles to the grid showing
// every article, the longest pause of the event loop meanwhile (a 10 ms timer), the longest
// interval between progress updates, the resident memory after the first, second and third load
// in the same window, the load's phases on their own, closing the window during a load, and
// opening the export dialog.
//
//   bench_window [--articles N] [--dir FOLDER] [--regenerate]
//
// Runs headless (offscreen) unless QT_QPA_PLATFORM says otherwise; settings go to a temporary
// home folder.
#include "app/uDnLoadTask.h"
#include "app/uDnMain.h"
#include "app/uExportForm.h"
#include "app/uSettings.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommon.h"
#include "catalog/DnHeap.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>

#include <bit>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Records the longest gap between successive calls.
struct TGapMeter
{
    QElapsedTimer T;
    qint64 Last = -1;
    qint64 MaxGap = 0;
    int Count = 0;
    void Start()
    {
        T.start();
        Last = 0;
        MaxGap = 0;
        Count = 0;
    }
    void Tick()
    {
        const qint64 now = T.nsecsElapsed();
        MaxGap = std::max(MaxGap, now - Last);
        Last = now;
        ++Count;
    }
};

// The phases of the load on this thread, without a window.
void TimePhases(const QStringList &files)
{
    QElapsedTimer t;
    t.start();
    TDnCatalog cat;
    TGapMeter gaps;
    gaps.Start();
    cat.LoadFiles(files, [&](int pct, const QString &msg) {
        const qint64 before = gaps.Last;
        gaps.Tick();
        if (gaps.Last - before > 500000000)
            std::printf("  (%.0f ms without a report before %d %% %s)\n", Ms(gaps.Last - before),
                        pct, qPrintable(msg));
    });
    const qint64 load = t.nsecsElapsed();
    if (load - gaps.Last > 500000000)
        std::printf("  (%.0f ms after the last report)\n", Ms(load - gaps.Last));
    t.restart();
    const double cpu0 = CpuSeconds();
    const TSearchTexts s = BuildSearchTexts(cat);
    const qint64 search = t.nsecsElapsed();
    const double searchCpu = CpuSeconds() - cpu0;
    t.restart();
    const TDnCols wd = ColumnsWithData(cat);
    const qint64 cols = t.nsecsElapsed();
    std::printf("phases (no window)\n");
    std::printf("  LoadFiles            %8.0f ms (%zu articles, %d reports, longest gap %.0f ms)\n",
                Ms(load), cat.Articles.size(), gaps.Count, Ms(gaps.MaxGap));
    std::printf("  BuildSearchTexts     %8.0f ms (%lld texts; %.0f ms processor time)\n",
                Ms(search), static_cast<long long>(s.Count()), searchCpu * 1000);
    std::printf("  ColumnsWithData      %8.0f ms (%d columns)\n", Ms(cols),
                int(std::popcount(wd.Bits)));

    // The whole task as the window runs it, with the gap between reports.
    TLoadResult r;
    gaps.Start();
    qint64 at92 = 0, at96 = 0;
    RunLoad(files, r, [&](int pct, const QString &) {
        gaps.Tick();
        if (pct == 92)
            at92 = gaps.Last;
        if (pct == 96)
            at96 = gaps.Last;
    });
    const qint64 total = gaps.T.nsecsElapsed();
    r = {};
    // The same on a pool thread, where the window runs it.
    t.restart();
    QThreadPool::globalInstance()->start([&] { RunLoad(files, r, [](int, const QString &) {}); });
    QThreadPool::globalInstance()->waitForDone();
    std::printf("  RunLoad on the pool  %8.0f ms\n", Ms(t.nsecsElapsed()));
    std::printf("  RunLoad              %8.0f ms (92 %% at %.0f ms, 96 %% at %.0f ms, end %.0f "
                "ms after 96 %%; longest gap between reports %.0f ms)%s%s\n",
                Ms(total), Ms(at92), Ms(at96), Ms(total - at96), Ms(gaps.MaxGap),
                r.Err.isEmpty() ? "" : " error: ", qPrintable(r.Err));
}

double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Runs the event loop until the timer has ticked once after the load's completion, so that a
// pause in the completion counts, and until the pool has ended what the load left to it.
void SettleAfterLoad(const TGapMeter &loop)
{
    const int ticks = loop.Count;
    while (loop.Count == ticks || QThreadPool::globalInstance()->activeThreadCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Opens the files again in the same window, as a user replacing the shown catalog by a new one
// does, and prints the resident set once the load and whatever it left for the pool have ended.
void Reload(TFrmMain &w, const QStringList &files, int n, qint64 first)
{
    TGapMeter loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { loop.Tick(); });
    QElapsedTimer t;
    t.start();
    loop.Start();
    tick.start();
    w.OpenFiles(files);
    while (w.FLoading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 finished = t.nsecsElapsed();
    SettleAfterLoad(loop);
    tick.stop();
    const qint64 resident = ResidentBytes();
    std::printf("  load %d: finished %8.0f ms, longest event-loop pause %.0f ms, resident %.0f "
                "MiB (%.2f × load 1)\n",
                n, Ms(finished), Ms(loop.MaxGap), MiB(resident),
                first > 0 ? double(resident) / double(first) : 1.0);
}

// Opens the files in a new window; returns false on failure.
bool TimeWindow(const QStringList &files, size_t articles)
{
    auto w = std::make_unique<TFrmMain>();
    w->tmrStart->stop(); // no open dialog
    w->show();
    QCoreApplication::processEvents();

    TGapMeter loop, progress;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { loop.Tick(); });
    QString lastMsg;
    int lastPct = -1;
    // Progress counts as moving when the bar or its message changes.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (w->pbLoad->value() != lastPct || w->lblProgress->text() != lastMsg) {
            lastPct = w->pbLoad->value();
            lastMsg = w->lblProgress->text();
            progress.Tick();
        }
    });

    QElapsedTimer t;
    t.start();
    loop.Start();
    progress.Start();
    tick.start();
    w->OpenFiles(files);
    const qint64 started = t.nsecsElapsed();
    while (w->FLoading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 finished = t.nsecsElapsed();
    SettleAfterLoad(loop);
    tick.stop();
    const qint64 resident = ResidentBytes();
    QElapsedTimer paint;
    paint.start();
    w->Grid->viewport()->repaint();
    const qint64 shown = finished + paint.nsecsElapsed();
    const int rows = w->Grid->model() ? w->Grid->model()->rowCount() : -1;
    std::printf("window\n");
    std::printf("  OpenFiles returned   %8.0f ms\n", Ms(started));
    std::printf("  load finished        %8.0f ms\n", Ms(finished));
    std::printf("  grid painted         %8.0f ms (%d rows of %zu)\n", Ms(shown), rows, articles);
    std::printf("  longest event-loop pause %.0f ms (%d ticks)\n", Ms(loop.MaxGap), loop.Count);
    std::printf("  longest interval between progress updates %.0f ms (%d updates)\n",
                Ms(progress.MaxGap), progress.Count);
    std::printf("  resident after load 1 %.0f MiB\n", MiB(resident));
    if (!w->Cat || w->Cat->Articles.size() != articles)
        return false;
    for (int n = 2; n <= 3; ++n)
        Reload(*w, files, n, resident);
    if (!w->Cat || w->Cat->Articles.size() != articles)
        return false;

    // The export dialog: from the call to the dialog on screen.
    TCsvOptions opt;
    bool onlyFiltered = false;
    qint64 dialogShown = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialogShown < 0)
                dialogShown = t.nsecsElapsed();
            poll.stop();
            d->reject();
        }
    });
    poll.start();
    t.restart();
    TfrmExport::Execute(w->FWithData, QString(), opt, onlyFiltered);
    std::printf("  export dialog shown  %8.0f ms\n", Ms(dialogShown));

    // Closing the window during a load: how long until its completion has freed the catalog.
    w->OpenFiles(files);
    const QElapsedTimer waitStart = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    while (w->pbLoad->value() < 30 && waitStart.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    t.restart();
    w.reset();
    const qint64 closed = t.nsecsElapsed();
    while (PendingLoads() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("  closed during load   %8.0f ms to destroy the window (with its catalog), "
                "%.0f ms until the load was dropped\n",
                Ms(closed), Ms(t.nsecsElapsed()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    UseHugePageHeap(argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TBenchDelivery delivery;
    if (!delivery.Parse(argc, argv, false, true))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());

    const QStringList files = delivery.Files();
    auto app = std::make_unique<QApplication>(argc, argv);
    if (!TimeWindow(files, size_t(delivery.Articles))) {
        std::fprintf(stderr, "the window did not show the delivery\n");
        return 1;
    }
    TimePhases(files);

    // Ending the program during a load, as main() does: window first, then the application,
    // which waits for the pool.
    auto w = std::make_unique<TFrmMain>();
    w->tmrStart->stop();
    w->OpenFiles(files);
    QElapsedTimer t;
    t.start();
    while (w->pbLoad->value() < 30 && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    t.restart();
    w.reset();
    app.reset();
    std::printf("program end during a load %.0f ms (window and application destroyed)\n",
                Ms(t.nsecsElapsed()));
    return 0;
}
