// The export command and the smaller menu commands.
#include "app/uDnCommandsText.h"
#include "app/uDnMain.h"
#include "app/uExportForm.h"
#include "app/uMaker.h"
#include "app/uSettings.h"
#include "app/uUIHelpers.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// Does nothing without a catalog or while a load runs. The export runs only after both dialogs
// were confirmed and the settings saved.
void TFrmMain::ExportClick()
{
    if (!Cat || FLoading)
        return;
    TCsvOptions opt;
    bool onlyFiltered = false;
    QString fileName;
    // Set only at the end of the guarded block, so a cancelled dialog or a thrown error leaves it
    // false and stops the export.
    bool ready = false;
    // The dialogs and the settings save: a failure there is shown and nothing is exported.
    RunGuarded(this, [&] {
        const QString filterInfo =
            ExportFilterInfo(IsFiltered(), qsizetype(View.size()), qsizetype(Cat->Articles.size()));
        if (!TfrmExport::Execute(FWithData, filterInfo, opt, onlyFiltered))
            return;
        const bool csv = opt.FileFormat == efCsv;
        TSaveDialogRequest request;
        request.Title = csv ? u"CSV-Datei speichern"_s : u"Excel-Datei speichern"_s;
        request.NameFilters = {csv ? u"CSV-Dateien (*.csv)"_s : u"Excel-Arbeitsmappe (*.xlsx)"_s,
                               u"Alle Dateien (*)"_s};
        request.DefaultSuffix = csv ? u"csv"_s : u"xlsx"_s;
        // Without a remembered export folder the dialog opens in the folder of the last opened
        // file.
        request.Directory =
            Settings().LastExportDir.isEmpty() ? Settings().LastDir : Settings().LastExportDir;
        request.FileName = ProposeExportName(Cat->Lieferant, Cat->Datum, opt.FileFormat);
        const QString chosen = AskSaveFile(this, request);
        if (chosen.isEmpty())
            return;
        fileName = CompleteExportName(chosen, opt.FileFormat);
        // Saved before the export, so also when the export fails.
        Settings().LastExportDir = FolderOf(fileName);
        Settings().Save();
        ready = true;
    });
    if (!ready)
        return;

    QString error;
    try {
        std::vector<TDnArticle *> list;
        // The filtered choice exports the grid's rows in their shown order; otherwise every
        // article of the catalog in catalog order.
        if (onlyFiltered) {
            list = View;
        } else {
            list.reserve(Cat->Articles.size());
            for (const auto &a : Cat->Articles)
                list.push_back(a.get());
        }
        {
            // The busy cursor covers only the export, so the following message box shows the
            // normal cursor.
            TBusyCursor busy;
            ExportArticles(*Cat, list, fileName, opt);
        }
        // Answering Yes (the default is No) shows the written file in the file manager.
        if (ShowMessage(this, QMessageBox::Information,
                        ExportDoneText(qsizetype(list.size()), fileName),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            RevealInFinder(fileName);
    } catch (...) {
        // Errors from the export, the message box or revealing the file all end here and are
        // reported after the try block.
        error = ErrorMessage(std::current_exception());
    }
    if (!error.isEmpty())
        ShowMessage(this, QMessageBox::Critical,
                    u"Die Datei konnte nicht geschrieben werden:"_s + u'\n' + error);
}

void TFrmMain::RelatedClick()
{
    // The menu check mark follows the new value before the save, so a failed save still leaves the
    // toggle in effect for this session.
    Settings().LoadRelated = !Settings().LoadRelated;
    miRelated->setChecked(Settings().LoadRelated);
    RunGuarded(this, [] { Settings().Save(); });
}

void TFrmMain::LogClick()
{
    if (!Cat)
        return;
    ShowMessage(this, QMessageBox::Information, ReadLogText(Cat->Log, Cat->Info));
}

void TFrmMain::SearchClick()
{
    edtSearch->setFocus(Qt::ShortcutFocusReason);
    edtSearch->selectAll();
}

void TFrmMain::ColumnsClick()
{
    if (!Cat)
        return;
    // Opens the menu at the button's lower left corner.
    popCols->popup(btnCols->mapToGlobal(QPoint(0, btnCols->height())));
}

void TFrmMain::WebsiteClick()
{
    OpenDocument(MakerWeb);
}

void TFrmMain::AboutClick()
{
    ShowMessage(this, QMessageBox::Information, AboutText());
}

void TFrmMain::QuitClick()
{
    // As the close button: at once, also while a load runs.
    close();
}
