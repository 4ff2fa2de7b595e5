// Opening and loading in the real window (command line, drop, dialog), failed and empty loads,
// closing the window during a load, the export command end to end and the menu commands.
#include "app/uDnCommandsText.h"
#include "app/uDnLoadTask.h"
#include "app/uDnMain.h"
#include "app/uExportForm.h"
#include "app/uMaker.h"
#include "app/uSettings.h"
#include "app/uUIHelpers.h"
#include "bench/DnGen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kExamples = QStringLiteral(QUELVO_EXAMPLES);
const QString kSampleDir = kExamples + u"/dn5"_s;
const QString kSample = kSampleDir + u"/DATANORM.001"_s;

// One message box as the watcher saw it before answering it.
struct TBox
{
    QMessageBox::Icon Icon;
    QString Text;
    Qt::TextFormat Format;
    QString Caption;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default;
};

// Answers every modal dialog that comes up: message boxes with Answer (recorded), the export
// dialog with OK when ConfirmExport (else cancel), the save dialog with SaveAs (cancel when
// empty).
class TModalWatcher
{
public:
    QList<TBox> Boxes;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    int ExportDialogs = 0;
    bool ConfirmExport = false;
    QString SaveAs;
    int SaveDialogs = 0;

    // Polls every 10 ms. A modal dialog runs its own event loop, and this timer still fires inside
    // it, so the dialog can be answered.
    TModalWatcher()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(10);
    }

private:
    void Poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            QMessageBox::StandardButton def = box->defaultButton()
                                                  ? box->standardButton(box->defaultButton())
                                                  : QMessageBox::NoButton;
            Boxes.append({box->icon(), box->text(), box->textFormat(), box->windowTitle(),
                          box->standardButtons(), def});
            // Clicks the button for Answer. If the box lacks that button, it clicks the box's
            // default instead.
            QAbstractButton *b = box->button(Answer);
            if (!b)
                b = box->defaultButton();
            b->click();
        } else if (auto *dlg = qobject_cast<TfrmExport *>(w)) {
            ++ExportDialogs;
            if (ConfirmExport)
                dlg->findChild<QPushButton *>(u"btnOk"_s)->click();
            else
                dlg->reject();
        } else if (auto *save = qobject_cast<QFileDialog *>(w); save && save != FSaveDialog) {
            FSaveDialog = save;
            ++SaveDialogs;
            if (SaveAs.isEmpty()) {
                save->reject();
                return;
            }
            save->selectFile(SaveAs);
            // Queued: the overwrite question runs a loop of its own, in which this timer has to
            // fire again to answer it.
            QMetaObject::invokeMethod(save, &QDialog::accept, Qt::QueuedConnection);
        }
    }
    QTimer FTimer;
    QPointer<QFileDialog> FSaveDialog;
};

// The four sample files in the order the window lists them in FFiles.
QStringList SampleFiles()
{
    return {kSampleDir + u"/DATANORM.001"_s, kSampleDir + u"/DATANORM.RAB"_s,
            kSampleDir + u"/DATANORM.WRG"_s, kSampleDir + u"/DATPREIS.001"_s};
}

// A drag entering the window with these files, then their drop; whether the drop was accepted.
bool DropFiles(QWidget *w, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls.append(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // The drag counts only if the window accepts it as a copy. Otherwise the drop is not sent at
    // all.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction)
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
}

// Empty when the file cannot be opened.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the whole byte array was written.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Holds the running load at the first step report that `at` accepts, until the hold ends.
class TLoadHold
{
public:
    explicit TLoadHold(std::function<bool(int pct)> at)
    {
        // The hook runs on the loading thread at each step report. The held flag makes it stop the
        // load once; later reports pass through.
        SetLoadStepHook([this, at = std::move(at), held = false](int pct) mutable {
            if (!held && at(pct)) {
                held = true;
                // Signals that the step was reached, then blocks the loading thread until the
                // destructor releases it.
                FReached.release();
                FReleased.acquire();
            }
        });
    }
    // Releases a held load before removing the hook, so the loading thread can continue and
    // finish.
    ~TLoadHold()
    {
        FReleased.release();
        SetLoadStepHook({});
    }
    TLoadHold(const TLoadHold &) = delete;
    TLoadHold &operator=(const TLoadHold &) = delete;
    // True once the hook has released FReached; nothing here ever acquires it back.
    bool Reached() const { return FReached.available() > 0; }

private:
    QSemaphore FReached, FReleased;
};

} // namespace

class TstLoadWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLineOpensSample();
    void startWithoutFilesShowsOpenDialog();
    void openDialogLoadsChosenFiles();
    void dropOpensFiles();
    void dragWithoutFilesIsIgnored();
    void failedFirstLoad();
    void failedLoadKeepsCatalog();
    void loadWithoutArticlesWarns();
    void closeDuringLoad_data();
    void closeDuringLoad();
    void releaseAfterEachLoad_data();
    void releaseAfterEachLoad();
    void shortcutsReachHandlers();
    void quitClosesWindow_data();
    void quitClosesWindow();
    void exportWritesWhatExportArticlesWrites();
    void exportOnlyFilteredInGridOrder();
    void failedExportKeepsOldFile();
    void exportNameEndingInDotReplacesThatFile();
    void exportNeedsCatalog();
    void relatedClickToggles();
    void readLog();
    void aboutAndWebsite();
    void columnsClick();

private:
    std::unique_ptr<TFrmMain> NewWindow();
    // Loads the files through OpenFiles and waits for the end of the load.
    bool Load(TFrmMain &w, const QStringList &files);
    // Used as HOME, so the settings file is written into a temporary folder.
    QTemporaryDir FHome;
    QTemporaryDir FWork;
    // The large generated delivery, built by the first closeDuringLoad row and reused by the
    // others.
    QStringList FBigDelivery;
};

void TstLoadWindow::initTestCase()
{
    QVERIFY(FHome.isValid());
    QVERIFY(FWork.isValid());
    qputenv("HOME", QFile::encodeName(FHome.path()));
}

void TstLoadWindow::init()
{
    // Resets the settings, deletes their file, and resets again, so each test starts from defaults
    // with no file left from the previous test.
    ResetSettings();
    QFile::remove(Settings().FileName());
    ResetSettings();
    DialogHooks() = {};
    // Nothing here may start a program.
    Launcher().StartDetached = [](const QString &, const QStringList &) { return true; };
    Launcher().Run = [](const QString &, const QStringList &,
                        const std::function<void(bool)> &done) { done(true); };
    Launcher().OpenUrl = [](const QUrl &) { return true; };
}

void TstLoadWindow::cleanup()
{
    // Every background load must have ended before the next test, so none can reach a later
    // window.
    QTRY_COMPARE(PendingLoads(), 0);
    DialogHooks() = {};
    Launcher() = DefaultLauncher();
    ResetSettings();
}

std::unique_ptr<TFrmMain> TstLoadWindow::NewWindow()
{
    // Stops the start timer, so the window does not run its start-up opening by itself; tests
    // start it explicitly.
    auto w = std::make_unique<TFrmMain>();
    w->tmrStart->stop();
    return w;
}

// Returns false if OpenFiles did not start a load. Otherwise it waits up to 60 seconds for the
// load to end.
bool TstLoadWindow::Load(TFrmMain &w, const QStringList &files)
{
    w.OpenFiles(files);
    if (!w.FLoading)
        return false;
    return QTest::qWaitFor([&] { return !w.FLoading; }, 60000);
}

