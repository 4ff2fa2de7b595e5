// Opening files (dialog, drop, command line) and the background load.
#include "app/uDnCommandsText.h"
#include "app/uDnLoadTask.h"
#include "app/uDnMain.h"
#include "app/uDnMainLook.h"
#include "app/uSettings.h"
#include "app/uUIHelpers.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

std::atomic<int> GPendingLoads{0};

constexpr int ProgressTickMs = 100;

qint64 LoadClockMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// One load's result, shared by the task and its completion; whoever drops it last frees the
// catalog it still holds.
struct TLoadJob
{
    TLoadJob() { ++GPendingLoads; }
    ~TLoadJob() { --GPendingLoads; }
    TLoadJob(const TLoadJob &) = delete;
    TLoadJob &operator=(const TLoadJob &) = delete;
    TLoadResult R;
};

using TLoadToken = std::weak_ptr<int>;

// Whether the window that started the load still waits for it. The token tells a later window
// from the one that started the load.
bool WindowWaits(const TLoadToken &token)
{
    return !token.expired() && FormAlive && FrmMain;
}

// Runs f on the main thread. Without an application (the program is ending) f is dropped
// unrun, which frees what it carries.
template <typename F> void QueueToMain(F &&f)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::QueuedConnection);
}

void QueueProgress(const TLoadToken &token, int pct, const QString &msg)
{
    QueueToMain([token, pct, msg] {
        if (WindowWaits(token))
            FrmMain->ShowProgress(pct, msg);
    });
}

void QueueCompletion(const TLoadToken &token, std::shared_ptr<TLoadJob> job)
{
    QueueToMain([token, job = std::move(job)] {
        if (!WindowWaits(token))
            return; // job is freed with this closure
        TLoadResult &r = job->R;
        TFrmMain *w = FrmMain;
        RunGuarded(w, [&] { w->LoadFinished(std::move(r.C), std::move(r.S), r.WD, r.Err); });
    });
}

// The body of the pool task: it touches nothing of the window.
void LoadTask(const QStringList &files, const TLoadToken &token, std::shared_ptr<TLoadJob> job)
{
    RunLoad(
        files, job->R, [&token](int pct, const QString &msg) { QueueProgress(token, pct, msg); },
        [&token] { return token.expired(); });
    try {
        QueueCompletion(token, std::move(job));
    } catch (...) {
        // Out of memory even for the queue entry: the result is freed here.
    }
}

} // namespace

int PendingLoads()
{
    return GPendingLoads.load();
}

void TFrmMain::OpenClick()
{
    if (FLoading)
        return;
    const QStringList files =
        AskOpenFiles(this, u"DATANORM-Datei öffnen"_s, Settings().LastDir, u"Alle Dateien (*)"_s);
    if (!files.isEmpty())
        OpenFiles(files);
}

void TFrmMain::tmrStartTimer()
{
    tmrStart->stop();
    OpenCommandLine(QCoreApplication::arguments());
}

void TFrmMain::OpenCommandLine(const QStringList &arguments)
{
    const QStringList files = CommandLineFiles(arguments);
    if (files.isEmpty())
        OpenClick();
    else
        OpenFiles(files);
}

void TFrmMain::OpenFiles(const QStringList &files)
{
    if (FLoading || files.isEmpty())
        return;
    bool saved = false;
    QStringList list;
    RunGuarded(this, [&] {
        list =
            (files.size() == 1 && Settings().LoadRelated) ? FindRelatedFiles(files.first()) : files;
        // Remembered before the load starts, so also when it fails.
        Settings().LastDir = FolderOf(files.first());
        Settings().Save();
        saved = true;
    });
    if (saved)
        StartLoad(list);
}

void TFrmMain::StartLoad(const QStringList &files)
{
    FLoading = true;
    FFiles = files;
    lblFile->setText(EscapeAmp(LoadFileText(files)));
    lblOpen->hide();
    pnlProgress->show();
    pnlProgress->raise();
    ShowProgress(0, Look::ReadingText);
    if (!tmrProgress) {
        tmrProgress = new QTimer(this);
        tmrProgress->setObjectName(u"tmrProgress"_s);
        tmrProgress->setInterval(ProgressTickMs);
        tmrProgress->setTimerType(Qt::PreciseTimer);
        connect(tmrProgress, &QTimer::timeout, this, &TFrmMain::tmrProgressTimer);
    }
    tmrProgress->start();
    btnExport->setEnabled(false);
    try {
        auto job = std::make_shared<TLoadJob>();
        const TLoadToken token = FLoadToken;
        QThreadPool::globalInstance()->start(
            [files, token, job]() mutable { LoadTask(files, token, std::move(job)); });
    } catch (...) {
        // The task could not be started: end the loading state as a failed load would.
        LoadFinished(nullptr, {}, {}, ErrorMessage(std::current_exception()));
    }
}

void TFrmMain::ShowProgress(int pct, const QString &msg)
{
    pbLoad->setValue(pct);
    lblProgress->setText(msg);
    FProgressMsg = msg;
    FProgressMs = LoadClockMs();
}

void TFrmMain::tmrProgressTimer()
{
    // Rounded up from 0.9 s, so the message changes at least once a second.
    const qint64 seconds = (LoadClockMs() - FProgressMs + ProgressTickMs) / 1000;
    if (FLoading && seconds >= 1)
        lblProgress->setText(FProgressMsg + u' ' + QString::number(seconds) + u" s"_s);
}

void TFrmMain::LoadFinished(std::unique_ptr<TDnCatalog> C, TSearchTexts S, TDnCols WD,
                            const QString &Err)
{
    FLoading = false;
    if (tmrProgress)
        tmrProgress->stop();
    pnlProgress->hide();
    if (!Err.isEmpty() || !C) {
        S.Clear();
        // Before the message box, which waits for the user.
        ReleaseCatalog(std::move(C));
        lblOpen->setVisible(!Cat);
        ShowMessage(this, QMessageBox::Critical,
                    u"Die Datei konnte nicht gelesen werden:"_s + u'\n' +
                        (Err.isEmpty() ? u"Unbekannter Fehler."_s : Err));
        btnExport->setEnabled(Cat != nullptr);
        return;
    }
    InstallCatalog(std::move(C), std::move(S), WD);
    btnExport->setEnabled(true);
    if (Cat->Articles.empty())
        ShowMessage(this, QMessageBox::Warning,
                    u"In den gewählten Dateien wurden keine Artikel gefunden."_s + u'\n' +
                        u"Bitte die Artikeldatei (z. B. DATANORM.001) öffnen."_s);
}

namespace {

// The local file paths among dragged URLs, in the order delivered.
QStringList DraggedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

// A drag that carries files is taken as a copy; true when it was.
bool AcceptFiles(QDragMoveEvent *event)
{
    if (DraggedFiles(event->mimeData()).isEmpty())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void TFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!AcceptFiles(event))
        QMainWindow::dragEnterEvent(event);
}

void TFrmMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (!AcceptFiles(event))
        QMainWindow::dragMoveEvent(event);
}

void TFrmMain::dropEvent(QDropEvent *event)
{
    const QStringList files = DraggedFiles(event->mimeData());
    if (files.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    OpenFiles(files);
}
