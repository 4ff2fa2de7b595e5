/*
 * Builds the main window and installs a loaded catalog into it: menu, toolbar, header, info bar,
 * article grid with its overlays, detail pane and status bar. Every menu, button, timer and signal
 * handler runs through Guarded or RunGuarded, so an exception ends in a message box instead of
 * leaving the event loop. The window shares its catalog, view and grid columns with TDnGridModel,
 * which reads them through a reference to the window. InstallCatalog therefore drops the model's
 * rows before it swaps the catalog, and the destructor frees the grid before the catalog.
 */
#include "app/uDnMain.h"
#include "app/uUIHelpers.h"

#include "app/uDnGridDelegate.h"
#include "app/uDnGridModel.h"
#include "app/uDnLoadTask.h"
#include "app/uDnMainLook.h"
#include "app/uMaker.h"
#include "app/uSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

// Set by the constructor; the destructor clears FormAlive but leaves this pointer set, so
// FormAlive is what tells whether the window still exists.
TFrmMain *FrmMain = nullptr;
bool FormAlive = false;

QString EscapeAmp(const QString &text)
{
    return text;
}

// Runs f and turns any exception into a critical message box over parent. The message is built
// inside the catch and shown after it, so the box's own event loop runs with no exception in
// flight.
void RunGuarded(QWidget *parent, const std::function<void()> &f)
{
    QString message;
    try {
        f();
        return;
    } catch (...) {
        message = ErrorMessage(std::current_exception());
    }
    ShowMessage(parent, QMessageBox::Critical, message);
}

void SetupApplicationLook()
{
    QApplication::setApplicationName(u"QUELVO"_s);
    // Qt's own dialogs and buttons in German.
    auto *qtTranslator = new QTranslator(qApp);
    if (qtTranslator->load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
    QApplication::setStyle(u"Fusion"_s);
    // Takes Fusion's standard palette rather than the desktop's, so the colours Qt draws around
    // the fixed Look colours are the same on every desktop.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

namespace {

// A label that draws its text in one line, cut with "…" when it does not fit, and never asks
// the window to grow for a long text. Plain text: "&" and "<" show as themselves.
class TDnLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A width of 0 lets a layout shrink the label to nothing; the height stays what the font
    // needs.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect box = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        // The text is drawn here instead of by QLabel, so it is cut with "…" to the contents width
        // and never wrapped.
        painter.drawText(box, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

// The progress panel: white, with a thin green border and rounded corners.
class TDnRoundPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(Look::Green), 1));
        painter.setBrush(QColor::fromRgba(Look::White));
        // The half-pixel inset puts the 1-px antialiased border on whole pixels, so it is not
        // clipped at the widget's edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

void SetBackground(QWidget *w, QRgb colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(colour));
    w->setPalette(pal);
    // Without autoFillBackground, the Window colour set in the palette would not be painted.
    w->setAutoFillBackground(true);
}

void SetPixelFont(QWidget *w, int size, bool bold = false)
{
    QFont f = w->font();
    f.setPixelSize(size);
    f.setBold(bold);
    w->setFont(f);
}

// Adds w to a toolbar row with margins left, top, right, bottom inside the bar's height.
void AddToRow(QHBoxLayout *row, QWidget *w, int width, int left, int top, int right, int bottom)
{
    // Top and bottom margins come out of the control's height, and left and right become spacing.
    // Example: top 8 and bottom 8 leave ToolbarHeight minus 16.
    w->setFixedSize(width, Look::ToolbarHeight - top - bottom);
    // Labels ignore their size hint elsewhere; in the row every control keeps its width.
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addSpacing(left);
    row->addWidget(w, 0, Qt::AlignVCenter);
    row->addSpacing(right);
}

} // namespace

// Outside the unnamed namespace: the resource's initialiser is a global function.
static void InitResources()
{
    // A function-local static, so the resource is registered once however often LoadLogo runs.
    static const bool done = [] {
        Q_INIT_RESOURCE(quelvo);
        return true;
    }();
    (void)done;
}