void TstLoadWindow::commandLineOpensSample()
{
    auto w = NewWindow();
    QList<int> values;
    connect(w->pbLoad, &QProgressBar::valueChanged, [&](int v) { values.append(v); });
    QVERIFY(Settings().LoadRelated);

    // The arguments are the program name, one existing file, a folder and a missing file. Only the
    // existing file is used, and with related files on it brings its companions.
    w->OpenCommandLine({u"quelvo"_s, kSample, kSampleDir, kSampleDir + u"/FEHLT.001"_s});
    // One existing file with the related-files option on: the file and its companions.
    QCOMPARE(w->FFiles, SampleFiles());
    QVERIFY(w->FLoading);
    QVERIFY(w->pnlProgress->isVisibleTo(w.get()));
    QVERIFY(!w->lblOpen->isVisibleTo(w.get()));
    QVERIFY(!w->btnExport->isEnabled());
    QCOMPARE(w->pbLoad->value(), 0);
    QCOMPARE(w->lblFile->text(),
             kSampleDir + u"  ·  DATANORM.001, DATANORM.RAB, DATANORM.WRG, DATPREIS.001"_s);
    // The folder is saved before the load ends.
    QCOMPARE(Settings().LastDir, kSampleDir);
    // ResetSettings reads the settings again. LastDir surviving it shows the folder was already
    // written out.
    ResetSettings();
    QCOMPARE(Settings().LastDir, kSampleDir);

    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    TDnCatalog direct;
    direct.LoadFiles(SampleFiles());
    QVERIFY(w->Cat);
    QCOMPARE(w->Cat->Articles.size(), direct.Articles.size());
    QCOMPARE(w->windowTitle(), u"QUELVO – "_s + direct.Lieferant);
    QVERIFY2(w->lblInfo->text().startsWith(direct.FormatName() + u"  ·  "_s + direct.Lieferant),
             qPrintable(w->lblInfo->text()));
    QVERIFY(w->lblInfo->text().contains(u"  ·  %1 Artikel, "_s.arg(direct.Articles.size())));
    QCOMPARE(w->lblStatus->text(), u"%1 Artikel"_s.arg(direct.Articles.size()));
    QCOMPARE(w->View.size(), direct.Articles.size());
    QCOMPARE(w->FSearch.Count(), qsizetype(direct.Articles.size()));
    QCOMPARE(w->FWithData.Bits, ColumnsWithData(direct).Bits);
    QVERIFY(!w->pnlProgress->isVisibleTo(w.get()));
    QVERIFY(!w->lblOpen->isVisibleTo(w.get()));
    QVERIFY(w->btnExport->isEnabled());

    // Bar: the reader's share up to 90, then 92 and 96; never 100, never backwards.
    QVERIFY(values.size() >= 2);
    QCOMPARE(values.mid(values.size() - 2), (QList<int>{92, 96}));
    for (qsizetype i = 0; i + 2 < values.size(); ++i) {
        QVERIFY(values[i] <= 90);
        if (i > 0)
            QVERIFY(values[i] > values[i - 1]);
    }
    QVERIFY(!values.contains(100));
}

void TstLoadWindow::startWithoutFilesShowsOpenDialog()
{
    Settings().LastDir = kSampleDir;
    auto w = NewWindow();
    int asked = 0;
    QStringList request;
    DialogHooks().OpenFiles = [&](const QString &title, const QString &dir, const QString &filter) {
        ++asked;
        request = {title, dir, filter};
        return QStringList(); // cancelled
    };
    // The test program's own arguments name no DATANORM file.
    w->tmrStart->start();
    QTRY_COMPARE(asked, 1);
    QCOMPARE(request, (QStringList{u"DATANORM-Datei öffnen"_s, kSampleDir, u"Alle Dateien (*)"_s}));
    // The start timer has fired once and does not run again.
    QVERIFY(!w->tmrStart->isActive());
    QVERIFY(!w->FLoading);
    QVERIFY(!w->Cat);
    QVERIFY(w->lblOpen->isVisibleTo(w.get()));

    // Arguments of which none names an existing file: the same.
    w->OpenCommandLine({u"quelvo"_s, kSampleDir, u"--x"_s});
    QCOMPARE(asked, 2);
    QVERIFY(!w->FLoading);
}

