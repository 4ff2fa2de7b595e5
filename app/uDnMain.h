// The main window.
#pragma once

#include "app/uDnSearch.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QMainWindow>
#include <QRgb>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QSplitter;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class TDnGridModel;

class TFrmMain : public QMainWindow
{
    Q_OBJECT
    friend class TFrmMainTestAccess;

public:
    TFrmMain();
    ~TFrmMain() override;

    // ---- state ----------------------------------------------------------------------------
    std::unique_ptr<TDnCatalog> Cat; // the catalog shown; none before the first load
    std::vector<TDnArticle *> View;  // the articles in the grid, filtered and sorted
    TSearchTexts FSearch;            // search text of each article (index as in Articles)
    TSearchTexts FSearchLang;        // the same with the long texts, built on first use
    TDnCols FWithData;               // columns holding data in Cat
    std::vector<TDnCol> FGridCols;   // catalog column of each grid column
    int FSortCol = -1;               // index into FGridCols; -1: no sort
    bool FSortDesc = false;
    bool FLoading = false;          // a load is running
    QStringList FFiles;             // the files of the latest load
    TDnNumberFormat FDE;            // display numbers: decimal comma, thousands point
    TDnArticle *FCurrent = nullptr; // the article in the detail pane

    // ---- controls (object names equal the field names) ------------------------------------
    QLabel *lblTitle = nullptr;
    QLabel *lblFile = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblDetailHead = nullptr;
    QLabel *lblDetailInfo = nullptr;
    QLabel *lblOpen = nullptr;
    QLabel *lblProgress = nullptr;
    QLabel *imgLogo = nullptr;
    QTableView *Grid = nullptr;
    QPlainTextEdit *memoLang = nullptr;
    QLineEdit *edtSearch = nullptr;
    QCheckBox *chkLang = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnCols = nullptr;
    QAction *miRelated = nullptr;
    QWidget *pnlProgress = nullptr;
    QProgressBar *pbLoad = nullptr;
    QMenu *popCols = nullptr;
    QTimer *tmrSearch = nullptr;
    QTimer *tmrStart = nullptr;

    // ---- layout, search, sort, grid, detail pane -------------------------------------------
    void BuildMenu();
    void BuildUI();
    void LoadLogo();
    void BuildGridColumns();
    void ApplyFilter();
    void ApplySort();
    void RefreshGrid();
    bool IsFiltered() const;
    void UpdateStatus();
    TDnArticle *ArticleAt(int row) const;
    void ShowDetail(TDnArticle *a);
    // Puts a loaded catalog into the window: caption, information line, columns, filter, grid.
    // The success path of LoadFinished; tests install catalogs through it too.
    void InstallCatalog(std::unique_ptr<TDnCatalog> C, TSearchTexts S, TDnCols WD);

    // ---- opening and loading ---------------------------------------------------------------
    void OpenFiles(const QStringList &files);
    void StartLoad(const QStringList &files);
    // Installs a loaded catalog (success) or reports Err (failure); C is freed on failure.
    void LoadFinished(std::unique_ptr<TDnCatalog> C, TSearchTexts S, TDnCols WD,
                      const QString &Err);

    // ---- handlers --------------------------------------------------------------------------
    void OpenClick();
    void ExportClick();
    void RelatedClick();
    void LogClick();
    void SearchClick();
    void ColumnsClick();
    void WebsiteClick();
    void AboutClick();
    void QuitClick();
    void tmrStartTimer();
    void tmrSearchTimer();
    void SearchChangeTracking();
    void LangChange();
    void GridSelChanged();
    void GridHeaderClick(int column);
    void ColumnMenuClick(QAction *item);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TDnGridModel *FModel = nullptr;

    // ---- layout helpers and grid wiring ----------------------------------------------------
public:
    QLabel *lblFooter = nullptr;
    QWidget *pnlDetail = nullptr;
    QSplitter *splDetail = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    using THandler = void (TFrmMain::*)();
    QWidget *NewBar(QWidget *parent, int height, QRgb colour);
    QLabel *NewLabel(QWidget *parent, const QString &text, int size, bool bold, QRgb colour);
    QPushButton *AddToolButton(QWidget *parent, QHBoxLayout *row, const QString &text,
                               THandler handler, int width, bool bold = false);
    QAction *AddMenuItem(QMenu *menu, const QString &name, const QString &text, int key,
                         THandler handler);
    // Runs a handler from a signal; an error it throws is shown instead of leaving the slot.
    void Guarded(THandler handler);
    void CentreOverlays();
    // Puts the window, frame included, in the middle of its screen's free area.
    void CentreOnScreen();
    bool FCentred = false;    // centred once, after it was first shown
    bool FAwaitFrame = false; // centred without a frame: centre again when the frame comes
    // The actions with shortcuts; the search box lets their keys through.
    QList<QAction *> FShortcutActions;
    // Set while the grid's rows are rebuilt: the passing selection changes are not shown.
    bool FRefreshing = false;

public:
    // ---- load support (uDnMainLoad.cpp) ------------------------------------------------------
    // Lives exactly as long as the window. A load holds it weakly: once it has expired the load
    // stops at its next progress report and its completion only frees the catalog.
    std::shared_ptr<int> FLoadToken = std::make_shared<int>(0);
    // The start timer's work for the given command line (argument 0 is the program): opens the
    // existing files it names, or shows the open dialog when there are none.
    void OpenCommandLine(const QStringList &arguments);
    // One progress report of the running load.
    void ShowProgress(int pct, const QString &msg);
    // Adds the seconds spent on the current step to the progress message once a step takes
    // longer than a second, so a long step still shows that the load is alive.
    void tmrProgressTimer();
    QTimer *tmrProgress = nullptr; // made by the first load
    QString FProgressMsg;          // the message of the latest report
    qint64 FProgressMs = 0;        // when it came (LoadClockMs)
};

// Application name, German Qt dialogs, and Fusion with its light palette, so the window's
// colours hold on a dark desktop too.
void SetupApplicationLook();

// The main window (set before its constructor runs, never cleared) and whether it still lives.
extern TFrmMain *FrmMain;
extern bool FormAlive;

// Runs f; an error it throws is shown in a critical message box (plain text) instead of leaving
// the slot, which would end the program.
void RunGuarded(QWidget *parent, const std::function<void()> &f);

// A text from file names or catalog data prepared for a label. Our labels draw plain text without
// mnemonics, so an "&" already shows as itself: the text is returned unchanged.
QString EscapeAmp(const QString &text);
