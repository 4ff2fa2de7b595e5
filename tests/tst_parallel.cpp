// Work in parallel chunks: every chunk once, failures handed back, no deadlock on a busy pool.
#include "catalog/DnParallel.h"

#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <stdexcept>
#include <vector>

class TstParallel : public QObject
{
    Q_OBJECT
private slots:
    void everyChunkOnce_data();
    void everyChunkOnce();
    void firstFailureRethrown();
    void fromThePoolWithOneThread();
};

void TstParallel::everyChunkOnce_data()
{
    QTest::addColumn<int>("chunks");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("many") << 1000;
}

void TstParallel::everyChunkOnce()
{
    QFETCH(int, chunks);
    std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
    RunParallel(chunks, [&](qsizetype i) { ++runs[size_t(i)]; });
    for (const auto &r : runs)
        QCOMPARE(r.load(), 1);
}

void TstParallel::firstFailureRethrown()
{
    std::atomic<int> started{0};
    try {
        RunParallel(10000, [&](qsizetype i) {
            ++started;
            if (i % 7 == 3)
                throw std::runtime_error("kaputt");
        });
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("kaputt"));
    }
    // The chunks after the failure are skipped, not all run.
    QVERIFY(started.load() < 10000);
}

void TstParallel::fromThePoolWithOneThread()
{
    // A background task that spreads its own work over the pool must not wait for ever when it
    // holds the pool's only thread.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<int> done{0};
    QFuture<void> f = QtConcurrent::run([&] { RunParallel(100, [&](qsizetype) { ++done; }); });
    QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 30000);
    pool->setMaxThreadCount(saved);
    QCOMPARE(done.load(), 100);
}

QTEST_GUILESS_MAIN(TstParallel)
#include "tst_parallel.moc"