void TstLoadWindow::openDialogLoadsChosenFiles()
{
    auto w = NewWindow();
    // Two files: exactly those, never extended by related files.
    const QStringList chosen{kSampleDir + u"/DATANORM.001"_s, kSampleDir + u"/DATANORM.WRG"_s};
    DialogHooks().OpenFiles = [&](const QString &, const QString &, const QString &) {
        return chosen;
    };
    w->OpenClick();
    QCOMPARE(w->FFiles, chosen);
    // While loading, opening does nothing.
    int asked = 0;
    // This hook must not be called, because OpenClick does nothing while a load runs.
    DialogHooks().OpenFiles = [&](const QString &, const QString &, const QString &) {
        ++asked;
        return QStringList{kSample};
    };
    w->OpenClick();
    QCOMPARE(asked, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QVERIFY(w->Cat);
}

void TstLoadWindow::dropOpensFiles()
{
    auto w = NewWindow();
    Settings().LoadRelated = true;
    // A single dropped file is opened with its companions like any other single file.
    QVERIFY(DropFiles(w.get(), {kSample}));
    QVERIFY(w->FLoading);
    QCOMPARE(w->FFiles, SampleFiles());

    // A drop while loading changes nothing.
    const QStringList two{kSampleDir + u"/DATANORM.WRG"_s, kSampleDir + u"/DATANORM.RAB"_s};
    // Dropped while the first load runs, so FFiles stays as it was.
    DropFiles(w.get(), two);
    QCOMPARE(w->FFiles, SampleFiles());

    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QCOMPARE(w->windowTitle().left(9), u"QUELVO – "_s);
    QVERIFY(!w->Cat->Articles.empty());

    // Dropped paths are opened unfiltered and in the order delivered.
    TModalWatcher watcher; // no articles in these two: the warning
    QVERIFY(DropFiles(w.get(), two));
    QCOMPARE(w->FFiles, two);
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QTRY_COMPARE(watcher.Boxes.size(), 1);
}

void TstLoadWindow::dragWithoutFilesIsIgnored()
{
    auto w = NewWindow();
    QMimeData data;
    data.setText(u"DATANORM.001"_s);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Ignored before sending, so isAccepted afterwards shows only what the window did. Plain text
    // carries no file URLs.
    enter.ignore();
    QApplication::sendEvent(w.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(w.get(), &drop);
    QVERIFY(!w->FLoading);
    QVERIFY(w->FFiles.isEmpty());
}

void TstLoadWindow::failedFirstLoad()
{
    auto w = NewWindow();
    // The folder and file names contain '&' and a space. The box must show them as plain text, and
    // the file label must show them as written.
    const QString dir = FWork.filePath(u"other & folder"_s);
    QVERIFY(QDir().mkpath(dir));
    const QString missing = dir + u"/A&B.001"_s;
    TModalWatcher watcher;
    w->OpenFiles({missing});
    // The folder is remembered although the load fails.
    QCOMPARE(Settings().LastDir, dir);
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QTRY_COMPARE(watcher.Boxes.size(), 1);
    const TBox box = watcher.Boxes[0];
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Caption, u"QUELVO"_s);
    QCOMPARE(box.Format, Qt::PlainText);
    QCOMPARE(box.Buttons, QMessageBox::Ok);
    QCOMPARE(box.Default, QMessageBox::Ok);
    QVERIFY2(box.Text.startsWith(u"Die Datei konnte nicht gelesen werden:\n"_s),
             qPrintable(box.Text));
    QVERIFY(box.Text.size() > 40);
    QVERIFY(!w->Cat);
    QCOMPARE(w->windowTitle(), u"QUELVO"_s);
    QVERIFY(w->lblOpen->isVisibleTo(w.get()));
    QVERIFY(!w->btnExport->isEnabled());
    QVERIFY(!w->pnlProgress->isVisibleTo(w.get()));
    QCOMPARE(w->lblFile->text(), dir + u"  ·  A&B.001"_s);
}

void TstLoadWindow::failedLoadKeepsCatalog()
{
    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    TDnCatalog *before = w->Cat.get();
    const QString title = w->windowTitle();
    const QString info = w->lblInfo->text();
    const size_t rows = w->View.size();

    TModalWatcher watcher;
    w->OpenFiles({kSample, kSampleDir + u"/FEHLT.001"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QTRY_COMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Critical);
    // The failed load leaves the very same catalog object in place, along with its title, info and
    // rows.
    QCOMPARE(w->Cat.get(), before);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->lblInfo->text(), info);
    QCOMPARE(w->View.size(), rows);
    QVERIFY(w->btnExport->isEnabled());
    QVERIFY(!w->lblOpen->isVisibleTo(w.get()));
    QCOMPARE(w->lblFile->text(), kSampleDir + u"  ·  DATANORM.001, FEHLT.001"_s);
}

void TstLoadWindow::loadWithoutArticlesWarns()
{
    const QString dir = FWork.filePath(u"groups-only"_s);
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + u"/DATANORM.WRG"_s;
    QVERIFY(WriteAll(path, "V;050;S;20240301;EUR;Liste;Info;Kurz;Muster;\r\nS;12;;Gruppe\r\n"));

    auto w = NewWindow();
    TModalWatcher watcher;
    w->OpenFiles({path});
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QTRY_COMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Warning);
    QCOMPARE(watcher.Boxes[0].Text, u"In den gewählten Dateien wurden keine Artikel gefunden.\n"
                                    u"Bitte die Artikeldatei (z. B. DATANORM.001) öffnen."_s);
    QCOMPARE(watcher.Boxes[0].Buttons, QMessageBox::Ok);
    // The load with no articles still replaces the catalog, and exporting stays enabled after the
    // warning.
    QVERIFY(w->Cat);
    QVERIFY(w->Cat->Articles.empty());
    QVERIFY(w->btnExport->isEnabled());
    QVERIFY(w->lblInfo->text().contains(u"  ·  0 Artikel, "_s));
}

