// Inputs found by the fuzz targets (fuzz/), each replayed the way its target feeds it.
#include "catalog/DatanormModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
#define QUELVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELVO_ASAN 1
#endif
#endif

namespace {

// Caps the address space at what the process uses plus `extra` while it lives, so that an
// allocation sized by what an input merely claims fails here instead of quietly reserving
// gigabytes. Not under AddressSanitizer, whose shadow memory needs the address space.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t extra)
    {
#ifndef QUELVO_ASAN
        QFile statm(u"/proc/self/statm"_s);
        if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &FOld) != 0)
            return;
        const rlim_t used =
            statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit lim = FOld;
        lim.rlim_cur = used + extra;
        if (FOld.rlim_max != RLIM_INFINITY && lim.rlim_cur > FOld.rlim_max)
            return;
        FActive = setrlimit(RLIMIT_AS, &lim) == 0;
#else
        Q_UNUSED(extra);
#endif
    }
    ~AddressSpaceLimit()
    {
        if (FActive)
            setrlimit(RLIMIT_AS, &FOld);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    rlimit FOld{};
    bool FActive = false;
};

QByteArray Fixture(const QString &name)
{
    QFile f(QStringLiteral(QUELVO_TEST_DATA) + u"/fuzz/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

} // namespace

class TstFuzzFound : public QObject
{
    Q_OBJECT

private slots:
    void loadZip_data();
    void loadZip();
};

// fuzz_loadzip inputs of mode 0: the bytes after the first are the archive lieferung.zip.
void TstFuzzFound::loadZip_data()
{
    QTest::addColumn<QString>("artifact");
    QTest::addColumn<QString>("error"); // start of the load's message; empty: it loads
    QTest::addColumn<int>("articles");

    // The stated size is a hint only: the entry's real 47 bytes load.
    QTest::newRow("a few bytes stating an entry of 3.75 GB")
        << u"loadzip-huge-stated-size"_s << QString() << 1;
}

void TstFuzzFound::loadZip()
{
    QFETCH(QString, artifact);
    QFETCH(QString, error);
    QFETCH(int, articles);
    const QByteArray input = Fixture(artifact);
    QVERIFY(input.size() > 1 && input[0] == '\0');
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lieferung.zip"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(input.mid(1)), input.size() - 1);
    f.close();

    QString message;
    TDnCatalog c;
    {
        const AddressSpaceLimit limit(rlim_t(512) << 20);
        try {
            c.LoadFiles({path});
        } catch (const EDnError &e) {
            message = e.Message();
        }
    }
    QCOMPARE(int(c.Articles.size()), articles);
    if (error.isEmpty())
        QVERIFY2(message.isEmpty(), qPrintable(message));
    else
        QVERIFY2(message.startsWith(error), qPrintable(message));
}

QTEST_APPLESS_MAIN(TstFuzzFound)
#include "tst_fuzzfound.moc"
