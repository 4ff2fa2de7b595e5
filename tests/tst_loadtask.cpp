// The load task without a window: progress, results, and every failure ending as a message.
#include "app/uDnLoadTask.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <new>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kExamples = QStringLiteral(QUELVO_EXAMPLES);

// One progress report: percentage and message.
struct TReport
{
    int Pct;
    QString Msg;
};

// The sample article file together with the related files FindRelatedFiles finds for it.
QStringList SampleFiles()
{
    return FindRelatedFiles(kExamples + u"/dn5/DATANORM.001"_s);
}

} // namespace

class TstLoadTask : public QObject
{
    Q_OBJECT
private slots:
    void readerPct_data();
    void readerPct();
    void loadsTheSample();
    void missingFileIsAnError();
    void failuresBecomeMessages_data();
    void failuresBecomeMessages();
    void stopAbandons();
    void noArticlesIsNoFailure();
    void releaseFreesOnThePool();
};

// ReaderPct maps the reader's 0..100 onto 0..90 of the bar, rounding down. For example, 11 × 90 /
// 100 = 9.9 gives 9, and 99 gives 89.1, so 89.
void TstLoadTask::readerPct_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("bar");
    for (const auto &[r, b] : {std::pair{0, 0}, {1, 0}, {11, 9}, {50, 45}, {99, 89}, {100, 90}})
        QTest::addRow("%d", r) << r << b;
}

void TstLoadTask::readerPct()
{
    QFETCH(int, reader);
    QFETCH(int, bar);
    QCOMPARE(ReaderPct(reader), bar);
}

// RunLoad must give the same catalog, search texts and data columns as the separate steps run
// directly on the same files.
void TstLoadTask::loadsTheSample()
{
    QList<TReport> reports;
    TLoadResult r;
    RunLoad(SampleFiles(), r, [&](int pct, const QString &msg) { reports.append({pct, msg}); });
    QCOMPARE(r.Err, QString());
    QVERIFY(!r.Abandoned);
    QVERIFY(r.C);

    TDnCatalog direct;
    direct.LoadFiles(SampleFiles());
    QCOMPARE(r.C->Articles.size(), direct.Articles.size());
    QVERIFY(!r.C->Articles.empty());
    QCOMPARE(r.S.Count(), BuildSearchTexts(direct).Count());
    for (qsizetype i = 0; i < r.S.Count(); ++i)
        QCOMPARE(r.S.Text(i), BuildSearchText(direct, *direct.Articles[size_t(i)]));
    QCOMPARE(r.WD.Bits, ColumnsWithData(direct).Bits);

    // The reader's share ends at 90 at most, then 92 and 96; never 100; never backwards.
    QVERIFY(reports.size() >= 3);
    QCOMPARE(reports[reports.size() - 2].Pct, 92);
    QCOMPARE(reports[reports.size() - 2].Msg, u"Bereite Tabelle vor …"_s);
    QCOMPARE(reports.last().Pct, 96);
    QCOMPARE(reports.last().Msg, u"Prüfe Spalten …"_s);
    for (qsizetype i = 0; i + 2 < reports.size(); ++i) {
        QVERIFY(reports[i].Pct <= 90);
        QVERIFY(reports[i].Msg.startsWith(u"Lese "_s));
        if (i > 0)
            QVERIFY(reports[i].Pct >= reports[i - 1].Pct);
    }
}

// Gets the exact message a direct LoadFiles throws for a missing file. RunLoad must hand it on
// unchanged in Err.
void TstLoadTask::missingFileIsAnError()
{
    const QStringList files{kExamples + u"/dn5/FEHLT.001"_s};
    QString expected;
    try {
        TDnCatalog c;
        c.LoadFiles(files);
    } catch (const EDnError &e) {
        expected = e.Message();
    }
    QVERIFY(!expected.isEmpty());
    TLoadResult r;
    RunLoad(files, r, [](int, const QString &) {});
    QCOMPARE(r.Err, expected);
    QVERIFY(!r.Abandoned);
}