void TstLoadWindow::closeDuringLoad_data()
{
    QTest::addColumn<int>("when");
    QTest::newRow("before the first report") << 0;
    QTest::newRow("while reading") << 1;
    QTest::newRow("after the reader") << 2;
}

void TstLoadWindow::closeDuringLoad()
{
    QFETCH(int, when);
    // A delivery of 50000 articles, generated once for all rows.
    if (FBigDelivery.isEmpty())
        FBigDelivery = GenerateDelivery(FWork.filePath(u"big"_s), 50000);
    QVERIFY(!FBigDelivery.isEmpty());

    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    // The load is held at the step until the window is gone: a small delivery passes each step
    // too fast to close the window there by chance.
    std::optional<TLoadHold> hold;
    if (when > 0)
        hold.emplace([when](int pct) { return when == 1 ? pct > 0 : pct == 92; });
    w->OpenFiles(FBigDelivery);
    QVERIFY(w->FLoading);
    if (hold)
        QTRY_VERIFY_WITH_TIMEOUT(hold->Reached(), 60000);
    QCOMPARE(PendingLoads(), 1);
    // The window is destroyed while its load is still pending. FormAlive then reports that no
    // window is alive.
    w.reset();
    QVERIFY(!FormAlive);
    // Lets the old load run to its end. The new window must show nothing of it.
    hold.reset();

    // A new window is not reached by the old load.
    auto next = NewWindow();
    QTRY_COMPARE_WITH_TIMEOUT(PendingLoads(), 0, 60000);
    QVERIFY(!next->Cat);
    QVERIFY(!next->FLoading);
    QCOMPARE(next->pbLoad->value(), 0);
    QCOMPARE(next->windowTitle(), u"QUELVO"_s);
}

void TstLoadWindow::releaseAfterEachLoad_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("fails");
    const QStringList missing{kSample, kSampleDir + u"/FEHLT.001"_s};
    QTest::newRow("first load") << false << QStringList{kSample} << false;
    QTest::newRow("replacing a catalog") << true << QStringList{kSample} << false;
    QTest::newRow("failed first load") << false << missing << true;
    QTest::newRow("failed over a catalog") << true << missing << true;
}

void TstLoadWindow::releaseAfterEachLoad()
{
    QFETCH(bool, shown);
    QFETCH(QStringList, files);
    QFETCH(bool, fails);
    auto w = NewWindow();
    if (shown)
        QVERIFY(Load(*w, {kSample}));
    const TDnCatalog *before = w->Cat.get();

    // What the window holds at each release.
    struct TRelease
    {
        bool Loading;
        const TDnCatalog *Cat;
        qsizetype SearchTexts;
        qsizetype BoxesAnswered;
    };
    QList<TRelease> releases;
    TModalWatcher watcher;
    // Removes the release hook on every exit from the test, including a failed check that returns
    // early.
    struct TUnhook
    {
        ~TUnhook() { SetReleaseCatalogHook({}); }
    } unhook;
    // Records what the window holds at each catalog release: loading flag, catalog, search texts,
    // and boxes answered so far.
    SetReleaseCatalogHook([&] {
        releases.append({w->FLoading, w->Cat.get(), w->FSearch.Count(), watcher.Boxes.size()});
    });
    w->OpenFiles(files);
    QVERIFY(w->FLoading);
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
    QTRY_COMPARE(watcher.Boxes.size(), fails ? 1 : 0);

    // Once, after the load has ended and before an error box waits for the user.
    QCOMPARE(releases.size(), 1);
    QVERIFY(!releases[0].Loading);
    QCOMPARE(releases[0].BoxesAnswered, 0);
    if (fails) {
        QCOMPARE(releases[0].Cat, before);
    } else {
        // The new catalog and its search texts are in place: the old ones are out of the window.
        QVERIFY(releases[0].Cat != before);
        QCOMPARE(releases[0].Cat, w->Cat.get());
        QCOMPARE(releases[0].SearchTexts, qsizetype(w->Cat->Articles.size()));
    }
}

