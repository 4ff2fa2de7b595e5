#include "catalog/DnParallel.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <exception>
#include <mutex>
#include <numeric>
#include <vector>

void RunParallel(qsizetype chunks, const std::function<void(qsizetype)> &work)
{
    if (chunks <= 1) {
        if (chunks == 1)
            work(0);
        return;
    }
    std::vector<qsizetype> indices(static_cast<size_t>(chunks));
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    // The caller may itself run on the pool (a background load) and only waits from here on:
    // its place is given to the chunks, or with every thread taken they would never start.
    struct TWaitingThread
    {
        TWaitingThread() { QThreadPool::globalInstance()->releaseThread(); }
        ~TWaitingThread() { QThreadPool::globalInstance()->reserveThread(); }
    } waiting;
    // Nothing may leave a pool task: the first failure is kept and handed to the caller.
    QtConcurrent::blockingMap(indices, [&](qsizetype i) {
        if (failed.load(std::memory_order_relaxed))
            return;
        try {
            work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
            failed = true;
        }
    });
    if (error)
        std::rethrow_exception(error);
}