TFrmMain::TFrmMain()
{
    FrmMain = this;
    FormAlive = true;
    // The display number format; the grid model passes FDE to each cell's text.
    FDE = TDnNumberFormat::Display();
    setObjectName(u"FrmMain"_s);
    setWindowTitle(Look::Caption);
    resize(Look::WindowWidth, Look::WindowHeight);
    // Centres only the client rectangle, since there is no frame yet; showEvent centres the window
    // again.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetBackground(this, Look::Window);
    setAcceptDrops(true);

    BuildMenu();
    BuildUI();

    tmrSearch = new QTimer(this);
    tmrSearch->setObjectName(u"tmrSearch"_s);
    // Single shot: it fires once per start, and a new start while it waits begins the 250 ms anew.
    tmrSearch->setInterval(250);
    tmrSearch->setSingleShot(true);
    connect(tmrSearch, &QTimer::timeout, this, [this] { Guarded(&TFrmMain::tmrSearchTimer); });

    tmrStart = new QTimer(this);
    tmrStart->setObjectName(u"tmrStart"_s);
    tmrStart->setInterval(300);
    tmrStart->setSingleShot(true);
    connect(tmrStart, &QTimer::timeout, this, [this] { Guarded(&TFrmMain::tmrStartTimer); });
    // Fires tmrStartTimer once, 300 ms after construction, when the event loop is already running.
    tmrStart->start();
}

TFrmMain::~TFrmMain()
{
    // Cleared first, so any check of FormAlive during teardown sees the window as gone.
    FormAlive = false;
    // A running load stops at its next progress report, not after the catalog below is freed.
    FLoadToken.reset();
    // The grid goes first, so that nothing reads an article while the catalog is freed.
    delete Grid; // with the overlays it holds
    // The overlays were children of Grid and went with it; nulling the pointers stops
    // CentreOverlays and the rest from reaching freed widgets.
    Grid = nullptr;
    lblOpen = nullptr;
    pnlProgress = nullptr;
    lblProgress = nullptr;
    pbLoad = nullptr;
    // Emptied before the catalog is freed, the same order InstallCatalog keeps.
    View.clear();
    Cat.reset();
}

void TFrmMain::Guarded(THandler handler)
{
    // Binds the member handler to this and runs it through RunGuarded, so its exceptions end in a
    // message box.
    RunGuarded(this, [this, handler] { (this->*handler)(); });
}

QAction *TFrmMain::AddMenuItem(QMenu *menu, const QString &name, const QString &text, int key,
                               THandler handler)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(name);
    if (key) {
        // key is a Qt::Key code combined with Ctrl; 0 means the item has no shortcut.
        item->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(key))));
        item->setShortcutContext(Qt::WindowShortcut);
        // Also on the window itself, so the key works wherever the focus is in it.
        addAction(item);
        // Kept so that eventFilter can hand these keys to the window while the search box has the
        // focus.
        FShortcutActions.append(item);
    }
    connect(item, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    return item;
}

void TFrmMain::BuildMenu()
{
    QMenu *file = menuBar()->addMenu(u"Datei"_s);
    AddMenuItem(file, u"miOpen"_s, u"Öffnen …"_s, Qt::Key_O, &TFrmMain::OpenClick);
    AddMenuItem(file, u"miExport"_s, u"Exportieren (Excel / CSV) …"_s, Qt::Key_E,
                &TFrmMain::ExportClick);
    file->addSeparator();
    miRelated =
        AddMenuItem(file, u"miRelated"_s, u"Zugehörige Dateien mitladen (DATPREIS, WRG, RAB)"_s, 0,
                    &TFrmMain::RelatedClick);
    miRelated->setCheckable(true);
    // The checked state starts from the saved settings.
    miRelated->setChecked(Settings().LoadRelated);
    AddMenuItem(file, u"miLog"_s, u"Protokoll des Einlesens …"_s, 0, &TFrmMain::LogClick);
    // macOS moves an item with the quit role into its application menu, where it has one anyway;
    // on the other systems the window has no other way to quit than its close button.
    file->addSeparator();
    AddMenuItem(file, u"miQuit"_s, u"Beenden"_s, Qt::Key_Q, &TFrmMain::QuitClick)
        ->setMenuRole(QAction::QuitRole);

    QMenu *view = menuBar()->addMenu(u"Ansicht"_s);
    AddMenuItem(view, u"miSearch"_s, u"Suchen"_s, Qt::Key_F, &TFrmMain::SearchClick);
    AddMenuItem(view, u"miColumns"_s, u"Spalten …"_s, 0, &TFrmMain::ColumnsClick);

    QMenu *help = menuBar()->addMenu(u"Hilfe"_s);
    // The short web address itself serves as the item's text.
    AddMenuItem(help, u"miWebsite"_s, MakerWebShort, 0, &TFrmMain::WebsiteClick);
    help->addSeparator();
    AddMenuItem(help, u"miAbout"_s, u"Über QUELVO …"_s, 0, &TFrmMain::AboutClick);
}