void TstLoadWindow::shortcutsReachHandlers()
{
    auto w = NewWindow();
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(Load(*w, {kSample}));

    int asked = 0;
    DialogHooks().OpenFiles = [&](const QString &, const QString &, const QString &) {
        ++asked;
        return QStringList();
    };
    // Ctrl+O asks for files, Ctrl+E opens the export dialog, and Ctrl+F moves focus to the search
    // field and selects its text.
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, 1);

    TModalWatcher watcher;
    QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(watcher.ExportDialogs, 1);

    // Makes the window active again after the export dialog, so Ctrl+F reaches it.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->edtSearch->setText(u"rohr"_s);
    w->Grid->setFocus();
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w->edtSearch->hasFocus());
    QCOMPARE(w->edtSearch->selectedText(), u"rohr"_s);
}

void TstLoadWindow::quitClosesWindow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("loading");
    QTest::newRow("menu item") << false << false;
    QTest::newRow("Ctrl+Q") << true << false;
    QTest::newRow("menu item during a load") << false << true;
    QTest::newRow("Ctrl+Q during a load") << true << true;
}

void TstLoadWindow::quitClosesWindow()
{
    QFETCH(bool, byKey);
    QFETCH(bool, loading);
    auto w = NewWindow();
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    // The load is held at its first report until the window has closed.
    std::optional<TLoadHold> hold;
    if (loading) {
        hold.emplace([](int) { return true; });
        w->OpenFiles({kSample});
        QTRY_VERIFY_WITH_TIMEOUT(hold->Reached(), 60000);
    }

    if (byKey)
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    else
        w->findChild<QAction *>(u"miQuit"_s)->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->FLoading, loading); // neither cancelled nor awaited
    // Releasing the hold lets the load run on and end.
    hold.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 60000);
}

void TstLoadWindow::exportWritesWhatExportArticlesWrites()
{
    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    Settings().ExportFormat = 1; // CSV: the same options give the same bytes
    // A folder name with characters that a shell would treat specially.
    const QString dir = FWork.filePath(u"export $x; & 'y'"_s);
    QVERIFY(QDir().mkpath(dir));

    TSaveDialogRequest asked;
    DialogHooks().SaveFile = [&](const TSaveDialogRequest &r) {
        asked = r;
        return dir + u"/Preise"_s; // no extension: ".csv" is appended
    };
    TModalWatcher watcher;
    watcher.ConfirmExport = true;
    // "No" at the closing question: the file is not shown in a file manager.
    watcher.Answer = QMessageBox::No;
    w->ExportClick();

    QCOMPARE(watcher.ExportDialogs, 1);
    QCOMPARE(asked.Title, u"CSV-Datei speichern"_s);
    QCOMPARE(asked.NameFilters, (QStringList{u"CSV-Dateien (*.csv)"_s, u"Alle Dateien (*)"_s}));
    QCOMPARE(asked.DefaultSuffix, u"csv"_s);
    QCOMPARE(asked.Directory, kSampleDir); // no export folder yet: the open folder
    QCOMPARE(asked.FileName, ProposeExportName(w->Cat->Lieferant, w->Cat->Datum, efCsv));
    const QString file = dir + u"/Preise.csv"_s;
    QCOMPARE(Settings().LastExportDir, dir);

    QCOMPARE(watcher.Boxes.size(), 1);
    const TBox box = watcher.Boxes[0];
    QCOMPARE(box.Icon, QMessageBox::Information);
    QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.Default, QMessageBox::No);
    QCOMPARE(box.Text, ExportDoneText(qsizetype(w->Cat->Articles.size()), file));

    // The same options from the dialog, written straight through ExportArticles.
    TCsvOptions opt;
    bool only = true;
    // The watcher clicks OK in this second export dialog too, so opt holds the options the
    // window's export used.
    QVERIFY(TfrmExport::Execute(w->FWithData, QString(), opt, only));
    QCOMPARE(opt.FileFormat, efCsv);
    std::vector<TDnArticle *> all;
    for (const auto &a : w->Cat->Articles)
        all.push_back(a.get());
    const QString reference = FWork.filePath(u"reference.csv"_s);
    ExportArticles(*w->Cat, all, reference, opt);
    QVERIFY(!ReadAll(reference).isEmpty());
    QCOMPARE(ReadAll(file), ReadAll(reference));
    // No waiting cursor is left over after the export.
    QVERIFY(!QGuiApplication::overrideCursor());

    // "Yes" shows the file in the file manager; the next export starts in the export folder.
    QStringList revealed;
    // Captures the arguments of the program the window would run to show the file.
    Launcher().Run = [&](const QString &, const QStringList &args,
                         const std::function<void(bool)> &done) {
        revealed = args;
        done(true);
    };
    watcher.Answer = QMessageBox::Yes;
    w->ExportClick();
    // After one export, the save dialog opens in the last export folder.
    QCOMPARE(asked.Directory, dir);
    QVERIFY(!revealed.isEmpty());
    // The file's URI appears as a D-Bus string-array argument, second from the end.
    QCOMPARE(revealed.at(revealed.size() - 2), u"array:string:"_s + FileUriForDBus(file));
}

