// What the window needs from the desktop: the calls to other programs, the German text of a
// caught error, the busy cursor, message boxes and the file dialogs. Tests replace the calls to
// other programs and the file dialogs through the hooks below.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>

// The program's only calls to other programs: opening a document or web address with the
// application the desktop assigns to it, and showing a file selected in the file manager.
// Arguments always travel as an argument vector or a URL, never through a shell, so blanks,
// quotes, "$", ";" and "&" in a path reach the other program unchanged.

// Opens a file path or a web address (http, https, mailto …) with its default application.
void OpenDocument(const QString &target);
// Shows the folder of a file in the file manager with the file selected.
void RevealInFinder(const QString &file);

// The three ways of reaching another program. The defaults start the real programs; tests
// replace them with recorders, so no program is started.
struct TLauncher
{
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &args)> StartDetached;
    // Runs a program in the background and tells done whether it started and ended with 0.
    std::function<void(const QString &program, const QStringList &args,
                       const std::function<void(bool ok)> &done)>
        Run;
    // Hands a URL to the desktop (a browser for web addresses, the file's application for
    // file URLs); false when nothing could open it.
    std::function<bool(const QUrl &url)> OpenUrl;
};
// The launcher in use; assign to its members to replace them, or reset it with
// DefaultLauncher().
TLauncher &Launcher();
TLauncher DefaultLauncher();

// The file URL of a path as the file manager's D-Bus call receives it in dbus-send's
// "array:string:" form: fully percent-encoded, with "," encoded too (dbus-send splits the array
// there).
QString FileUriForDBus(const QString &path);

// The German message of a caught error; never empty, since an empty text would read as success.
QString ErrorMessage(const std::exception_ptr &error);

// The busy cursor for as long as it lives, so a failure restores the cursor too.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// A modal message box in plain text with the caption "QUELVO"; returns the button pressed.
QMessageBox::StandardButton
ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

// What the save dialog of the export is set up with.
struct TSaveDialogRequest
{
    QString Title;
    QStringList NameFilters;
    QString DefaultSuffix; // without the point
    QString Directory;     // start folder; empty leaves the choice to the system
    QString FileName;      // the proposed name
};

// Stand-ins for the file dialogs, so tests run the commands without a modal dialog; empty
// members leave the real dialogs in place.
struct TDialogHooks
{
    std::function<QStringList(const QString &title, const QString &directory,
                              const QString &filter)>
        OpenFiles;
    std::function<QString(const TSaveDialogRequest &request)> SaveFile;
};
TDialogHooks &DialogHooks();

// The open dialog for several existing files; empty when cancelled.
QStringList AskOpenFiles(QWidget *parent, const QString &title, const QString &directory,
                         const QString &filter);
// The save dialog with an overwrite prompt; empty when cancelled.
QString AskSaveFile(QWidget *parent, const TSaveDialogRequest &request);