QWidget *TFrmMain::NewBar(QWidget *parent, int height, QRgb colour)
{
    auto *bar = new QWidget(parent);
    // Fixed height, so the column layout gives any extra height to the splitter alone.
    bar->setFixedHeight(height);
    SetBackground(bar, colour);
    return bar;
}

QLabel *TFrmMain::NewLabel(QWidget *parent, const QString &text, int size, bool bold, QRgb colour)
{
    QLabel *label = new TDnLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    // Ignored horizontally: the label takes the width it is given and never pushes the layout
    // wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetPixelFont(label, size, bold);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(pal);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

QPushButton *TFrmMain::AddToolButton(QWidget *parent, QHBoxLayout *row, const QString &text,
                                     THandler handler, int width, bool bold)
{
    auto *button = new QPushButton(text, parent);
    SetPixelFont(button, Look::ToolFont, bold);
    button->setAutoDefault(false);
    // Never narrower than its text: fonts differ from desktop to desktop.
    AddToRow(row, button, std::max(width, button->sizeHint().width()), 4, 8, 4, 8);
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
    return button;
}

void TFrmMain::BuildUI()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"pnlClient"_s);
    SetBackground(central, Look::Window);
    setCentralWidget(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: logo, title, the open files.
    QWidget *header = NewBar(central, Look::HeaderHeight, Look::White);
    header->setObjectName(u"pnlHeader"_s);
    imgLogo = new QLabel(header);
    imgLogo->setObjectName(u"imgLogo"_s);
    // Placed by fixed geometry, since the header has no layout; LoadLogo scales the pixmap to this
    // 104×54 box.
    imgLogo->setGeometry(12, 6, 104, 54);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    LoadLogo();
    lblTitle = NewLabel(header, Look::TitleText, Look::TitleFont, true, Look::Title);
    lblTitle->setObjectName(u"lblTitle"_s);
    // Title and file line start at x 132, right of the logo box, which ends at 116.
    lblTitle->setGeometry(132, 8, 520, 28);
    lblFile = NewLabel(header, Look::NoFileText, Look::FileFont, false, Look::Secondary);
    lblFile->setObjectName(u"lblFile"_s);
    lblFile->setGeometry(132, 36, 760, 20);
    column->addWidget(header);

    QWidget *rule = NewBar(central, Look::RuleHeight, Look::Green);
    rule->setObjectName(u"pnlRule"_s);
    column->addWidget(rule);

    // Toolbar.
    QWidget *toolbar = NewBar(central, Look::ToolbarHeight, Look::Window);
    toolbar->setObjectName(u"pnlToolbar"_s);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(0);
    // The widths are minimums in pixels; AddToolButton widens each button to its text.
    AddToolButton(toolbar, row, Look::BtnOpen, &TFrmMain::OpenClick, 96)
        ->setObjectName(u"btnOpen"_s);
    btnExport = AddToolButton(toolbar, row, Look::BtnExport, &TFrmMain::ExportClick, 220, true);
    btnExport->setObjectName(u"btnExport"_s);
    btnCols = AddToolButton(toolbar, row, Look::BtnCols, &TFrmMain::ColumnsClick, 90);
    btnCols->setObjectName(u"btnCols"_s);
    AddToolButton(toolbar, row, Look::BtnLog, &TFrmMain::LogClick, 96)->setObjectName(u"btnLog"_s);
    QLabel *searchLabel =
        NewLabel(toolbar, Look::SearchLabel, Look::ToolFont, false, Look::Secondary);
    searchLabel->setObjectName(u"lblSearch"_s);
    searchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // 58 px wide after an 18 px gap, using the full bar height.
    AddToRow(row, searchLabel, 58, 18, 0, 0, 0);
    edtSearch = new QLineEdit(toolbar);
    edtSearch->setObjectName(u"edtSearch"_s);
    SetPixelFont(edtSearch, Look::ToolFont);
    edtSearch->setPlaceholderText(Look::SearchPrompt);
    edtSearch->setClearButtonEnabled(false);
    // The filter lets the window's shortcuts win over the line edit's own key bindings.
    edtSearch->installEventFilter(this);
    AddToRow(row, edtSearch, 280, 6, 9, 4, 9);
    connect(edtSearch, &QLineEdit::textChanged, this,
            [this] { Guarded(&TFrmMain::SearchChangeTracking); });
    chkLang = new QCheckBox(Look::LangCheck, toolbar);
    chkLang->setObjectName(u"chkLang"_s);
    SetPixelFont(chkLang, Look::ToolFont);
    AddToRow(row, chkLang, 170, 8, 12, 4, 12);
    // Set before the handler is connected: building the window saves nothing.
    chkLang->setChecked(Settings().SearchLangtext);
    connect(chkLang, &QCheckBox::toggled, this, [this] { Guarded(&TFrmMain::LangChange); });
    // The stretch keeps the controls packed at the left.
    row->addStretch(1);
    column->addWidget(toolbar);

    // Information bar.
    QWidget *infoBar = NewBar(central, Look::InfoBarHeight, Look::InfoBar);
    infoBar->setObjectName(u"pnlInfo"_s);
    auto *infoRow = new QHBoxLayout(infoBar);
    infoRow->setContentsMargins(14, 0, 0, 0);
    lblInfo = NewLabel(infoBar, QString(), Look::InfoFont, false, Look::Black);
    lblInfo->setObjectName(u"lblInfo"_s);
    infoRow->addWidget(lblInfo);
    column->addWidget(infoBar);

    // Client area: the grid above, the detail pane below, a splitter between them.
    splDetail = new QSplitter(Qt::Vertical, central);
    splDetail->setObjectName(u"splDetail"_s);
    splDetail->setHandleWidth(Look::SplitterWidth);
    // Neither pane can be dragged down to zero height.
    splDetail->setChildrenCollapsible(false);
    column->addWidget(splDetail, 1);

    auto *gridBox = new QWidget(splDetail);
    gridBox->setObjectName(u"pnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(8, 6, 8, 2);
    Grid = new QTableView(gridBox);
    Grid->setObjectName(u"Grid"_s);
    gridLayout->addWidget(Grid);
    // The model reads View, FGridCols, FSortCol, FSortDesc, Cat and FDE from this window.
    FModel = new TDnGridModel(*this, this);
    FModel->setObjectName(u"GridModel"_s);
    Grid->setModel(FModel);
    // The grid is the delegate's parent, so the delegate is freed with it.
    Grid->setItemDelegate(new TDnGridDelegate(Grid));
    // No selection: only the current row is highlighted, and the delegate paints that highlight.
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setTabKeyNavigation(false);
    Grid->setAlternatingRowColors(false);
    Grid->setSortingEnabled(false);
    Grid->setWordWrap(false);
    Grid->setShowGrid(true);
    Grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *rows = Grid->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(Look::RowHeight);
    rows->setDefaultSectionSize(Look::RowHeight);
    // Fixed row heights that match the delegate's sizeHint, so the view never measures rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *cols = Grid->horizontalHeader();
    cols->setSectionResizeMode(QHeaderView::Interactive);
    cols->setSectionsClickable(true);
    cols->setSortIndicatorShown(false);
    cols->setHighlightSections(false);
    cols->setStretchLastSection(false);
    cols->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The section is captured for RunGuarded, since Guarded takes only handlers without arguments.
    connect(cols, &QHeaderView::sectionClicked, this, [this](int section) {
        RunGuarded(this, [this, section] { GridHeaderClick(section); });
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!FRefreshing)
            Guarded(&TFrmMain::GridSelChanged);
    });
    // Watched for resizes, so the overlays can be kept centred.
    Grid->installEventFilter(this);

    // A child of the grid, drawn over its cells; it is transparent to the mouse so that clicks
    // reach the grid.
    lblOpen = NewLabel(Grid, Look::OpenHint, Look::HintFont, false, Look::Secondary);
    lblOpen->setObjectName(u"lblOpen"_s);
    lblOpen->setAlignment(Qt::AlignCenter);
    lblOpen->setFixedSize(760, 40);
    lblOpen->setAttribute(Qt::WA_TransparentForMouseEvents);

    pnlProgress = new TDnRoundPanel(Grid);
    pnlProgress->setObjectName(u"pnlProgress"_s);
    pnlProgress->setFixedSize(460, 96);
    lblProgress = NewLabel(pnlProgress, Look::ReadingText, Look::ProgressFont, false, Look::Black);
    lblProgress->setObjectName(u"lblProgress"_s);
    lblProgress->setGeometry(20, 16, 420, 22);
    pbLoad = new QProgressBar(pnlProgress);
    pbLoad->setObjectName(u"pbLoad"_s);
    pbLoad->setGeometry(20, 50, 420, 20);
    pbLoad->setRange(0, 100);
    pbLoad->setValue(0);
    pbLoad->setTextVisible(false);
    // Hidden until a load shows it; CentreOverlays places it now and again on each grid resize.
    pnlProgress->hide();
    CentreOverlays();

    pnlDetail = NewBar(splDetail, Look::DetailHeight, Look::White);
    pnlDetail->setObjectName(u"pnlDetail"_s);
    pnlDetail->setMinimumHeight(Look::DetailMinHeight);
    // Lifts the maximum that NewBar's fixed height set, so the splitter can resize the pane down
    // to DetailMinHeight and up without limit.
    pnlDetail->setMaximumHeight(QWIDGETSIZE_MAX);
    auto *detail = new QVBoxLayout(pnlDetail);
    detail->setContentsMargins(12, 8, 12, 8);
    detail->setSpacing(0);
    lblDetailHead = NewLabel(pnlDetail, QString(), Look::DetailHeadFont, true, Look::Black);
    lblDetailHead->setObjectName(u"lblDetailHead"_s);
    lblDetailHead->setFixedHeight(22);
    detail->addWidget(lblDetailHead);
    lblDetailInfo = NewLabel(pnlDetail, QString(), Look::DetailInfoFont, false, Look::Secondary);
    lblDetailInfo->setObjectName(u"lblDetailInfo"_s);
    lblDetailInfo->setFixedHeight(20);
    detail->addWidget(lblDetailInfo);
    detail->addSpacing(4);
    memoLang = new QPlainTextEdit(pnlDetail);
    memoLang->setObjectName(u"memoLang"_s);
    memoLang->setReadOnly(true);
    memoLang->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetPixelFont(memoLang, Look::ToolFont);
    detail->addWidget(memoLang, 1);

    splDetail->addWidget(gridBox);
    splDetail->addWidget(pnlDetail);
    splDetail->setStretchFactor(0, 1);
    splDetail->setStretchFactor(1, 0);
    // The sizes give the proportions; the stretch factors send later growth of the window to the
    // grid alone.
    splDetail->setSizes({Look::WindowHeight, Look::DetailHeight});

    // Status bar.
    QWidget *statusBar = NewBar(central, Look::StatusBarHeight, Look::White);
    statusBar->setObjectName(u"pnlStatus"_s);
    auto *statusRow = new QHBoxLayout(statusBar);
    statusRow->setContentsMargins(14, 0, 16, 0);
    statusRow->setSpacing(0);
    lblStatus = NewLabel(statusBar, QString(), Look::StatusFont, false, Look::Secondary);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setFixedWidth(520);
    statusRow->addWidget(lblStatus);
    lblFooter =
        NewLabel(statusBar, AppVersionText + u" · "_s + MakerName + u" · "_s + MakerWebShort,
                 Look::FooterFont, false, Look::Secondary);
    lblFooter->setObjectName(u"lblFooter"_s);
    lblFooter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusRow->addWidget(lblFooter, 1);
    column->addWidget(statusBar);

    popCols = new QMenu(this);
    popCols->setObjectName(u"popCols"_s);
    // Each triggered item of the column menu goes to ColumnMenuClick through RunGuarded.
    connect(popCols, &QMenu::triggered, this,
            [this](QAction *item) { RunGuarded(this, [this, item] { ColumnMenuClick(item); }); });
}