void TstLoadWindow::exportOnlyFilteredInGridOrder()
{
    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    Settings().ExportFormat = 1;
    // A filter and a descending sort: the filtered export follows the grid.
    w->edtSearch->setText(u"100000"_s);
    w->ApplyFilter();
    w->FSortCol = 0;
    w->FSortDesc = true;
    w->ApplySort();
    w->RefreshGrid();
    QVERIFY(w->IsFiltered());
    QVERIFY(w->View.size() > 1);
    const QString file = FWork.filePath(u"filtered.csv"_s);
    DialogHooks().SaveFile = [&](const TSaveDialogRequest &) { return file; };
    TModalWatcher watcher;
    watcher.ConfirmExport = true;
    watcher.Answer = QMessageBox::No;
    w->ExportClick();
    QCOMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Text, ExportDoneText(qsizetype(w->View.size()), file));

    TCsvOptions opt;
    bool only = false;
    // With a filter text given, the dialog comes back with the "only filtered" choice set.
    QVERIFY(TfrmExport::Execute(w->FWithData, u"x"_s, opt, only));
    QVERIFY(only);
    const QString reference = FWork.filePath(u"filtered-ref.csv"_s);
    ExportArticles(*w->Cat, w->View, reference, opt);
    QCOMPARE(ReadAll(file), ReadAll(reference));
}

void TstLoadWindow::failedExportKeepsOldFile()
{
    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    Settings().ExportFormat = 1;
    // A name of 250 characters is valid, but the writer's temporary file beside it is not:
    // the export fails after the old file was found in place.
    const QString dir = FWork.filePath(u"fail"_s);
    QVERIFY(QDir().mkpath(dir));
    // 246 characters plus ".csv" make a name of 250 characters.
    const QString file = dir + u'/' + u"x"_s.repeated(246) + u".csv"_s;
    QVERIFY(WriteAll(file, "old content"));
    DialogHooks().SaveFile = [&](const TSaveDialogRequest &) { return file; };
    TModalWatcher watcher;
    watcher.ConfirmExport = true;
    w->ExportClick();
    QCOMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Critical);
    QVERIFY2(watcher.Boxes[0].Text.startsWith(u"Die Datei konnte nicht geschrieben werden:\n"_s),
             qPrintable(watcher.Boxes[0].Text));
    // The old file is untouched after the failed write.
    QCOMPARE(ReadAll(file), QByteArray("old content"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(Settings().LastExportDir, dir); // saved before the export
}

void TstLoadWindow::exportNameEndingInDotReplacesThatFile()
{
    auto w = NewWindow();
    QVERIFY(Load(*w, {kSample}));
    // 0 is XLSX, the default.
    QCOMPARE(Settings().ExportFormat, 0); // XLSX
    const QString dir = FWork.filePath(u"dot"_s);
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + u"/Preise."_s;
    QVERIFY(WriteAll(file, "old content"));
    // The real save dialog: it asks before replacing "Preise.", the answer is Yes.
    TModalWatcher watcher;
    watcher.ConfirmExport = true;
    watcher.SaveAs = file;
    watcher.Answer = QMessageBox::Yes;
    w->ExportClick();
    QCOMPARE(watcher.SaveDialogs, 1);
    QCOMPARE(watcher.Boxes.size(), 2);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Warning);
    QVERIFY2(watcher.Boxes[0].Text.startsWith(u"Preise. "_s), qPrintable(watcher.Boxes[0].Text));
    QCOMPARE(watcher.Boxes[1].Text, ExportDoneText(qsizetype(w->Cat->Articles.size()), file));
    // Exactly that file was replaced, no other written beside it.
    QVERIFY(ReadAll(file).startsWith("PK\x03\x04"));
    // Only "Preise." is in the folder: no temporary file and no other name was left.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{u"Preise."_s});
    QCOMPARE(Settings().LastExportDir, dir);
}

