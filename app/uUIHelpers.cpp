/*
 * Carries out the desktop calls that the header declares. Every launch goes through the
 * replaceable Launcher() table, whose default members start a detached process, run one in the
 * background with a single completion report, or hand a URL to the desktop. On macOS, documents
 * and selections go to /usr/bin/open. Elsewhere a document becomes a URL, and a file is revealed
 * through a dbus-send call to the file manager, which falls back to opening the folder when the
 * call fails. The file dialogs check DialogHooks() first and build a real QFileDialog only when
 * the hook is empty.
 */
#include "app/uUIHelpers.h"

#include "catalog/DatanormModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

bool RealStartDetached(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

void RealRun(const QString &program, const QStringList &args,
             const std::function<void(bool ok)> &done)
{
    // Owned by the application, so a call still running at exit is ended with it.
    auto *process = new QProcess(QCoreApplication::instance());
    // Both signal handlers share this flag, so the process is scheduled for deletion and done is
    // called at most once, whichever signal arrives first.
    auto reported = std::make_shared<bool>(false);
    auto report = [process, reported, done](bool ok) {
        if (*reported)
            return;
        *reported = true;
        // deleteLater rather than delete, because report runs inside a signal emitted by this very
        // process.
        process->deleteLater();
        if (done)
            done(ok);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [report](int exitCode, QProcess::ExitStatus status) {
                         report(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         // Other errors are left to the finished handler, which treats anything
                         // but a normal exit with code 0 as failure.
                         if (error == QProcess::FailedToStart)
                             report(false);
                     });
    // The child's errors appear on this program's standard error, while its standard output is
    // discarded (dbus-send's printed reply, for example).
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, args);
}

bool RealOpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

#ifndef Q_OS_MACOS
// A web address (scheme of two letters or more) stays as it is; anything else is a file path.
QUrl TargetUrl(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(target);
}
#endif

} // namespace

TLauncher DefaultLauncher()
{
    return {RealStartDetached, RealRun, RealOpenUrl};
}

TLauncher &Launcher()
{
    // Built from DefaultLauncher on first use; members assigned later by tests change what every
    // following call uses.
    static TLauncher launcher = DefaultLauncher();
    return launcher;
}

QString FileUriForDBus(const QString &path)
{
    QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    uri.replace(u","_s, u"%2C"_s);
    return uri;
}

void OpenDocument(const QString &target)
{
#ifdef Q_OS_MACOS
    Launcher().StartDetached(u"/usr/bin/open"_s, {target});
#else
    Launcher().OpenUrl(TargetUrl(target));
#endif
}

void RevealInFinder(const QString &file)
{
#ifdef Q_OS_MACOS
    Launcher().StartDetached(u"/usr/bin/open"_s, {u"-R"_s, file});
#else
    // The desktop's file-manager interface selects the file; without a file manager that
    // offers it, the folder is opened instead.
    const QString folder = QFileInfo(file).absolutePath();
    // The trailing empty "string:" fills ShowItems' second argument.
    Launcher().Run(u"dbus-send"_s,
                   {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.FileManager1"_s,
                    u"--type=method_call"_s, u"/org/freedesktop/FileManager1"_s,
                    u"org.freedesktop.FileManager1.ShowItems"_s,
                    u"array:string:"_s + FileUriForDBus(file), u"string:"_s},
                   [folder](bool ok) {
                       // Runs when dbus-send could not start or exited non-zero; the folder is
                       // captured by value because the callback runs after this function has
                       // returned.
                       if (!ok)
                           Launcher().OpenUrl(QUrl::fromLocalFile(folder));
                   });
#endif
}

QMessageBox::StandardButton ShowMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, u"QUELVO"_s, text, buttons, parent);
    // Plain text, so a "<" in a path or error message is shown as written rather than read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

TDialogHooks &DialogHooks()
{
    // Both members start empty, so the real dialogs are used until a test assigns one.
    static TDialogHooks hooks;
    return hooks;
}

QStringList AskOpenFiles(QWidget *parent, const QString &title, const QString &directory,
                         const QString &filter)
{
    if (DialogHooks().OpenFiles)
        return DialogHooks().OpenFiles(title, directory, filter);
    QFileDialog dialog(parent, title, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A cancelled dialog returns an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString AskSaveFile(QWidget *parent, const TSaveDialogRequest &request)
{
    if (DialogHooks().SaveFile)
        return DialogHooks().SaveFile(request);
    QFileDialog dialog(parent, request.Title, request.Directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.NameFilters);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    // False keeps Qt's overwrite confirmation switched on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // Guards against an accepted dialog with no selection.
    return files.isEmpty() ? QString() : files.first();
}

TBusyCursor::TBusyCursor()
{
    // Override cursors stack: each constructor pushes one and each destructor pops one, so nested
    // TBusyCursor objects restore in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

QString ErrorMessage(const std::exception_ptr &error)
{
    QString message;
    try {
        // Rethrowing is the only way to inspect the stored exception; the handlers are tried in
        // order, so an EDnError gives its own Message() ahead of the generic case.
        std::rethrow_exception(error);
    } catch (const EDnError &e) {
        message = e.Message();
    } catch (const std::bad_alloc &) {
        message = u"Nicht genügend Arbeitsspeicher."_s;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // An empty message text and an exception of unknown type both end up here.
    if (message.isEmpty())
        message = u"Unbekannter Fehler."_s;
    return message;
}