void TFrmMain::LoadLogo()
{
    try {
        InitResources();
        QPixmap logo;
        // A missing or unreadable resource leaves the logo empty.
        if (!logo.load(u":/TESSAROLOGO"_s))
            return;
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels and tagged with the ratio, so the logo stays sharp on
        // high-density screens.
        logo = logo.scaled(QSize(104, 54) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        logo.setDevicePixelRatio(ratio);
        imgLogo->setPixmap(logo);
    } catch (...) {
        // No logo then; the header stays as it is.
    }
}

void TFrmMain::CentreOverlays()
{
    if (!Grid)
        return;
    const QRect area = Grid->rect();
    // Each overlay's centre is moved to the grid's centre; a null overlay, as after the
    // destructor, is skipped.
    for (QWidget *w : {static_cast<QWidget *>(lblOpen), pnlProgress}) {
        if (!w)
            continue;
        QRect r(QPoint(), w->size());
        r.moveCenter(area.center());
        w->move(r.topLeft());
    }
}

void TFrmMain::CentreOnScreen()
{
    // Some window managers add the frame only after the window is mapped: until it has one, the
    // frame's arrival centres it again.
    FAwaitFrame = frameGeometry().size() == size();
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect frame = frameGeometry();
    QRect target(QPoint(), frame.size());
    target.moveCenter(screen->availableGeometry().center());
    // When the window is already in place, nothing moves, which also avoids a move event calling
    // this again.
    if (target.topLeft() == frame.topLeft())
        return;
    if (QWindow *window = windowHandle())
        window->setFramePosition(target.topLeft());
    else
        move(target.topLeft());
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The constructor could only centre the client area: there was no frame yet. Queued, as
    // the platform window takes its first position after this event.
    if (!FCentred && !event->spontaneous()) {
        FCentred = true;
        QMetaObject::invokeMethod(this, &TFrmMain::CentreOnScreen, Qt::QueuedConnection);
    }
}

void TFrmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Once the frame has arrived, its size differs from the client size and the window is centred
    // with it; that call then finds a frame and clears FAwaitFrame.
    if (FAwaitFrame && frameGeometry().size() != size())
        CentreOnScreen();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::Resize) {
        CentreOverlays();
    } else if (watched == edtSearch && event->type() == QEvent::ShortcutOverride) {
        // The search box would take some of these keys for itself (Ctrl+E goes to the line end
        // on some desktops); the window's commands win.
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *item : std::as_const(FShortcutActions)) {
            if (item->shortcut() == pressed) {
                // Ignoring the override and returning true keeps the key from the line edit, so it
                // is handled as the window's shortcut.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::InstallCatalog(std::unique_ptr<TDnCatalog> C, TSearchTexts S, TDnCols WD)
{
    // A null catalog changes nothing; the current one stays.
    if (!C)
        return;
    // The current article, the view and the model's rows go before the catalog they refer to.
    FCurrent = nullptr;
    View.clear();
    FModel->ResetRows();
    // The field is cleared before the old catalog is freed, so nothing can reach it meanwhile.
    std::unique_ptr<TDnCatalog> old = std::move(Cat);
    Cat = std::move(C);
    FSearch = std::move(S);
    FSearchLang.Clear();
    // Last, so that the memory of the old search texts goes back to the system with it.
    ReleaseCatalog(std::move(old));
    FWithData = WD;
    // A new catalog starts unsorted; -1 leaves every header without an arrow.
    FSortCol = -1;
    setWindowTitle(u"QUELVO – "_s + Cat->Lieferant);

    int withLangtext = 0;
    // An article counts as having long text when it has a long-text key or DLines.
    for (const auto &a : Cat->Articles)
        if (!a->LangtextKey.isEmpty() || a->DLines)
            ++withLangtext;
    QString extra;
    if (Cat->CntPreise > 0)
        extra += u", %1 Preise aus Preispflege"_s.arg(Cat->CntPreise);
    if (Cat->CntRepaired > 0)
        extra += u", %1 defekte Sätze repariert"_s.arg(Cat->CntRepaired);
    // One pass over the template, so a "%1" inside catalog data stays as it is.
    const QString info =
        u"%1  ·  %2  ·  Stand %3  ·  %4 Artikel, %5 mit Langtext, %6 Warengruppen, "
        u"%7 Rabattgruppen%8"_s.arg(Cat->FormatName(), Cat->Lieferant, Cat->Datum,
                                    QString::number(Cat->Articles.size()),
                                    QString::number(withLangtext), QString::number(Cat->CountWG()),
                                    QString::number(Cat->CountRabatt()), extra);
    lblInfo->setText(EscapeAmp(info));
    lblOpen->hide();

    // The columns are rebuilt for the new catalog before ApplyFilter runs on it.
    BuildGridColumns();
    ApplyFilter();
}