void TstLoadWindow::exportNeedsCatalog()
{
    auto w = NewWindow();
    TModalWatcher watcher;
    w->ExportClick();
    QCOMPARE(watcher.ExportDialogs, 0);
    QVERIFY(Load(*w, {kSample}));
    w->OpenFiles({kSample});
    QVERIFY(w->FLoading);
    w->ExportClick(); // nothing while loading
    QCOMPARE(watcher.ExportDialogs, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
}

void TstLoadWindow::relatedClickToggles()
{
    auto w = NewWindow();
    QVERIFY(Settings().LoadRelated);
    QVERIFY(w->miRelated->isChecked());
    w->RelatedClick();
    QVERIFY(!Settings().LoadRelated);
    QVERIFY(!w->miRelated->isChecked());
    // The choice is written to the settings file at once.
    QVERIFY(ReadAll(Settings().FileName()).contains("ZugehoerigeDateien=0"));
    w->RelatedClick();
    QVERIFY(Settings().LoadRelated);
    QVERIFY(w->miRelated->isChecked());
    QVERIFY(ReadAll(Settings().FileName()).contains("ZugehoerigeDateien=1"));

    // Off: a single file is opened alone.
    w->RelatedClick();
    w->OpenFiles({kSample});
    QCOMPARE(w->FFiles, QStringList{kSample});
    QTRY_VERIFY_WITH_TIMEOUT(!w->FLoading, 30000);
}

void TstLoadWindow::readLog()
{
    auto w = NewWindow();
    TModalWatcher watcher;
    // Without a catalog, no box is shown.
    w->LogClick(); // no catalog: nothing
    QCOMPARE(watcher.Boxes.size(), 0);
    QVERIFY(Load(*w, {kSample}));
    w->LogClick();
    QCOMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Information);
    QCOMPARE(watcher.Boxes[0].Format, Qt::PlainText);
    QCOMPARE(watcher.Boxes[0].Buttons, QMessageBox::Ok);
    QVERIFY(!w->Cat->Log.isEmpty());
    QCOMPARE(watcher.Boxes[0].Text, ReadLogText(w->Cat->Log, w->Cat->Info));
    QVERIFY(watcher.Boxes[0].Text.contains(w->Cat->Log.first()));
}

void TstLoadWindow::aboutAndWebsite()
{
    auto w = NewWindow();
    TModalWatcher watcher;
    w->AboutClick();
    QCOMPARE(watcher.Boxes.size(), 1);
    QCOMPARE(watcher.Boxes[0].Icon, QMessageBox::Information);
    QCOMPARE(watcher.Boxes[0].Text, AboutText());
    QVERIFY(watcher.Boxes[0].Text.startsWith(u"QUELVO 1.1\n"_s));

    QList<QUrl> opened;
    Launcher().OpenUrl = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    w->WebsiteClick();
    // The website command opens MakerWeb through the launcher, which the tests replace.
    QCOMPARE(opened, QList<QUrl>{QUrl(MakerWeb)});
}

void TstLoadWindow::columnsClick()
{
    auto w = NewWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->ColumnsClick();
    // Without a catalog, the columns popup stays hidden.
    QVERIFY(!w->popCols->isVisible());
    QVERIFY(Load(*w, {kSample}));
    w->ColumnsClick();
    QTRY_VERIFY(w->popCols->isVisible());
    // The popup opens right below the columns button.
    QCOMPARE(w->popCols->pos(), w->btnCols->mapToGlobal(QPoint(0, w->btnCols->height())));
    w->popCols->close();
}

QTEST_MAIN(TstLoadWindow)
#include "tst_loadwindow.moc"