void TstLoadTask::failuresBecomeMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("atPct");
    QTest::addColumn<QString>("message");
    // The report callback stands in for a failure at that point of the load.
    // The reader words its own message for memory running out.
    QTest::newRow("out of memory while reading")
        << 0 << 0 << u"Nicht genügend Arbeitsspeicher, um die Dateien einzulesen."_s;
    QTest::newRow("out of memory at search texts")
        << 0 << 92 << u"Nicht genügend Arbeitsspeicher."_s;
    QTest::newRow("error at column scan") << 1 << 96 << u"kaputt"_s;
    QTest::newRow("empty message") << 2 << 0 << u"Unbekannter Fehler."_s;
    QTest::newRow("std exception") << 3 << 92 << u"std-Fehler"_s;
    QTest::newRow("anything else") << 4 << 0 << u"Unbekannter Fehler."_s;
}

void TstLoadTask::failuresBecomeMessages()
{
    QFETCH(int, kind);
    QFETCH(int, atPct);
    QFETCH(QString, message);
    TLoadResult r;
    // The callback throws at the first report whose percentage has reached atPct. At 0 that is the
    // first reading report; at 92 or 96 it is a step after the reader.
    RunLoad(SampleFiles(), r, [&](int pct, const QString &) {
        if (pct < atPct)
            return;
        switch (kind) {
        case 0:
            throw std::bad_alloc();
        case 1:
            throw EDnError(u"kaputt"_s);
        case 2:
            throw EDnError(QString());
        case 3:
            throw std::runtime_error("std-Fehler");
        default:
            throw 42;
        }
    });
    QCOMPARE(r.Err, message);
    QVERIFY(!r.Abandoned);
}

// The stop callback says yes from its second call on. The load then ends as abandoned with a
// message, and no progress is reported after the stop.
void TstLoadTask::stopAbandons()
{
    int reportsAfterStop = 0;
    bool stopped = false;
    int asked = 0;
    TLoadResult r;
    RunLoad(
        SampleFiles(), r,
        [&](int, const QString &) {
            if (stopped)
                ++reportsAfterStop;
        },
        [&] {
            stopped = ++asked >= 2;
            return stopped;
        });
    QVERIFY(r.Abandoned);
    QVERIFY(!r.Err.isEmpty());
    QCOMPARE(reportsAfterStop, 0);
}

// A group file with no articles still loads. The search texts are empty, the default columns are
// used, and the steps 92 and 96 are still reported.
void TstLoadTask::noArticlesIsNoFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"DATANORM.WRG"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("S;A;01;;Gruppe\r\n");
    f.close();
    TLoadResult r;
    QList<int> pcts;
    RunLoad({path}, r, [&](int pct, const QString &) { pcts.append(pct); });
    QCOMPARE(r.Err, QString());
    QVERIFY(r.C);
    QVERIFY(r.C->Articles.empty());
    QCOMPARE(r.S.Count(), 0);
    QCOMPARE(r.WD.Bits, DefaultGridCols.Bits);
    QVERIFY(pcts.size() >= 2);
    QCOMPARE(pcts.mid(pcts.size() - 2), (QList<int>{92, 96}));
}

void TstLoadTask::releaseFreesOnThePool()
{
    // An article that tells on which thread it was freed.
    struct TTracked : TDnArticle
    {
        TTracked(QThread *&where, QSemaphore &freed) : Where(where), Freed(freed) {}
        ~TTracked() override
        {
            Where = QThread::currentThread();
            Freed.release();
        }
        QThread *&Where;
        QSemaphore &Freed;
    };
    QThread *where = nullptr;
    QSemaphore freed;
    auto cat = std::make_unique<TDnCatalog>();
    cat->Articles.push_back(std::make_unique<TTracked>(where, freed));
    // ReleaseCatalog passes the catalog to another thread. The tracked article's destructor
    // records that thread and releases the semaphore, which is awaited for up to 30 seconds.
    ReleaseCatalog(std::move(cat));
    QVERIFY(freed.tryAcquire(1, 30000));
    QVERIFY(where);
    QVERIFY(where != QThread::currentThread());
    ReleaseCatalog(nullptr); // nothing to free: only the pages go back
    // Waits until no pool task is left running before the test ends.
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_GUILESS_MAIN(TstLoadTask)
#include "tst_loadtask.moc"
