#include "app/uDnLoadTask.h"
#include "app/uUIHelpers.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Thrown out of the reader's progress callback when the load is no longer wanted; never leaves
// RunLoad.
struct TLoadAbandoned
{
};

// The column scan, run beside the search texts on another pool thread. Its failure is carried
// back, not thrown on that thread.
struct TColumnScan
{
    TDnCols Cols;
    std::exception_ptr Error;
};

// Waits for the scan however the caller leaves, since the scan reads the catalog.
class TScanGuard
{
public:
    explicit TScanGuard(QFuture<TColumnScan> f) : F(std::move(f)) {}
    ~TScanGuard() { F.waitForFinished(); }
    TScanGuard(const TScanGuard &) = delete;
    TScanGuard &operator=(const TScanGuard &) = delete;
    QFuture<TColumnScan> F;
};

TLoadStepHook &StepHook()
{
    static TLoadStepHook hook;
    return hook;
}

std::function<void()> &ReleaseHook()
{
    static std::function<void()> hook;
    return hook;
}

// Hands the heap's free pages back to the system; this can take a few hundred milliseconds on a
// large heap, so never on the main thread.
void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

void SetLoadStepHook(TLoadStepHook hook)
{
    StepHook() = std::move(hook);
}

void SetReleaseCatalogHook(std::function<void()> hook)
{
    ReleaseHook() = std::move(hook);
}

void ReleaseCatalog(std::unique_ptr<TDnCatalog> cat)
{
    if (ReleaseHook())
        ReleaseHook()();
    try {
        // Shared, since the pool takes only copyable tasks.
        QThreadPool::globalInstance()->start(
            [cat = std::shared_ptr<TDnCatalog>(std::move(cat))]() mutable noexcept {
                cat.reset();
                ReleaseFreeMemory();
            });
    } catch (...) {
        // No memory even for the task: the catalog is freed here, its pages stay with the heap.
    }
}

void RunLoad(const QStringList &files, TLoadResult &r, const TLoadReport &report,
             const TLoadStop &stop) noexcept
{
    try {
        const auto checkStop = [&stop] {
            if (stop && stop())
                throw TLoadAbandoned();
        };
        const auto step = [&report](int pct, const QString &msg) {
            report(pct, msg);
            if (StepHook())
                StepHook()(pct);
        };
        r.C = std::make_unique<TDnCatalog>();
        r.C->LoadFiles(files, [&](int pct, const QString &msg) {
            checkStop();
            step(ReaderPct(pct), msg);
        });
        checkStop();
        step(92, u"Bereite Tabelle vor …"_s);
        TDnCatalog *cat = r.C.get();
        // The scan writes only long-text caches into the articles, which the search texts do
        // not read, so both run at the same time.
        TScanGuard scan(QtConcurrent::run([cat]() noexcept {
            TColumnScan s;
            try {
                s.Cols = ColumnsWithData(*cat);
            } catch (...) {
                s.Error = std::current_exception();
            }
            return s;
        }));
        r.S = BuildSearchTexts(*cat);
        checkStop();
        step(96, u"Prüfe Spalten …"_s);
        TColumnScan s = scan.F.result();
        if (s.Error)
            std::rethrow_exception(s.Error);
        r.WD = s.Cols;
    } catch (const TLoadAbandoned &) {
        r.Abandoned = true;
        r.Err = u"Abgebrochen."_s;
    } catch (...) {
        r.Err = ErrorMessage(std::current_exception());
    }
}
