// Calls to other programs: the exact argument vector or URL, for paths that a shell would split
// or interpret. Nothing is started: the launcher records the calls.
#include "app/uUIHelpers.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One recorded launcher call. Kind names the hook that took it, and only the fields that hook
// receives are filled.
struct TCall
{
    QString Kind; // "start", "run" or "url"
    QString Program;
    QStringList Args;
    QUrl Url;
};

} // namespace

class TstUIHelpers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openDocument_data();
    void openDocument();
    void revealInFinder_data();
    void revealInFinder();
    void revealFallsBackToFolder();
    void dbusUri_data();
    void dbusUri();

private:
    QList<TCall> FCalls;
    // The result the fake Run passes to its done callback. Setting it to false makes dbus-send
    // look as if it failed.
    bool FRunOk = true;
};

void TstUIHelpers::init()
{
    FCalls.clear();
    FRunOk = true;
    // init runs before every test: it clears the record and points the three hooks of the shared
    // Launcher() at recorders, so nothing is started or opened.
    Launcher().StartDetached = [this](const QString &program, const QStringList &args) {
        FCalls.append({u"start"_s, program, args, {}});
        return true;
    };
    Launcher().Run = [this](const QString &program, const QStringList &args,
                            const std::function<void(bool)> &done) {
        FCalls.append({u"run"_s, program, args, {}});
        // done is called at once, so any call the helper makes after a failure is already in
        // FCalls when the test checks it.
        done(FRunOk);
    };
    Launcher().OpenUrl = [this](const QUrl &url) {
        FCalls.append({u"url"_s, {}, {}, url});
        return true;
    };
}

void TstUIHelpers::cleanup()
{
    // The hooks capture this object, so cleanup puts the default launcher back after every test.
    Launcher() = DefaultLauncher();
}

void TstUIHelpers::openDocument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web address") << u"https://www.muster.example"_s
                                 << QUrl(u"https://www.muster.example"_s);
    // Blanks, quotes, $, ;, &, # and ? would be split or expanded by a shell, and each must reach
    // the launcher unchanged.
    const QStringList paths{u"/home/a/Export Mai/Muster GmbH.xlsx"_s,
                            u"/home/a/O'Neil.csv"_s,
                            u"/home/a/$HOME.csv"_s,
                            u"/home/a/x; rm -rf ~.csv"_s,
                            u"/home/a/a & b.csv"_s,
                            u"/home/a/#1 ?.csv"_s,
                            u"/home/a/Müller.xlsx"_s};
    for (const QString &p : paths)
        QTest::newRow(qPrintable(p)) << p << QUrl::fromLocalFile(p);
}

void TstUIHelpers::openDocument()
{
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    OpenDocument(target);
    QCOMPARE(FCalls.size(), 1);
#ifdef Q_OS_MACOS
    QCOMPARE(FCalls[0].Program, u"/usr/bin/open"_s);
    QCOMPARE(FCalls[0].Args, QStringList{target});
#else
    QCOMPARE(FCalls[0].Kind, u"url"_s);
    QCOMPARE(FCalls[0].Url, url);
    // The file URL leads back to exactly the path given.
    if (url.isLocalFile())
        QCOMPARE(FCalls[0].Url.toLocalFile(), target);
#endif
}

void TstUIHelpers::revealInFinder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("uri");
    // Blanks become %20, while the apostrophe, $, ;, & and ~ stay literal in the URI.
    QTest::newRow("blanks") << u"/home/a/Export Mai/Muster GmbH.xlsx"_s
                            << u"file:///home/a/Export%20Mai/Muster%20GmbH.xlsx"_s;
    QTest::newRow("apostrophe") << u"/home/a/O'Neil.csv"_s << u"file:///home/a/O'Neil.csv"_s;
    QTest::newRow("dollar") << u"/home/a/$HOME.csv"_s << u"file:///home/a/$HOME.csv"_s;
    QTest::newRow("semicolon") << u"/home/a/x; rm -rf ~.csv"_s
                               << u"file:///home/a/x;%20rm%20-rf%20~.csv"_s;
    QTest::newRow("ampersand") << u"/home/a/a & b.csv"_s << u"file:///home/a/a%20&%20b.csv"_s;
    // The comma is encoded as %2C because dbus-send splits array values at commas.
    QTest::newRow("comma") << u"/home/a/a,b.csv"_s << u"file:///home/a/a%2Cb.csv"_s;
}

void TstUIHelpers::revealInFinder()
{
    QFETCH(QString, file);
    QFETCH(QString, uri);
    RevealInFinder(file);
#ifdef Q_OS_MACOS
    QCOMPARE(FCalls.size(), 1);
    QCOMPARE(FCalls[0].Program, u"/usr/bin/open"_s);
    QCOMPARE(FCalls[0].Args, (QStringList{u"-R"_s, file}));
#else
    QCOMPARE(FCalls.size(), 1);
    // The reveal runs dbus-send with a fixed argument list whose only variable part is the encoded
    // file URI.
    QCOMPARE(FCalls[0].Kind, u"run"_s);
    QCOMPARE(FCalls[0].Program, u"dbus-send"_s);
    QCOMPARE(
        FCalls[0].Args,
        (QStringList{u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.FileManager1"_s,
                     u"--type=method_call"_s, u"/org/freedesktop/FileManager1"_s,
                     u"org.freedesktop.FileManager1.ShowItems"_s, u"array:string:"_s + uri,
                     u"string:"_s}));
    // The file manager decodes the URI back into the same path.
    QCOMPARE(QUrl(uri).toLocalFile(), file);
#endif
}

void TstUIHelpers::revealFallsBackToFolder()
{
#ifdef Q_OS_MACOS
    QSKIP("the Finder reveals the file itself");
#else
    FRunOk = false;
    // The failed Run is the first call. The second call opens the containing folder as a URL, with
    // the file name removed.
    RevealInFinder(u"/home/a/Export Mai/O'Neil & Co.xlsx"_s);
    QCOMPARE(FCalls.size(), 2);
    QCOMPARE(FCalls[1].Kind, u"url"_s);
    QCOMPARE(FCalls[1].Url, QUrl::fromLocalFile(u"/home/a/Export Mai"_s));
#endif
}

void TstUIHelpers::dbusUri_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("percent") << u"/a/100%.csv"_s;
    QTest::newRow("hash and question mark") << u"/a/#1?.csv"_s;
    QTest::newRow("umlaut") << u"/a/Größe.csv"_s;
    QTest::newRow("commas") << u"/a,b/c,,d.csv"_s;
}

void TstUIHelpers::dbusUri()
{
    QFETCH(QString, path);
    const QString uri = FileUriForDBus(path);
    // dbus-send cuts its array at commas; every character must arrive ASCII and encoded.
    QVERIFY(!uri.contains(u','));
    // Each character must be printable ASCII, 0x21 to 0x7E, so encoding must turn umlauts, blanks
    // and % into escapes.
    for (QChar c : uri)
        QVERIFY(c.unicode() > 0x20 && c.unicode() < 0x7f);
    QCOMPARE(QUrl(uri).toLocalFile(), path);
}

QTEST_MAIN(TstUIHelpers)
#include "tst_uihelpers.moc"
