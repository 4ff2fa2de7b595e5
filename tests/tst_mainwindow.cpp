// The main window: its controls after construction, a catalog installed into it, the grid's
// columns, cells and sort, the search box, the column menu and the detail pane.
#include "app/uDnGridDelegate.h"
#include "app/uDnGridModel.h"
#include "app/uDnMain.h"
#include "app/uSettings.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kExamples = QStringLiteral(QUELVO_EXAMPLES);

// Writes the text under dir as Latin-1 and returns the full path; a failed open or a short write
// aborts the whole test run through qFatal, so later checks never run against a half-written
// fixture.
QString WriteFile(const QString &dir, const QString &name, const QString &text)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    // Characters outside Latin-1 cannot be stored this way, so the fixtures below keep their own
    // data to plain ASCII.
    const QByteArray bytes = text.toLatin1();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Loads the files and installs the catalog the way the end of a load does.
void Install(TFrmMain &w, const QStringList &files)
{
    auto cat = std::make_unique<TDnCatalog>();
    cat->LoadFiles(files);
    // The search texts and the set of columns with data are derived while cat is still owned here;
    // cat is moved into the window only on the next line, after which it must not be used.
    TSearchTexts texts = BuildSearchTexts(*cat);
    const TDnCols withData = ColumnsWithData(*cat);
    w.InstallCatalog(std::move(cat), std::move(texts), withData);
}

void InstallSample(TFrmMain &w)
{
    // FindRelatedFiles starts from the main article file of the dn5 example folder, so the sample
    // catalog includes whatever companion files that folder holds.
    Install(w, FindRelatedFiles(kExamples + u"/dn5/DATANORM.001"_s));
}

// Reads the header captions through the model, so sort marks such as " ▲" appended to a caption
// are part of the returned text.
QStringList Headers(const TFrmMain &w)
{
    QStringList out;
    const QAbstractItemModel *m = w.Grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Collects the display text of one column for every row, in the grid's current row order, which
// lets sort and filter tests compare whole columns at once.
QStringList ColumnTexts(const TFrmMain &w, int column)
{
    QStringList out;
    const QAbstractItemModel *m = w.Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

int ColumnOf(const TFrmMain &w, const QString &header)
{
    const QStringList headers = Headers(w);
    // A caption matches either exactly or followed by a space, so "Kurztext" still finds the
    // column while it is shown as "Kurztext ▲"; the result is -1 when no header matches.
    for (int c = 0; c < headers.size(); ++c)
        if (headers[c] == header || headers[c].startsWith(header + u' '))
            return c;
    return -1;
}

void ClickHeader(TFrmMain &w, int column)
{
    QHeaderView *h = w.Grid->horizontalHeader();
    // The click lands 10 pixels into the section and halfway down the header;
    // sectionViewportPosition follows horizontal scrolling, so the click hits the right section
    // even when the grid is scrolled.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 10, h->height() / 2));
}

// Finds a column-menu item by its visible caption and returns nullptr when no item has that
// caption; the menu is rebuilt after clicks, so each lookup must be repeated afterwards.
QAction *MenuItem(TFrmMain &w, const QString &caption)
{
    for (QAction *a : w.popCols->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// A small DATANORM 5 delivery for the detail pane: prices per 100, discounts of the article
// itself and of its group, group texts, "&" and "<" in the data.
QStringList DetailFixture(const QString &dir)
{
    // Every file starts with the same header record, differing only in its type field, so all four
    // files show one supplier and one date.
    const QString head = u"V;050;A;20240301;EUR;Liste;Info;Kurz;Mueller & Soehne <GmbH>;\r\n"_s;
    // Article 4711 has a price unit of 100 and no long text; 4712 points at text block LT1; 4713
    // has nothing but its number; 4714 has no unit, no discount group, an EAN and manufacturer
    // fields.
    WriteFile(dir, u"DATANORM.001"_s,
              head + u"A;N;4711;Rohr & Co <x>;;STK;1;100;1234,50;A1;12;345;;;;;;X;;;;;;;;;\r\n"
                     u"A;N;4712;Rohr;;STK;1;1;12,50;A1;12;345;;;;;;;;;;;;LT1;;;\r\n"
                     u"T;N;LT1;;1;Erste Zeile\r\n"
                     u"T;N;LT1;;2;Zweite & <Zeile>\r\n"
                     u"A;N;4713;;;;;;;;;;;;;;;;;;;;;;;;\r\n"
                     u"A;N;4714;Hahn;;;1;1;8,125;;12;;;;;Herst;HNR;;4001234567890;;;;;;;;\r\n"_s);
    // Group 12 appears once as a main group with empty subgroup and once with subgroup 345, which
    // lets the pane show either "12 345 Rohre" or the main-group text alone.
    WriteFile(dir, u"DATANORM.WRG"_s,
              u"V;050;S;20240301;EUR;Liste;Info;Kurz;Mueller & Soehne <GmbH>;\r\n"
              u"S;12;;Haupt & Gruppe\r\n"
              u"S;12;345;Rohre\r\n"_s);
    // Discount group A1 gives 35,00 %; 4712 has no own discounts, so the detail pane falls back to
    // this group rate.
    WriteFile(dir, u"DATANORM.RAB"_s,
              u"V;050;R;20240301;EUR;Liste;Info;Kurz;Mueller & Soehne <GmbH>;\r\n"
              u"R;A1;1;35,00;Gruppe A1\r\n"_s);
    // The price-maintenance record for 4711 carries two article discounts, 10,00 and 5,00, which
    // override the group discount in the detail pane.
    WriteFile(dir, u"DATPREIS.001"_s,
              u"V;050;P;20240301;EUR;Liste;Info;Kurz;Mueller & Soehne <GmbH>;\r\n"
              u"P;4711;1;100;1234,50;A1;1;10,00;1;5,00;;\r\n"_s);
    // Returns the files found next to the main file rather than the four written paths, so the
    // fixture also exercises the lookup of related files.
    return FindRelatedFiles(dir + u"/DATANORM.001"_s);
}

} // namespace

// Gives the grid test read access to the window's FModel member, so it can ask the model how many
// cell texts it has produced.
class TFrmMainTestAccess
{
public:
    static TDnGridModel *Model(TFrmMain &w) { return w.FModel; }
};

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialState();
    void toolbarInOrder();
    void centredOnScreen();
    void savedSettingsShown();
    void shortcutsFromSearchBox_data();
    void shortcutsFromSearchBox();
    void closesAtOnce();
    void destructionClearsAlive();
    void installSample();
    void informationLineParts();
    void keyColumnsShowWhole_data();
    void keyColumnsShowWhole();
    void typingWithoutCatalog();
    void searchAfterPause();
    void searchWithoutMatch();
    void longTextSearch();
    void failedSaveIsReported();
    void headerClickSorts();
    void emptyValuesLastBothWays();
    void columnMenuStoresSelection();
    void columnMenuKeepsLastColumn();
    void storedSelectionAndFallback_data();
    void storedSelectionAndFallback();
    void detailPane_data();
    void detailPane();
    void detailFollowsCurrentRow();
    void labelsShowDataAsIs();
    void gridAsksForVisibleCellsOnly();

private:
    std::unique_ptr<TFrmMain> NewWindow();
    // One temporary folder for the whole run; HOME points at it from initTestCase onward.
    QTemporaryDir FHome;
};

void TstMainWindow::initTestCase()
{
    QVERIFY(FHome.isValid());
    // Sets HOME before any test builds a window, so every window of the run sees the same
    // temporary home.
    qputenv("HOME", QFile::encodeName(FHome.path()));
}

void TstMainWindow::init()
{
    // The first reset lets Settings() report the file name for the current home before the file is
    // deleted.
    ResetSettings();
    const QString file = Settings().FileName();
    QFile::remove(file);
    QDir(file).removeRecursively(); // left behind by a failed test of an unwritable file
    // Reset once more after the removal, so the next Settings() call no longer holds values read
    // from the removed file.
    ResetSettings();
}

void TstMainWindow::cleanup()
{
    ResetSettings();
}

// Creates a window with its start timer stopped; the tests that check the timer itself build
// TFrmMain directly instead.
std::unique_ptr<TFrmMain> TstMainWindow::NewWindow()
{
    auto w = std::make_unique<TFrmMain>();
    // The start timer would open the open dialog; these tests install catalogs directly.
    w->tmrStart->stop();
    return w;
}

void TstMainWindow::initialState()
{
    TFrmMain w;
    // Constructing the window sets the global FrmMain to it and raises FormAlive.
    QCOMPARE(FrmMain, &w);
    QVERIFY(FormAlive);
    // The start timer is a single 300 ms shot that is running right after construction; it is
    // stopped before the test ends so no open dialog appears.
    QVERIFY(w.tmrStart->isActive());
    QCOMPARE(w.tmrStart->interval(), 300);
    QVERIFY(w.tmrStart->isSingleShot());
    w.tmrStart->stop();
    QVERIFY(!w.tmrSearch->isActive());
    QCOMPARE(w.tmrSearch->interval(), 250);

    QCOMPARE(w.windowTitle(), u"QUELVO"_s);
    QCOMPARE(w.size(), QSize(1280, 840));
    // Sort column -1 means no sort: rows stand in file order until a header is clicked.
    QCOMPARE(w.FSortCol, -1);
    QVERIFY(!w.FSortDesc);
    QVERIFY(!w.FLoading);
    QVERIFY(!w.Cat);
    QVERIFY(w.View.empty());
    QCOMPARE(w.FCurrent, nullptr);
    // The display format uses a German-style comma for decimals and a dot for thousands, as the
    // cell text "13,10" and "1.234,50" in later tests show.
    QCOMPARE(w.FDE.DecimalSeparator, u',');
    QCOMPARE(w.FDE.ThousandSeparator, u'.');

    const QStringList names{u"lblTitle"_s,  u"lblFile"_s,       u"lblInfo"_s,
                            u"lblStatus"_s, u"lblDetailHead"_s, u"lblDetailInfo"_s,
                            u"lblOpen"_s,   u"lblProgress"_s,   u"imgLogo"_s};
    for (const QString &name : names)
        QVERIFY2(w.findChild<QLabel *>(name), qPrintable(name));
    QCOMPARE(w.findChild<QTableView *>(u"Grid"_s), w.Grid);
    QCOMPARE(w.findChild<QPlainTextEdit *>(u"memoLang"_s), w.memoLang);
    QCOMPARE(w.findChild<QLineEdit *>(u"edtSearch"_s), w.edtSearch);
    QCOMPARE(w.findChild<QCheckBox *>(u"chkLang"_s), w.chkLang);
    QCOMPARE(w.findChild<QPushButton *>(u"btnExport"_s), w.btnExport);
    QCOMPARE(w.findChild<QPushButton *>(u"btnCols"_s), w.btnCols);
    QCOMPARE(w.findChild<QAction *>(u"miRelated"_s), w.miRelated);
    QCOMPARE(w.findChild<QWidget *>(u"pnlProgress"_s), w.pnlProgress);
    QCOMPARE(w.findChild<QProgressBar *>(u"pbLoad"_s), w.pbLoad);
    QCOMPARE(w.findChild<QMenu *>(u"popCols"_s), w.popCols);
    QCOMPARE(w.findChild<QTimer *>(u"tmrSearch"_s), w.tmrSearch);
    QCOMPARE(w.findChild<QTimer *>(u"tmrStart"_s), w.tmrStart);

    QCOMPARE(w.lblTitle->text(), u"QUELVO – DATANORM nach Excel und CSV"_s);
    QCOMPARE(w.lblFile->text(), u"Keine Datei geöffnet"_s);
    QVERIFY(w.lblInfo->text().isEmpty());
    QVERIFY(w.lblStatus->text().isEmpty());
    QVERIFY(w.lblDetailHead->text().isEmpty());
    QVERIFY(w.lblDetailInfo->text().isEmpty());
    QVERIFY(w.memoLang->toPlainText().isEmpty());
    QVERIFY(w.memoLang->isReadOnly());
    QCOMPARE(w.lblOpen->text(),
             u"Bitte eine DATANORM-Datei öffnen (Datei → Öffnen) oder in dieses Fenster ziehen."_s);
    QVERIFY(!w.lblOpen->isHidden());
    QVERIFY(w.pnlProgress->isHidden());
    QCOMPARE(w.pbLoad->value(), 0);
    QCOMPARE(w.pbLoad->maximum(), 100);
    QCOMPARE(w.lblProgress->text(), u"Lese …"_s);
    QVERIFY(w.btnExport->isEnabled());
    QCOMPARE(w.btnExport->text(), u"Nach Excel / CSV exportieren …"_s);
    QVERIFY(w.btnExport->font().bold());
    QCOMPARE(w.btnCols->text(), u"Spalten …"_s);
    QCOMPARE(w.edtSearch->placeholderText(), u"Artikelnummer, Text, EAN, Hersteller …"_s);
    QVERIFY(w.edtSearch->text().isEmpty());
    QCOMPARE(w.chkLang->text(), u"auch im Langtext"_s);
    QVERIFY(w.miRelated->isCheckable());
    QVERIFY(w.miRelated->isChecked());
    QVERIFY(!w.chkLang->isChecked());
    // The column menu is empty until a catalog is installed, because its items are built from the
    // columns that hold data.
    QVERIFY(w.popCols->actions().isEmpty());
    QCOMPARE(w.Grid->model()->rowCount(), 0);
    QCOMPARE(w.Grid->model()->columnCount(), 0);
    // Rows cannot be selected; the current row alone marks where the user is, and its highlight is
    // checked in detailFollowsCurrentRow.
    QCOMPARE(w.Grid->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(!w.Grid->isSortingEnabled());
    QVERIFY(!w.Grid->alternatingRowColors());
    QCOMPARE(w.Grid->verticalHeader()->defaultSectionSize(), 24);
    QCOMPARE(w.Grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(!w.lblFooter->text().isEmpty());
    QVERIFY(w.lblFooter->text().startsWith(u"QUELVO 1.1 · "_s));
    QVERIFY(!w.imgLogo->pixmap().isNull());

    // The menu bar: three menus with their items and keys.
    const QList<QAction *> menus = w.menuBar()->actions();
    // Three top-level menus in a fixed order; the indices used below (0 to 6 in the file menu)
    // depend on this order and on the two separators.
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), u"Datei"_s);
    QCOMPARE(menus[1]->text(), u"Ansicht"_s);
    QCOMPARE(menus[2]->text(), u"Hilfe"_s);
    QStringList file;
    for (QAction *a : menus[0]->menu()->actions())
        file << (a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(file, (QStringList{u"Öffnen …"_s, u"Exportieren (Excel / CSV) …"_s, u"-"_s,
                                u"Zugehörige Dateien mitladen (DATPREIS, WRG, RAB)"_s,
                                u"Protokoll des Einlesens …"_s, u"-"_s, u"Beenden"_s}));
    QCOMPARE(menus[0]->menu()->actions()[0]->shortcut(), QKeySequence(u"Ctrl+O"_s));
    QCOMPARE(menus[0]->menu()->actions()[1]->shortcut(), QKeySequence(u"Ctrl+E"_s));
    // Index 6 is the quit item, after the two separators; it carries the quit role so a platform
    // may move it to its own application menu.
    QCOMPARE(menus[0]->menu()->actions()[6]->shortcut(), QKeySequence(u"Ctrl+Q"_s));
    QCOMPARE(menus[0]->menu()->actions()[6]->menuRole(), QAction::QuitRole);
    QCOMPARE(menus[1]->menu()->actions()[0]->text(), u"Suchen"_s);
    QCOMPARE(menus[1]->menu()->actions()[0]->shortcut(), QKeySequence(u"Ctrl+F"_s));
    QCOMPARE(menus[1]->menu()->actions()[1]->text(), u"Spalten …"_s);
    QVERIFY(menus[2]->menu()->actions()[0]->text().endsWith(u".example"_s));
    QVERIFY(menus[2]->menu()->actions()[1]->isSeparator());
    QCOMPARE(menus[2]->menu()->actions()[2]->text(), u"Über QUELVO …"_s);

    // Building the window saved nothing.
    QVERIFY(!QFile::exists(Settings().FileName()));
}

// The toolbar keeps its controls side by side, in order, none hidden behind another.
void TstMainWindow::toolbarInOrder()
{
    TFrmMain w;
    w.tmrStart->stop();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList order{u"btnOpen"_s,   u"btnExport"_s, u"btnCols"_s, u"btnLog"_s,
                            u"lblSearch"_s, u"edtSearch"_s, u"chkLang"_s};
    // Right edge of the previous control; -1 lets the first control start at any x of 0 or more.
    int right = -1;
    for (const QString &name : order) {
        auto *c = w.findChild<QWidget *>(name);
        QVERIFY2(c && c->isVisible(), qPrintable(name));
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        // Each control must have width and begin right of where the previous one ended, so an
        // overlap or a reordering fails on the name that broke it.
        QVERIFY2(r.width() > 0 && r.left() > right, qPrintable(name));
        right = r.right();
    }
    QCOMPARE(w.findChild<QLabel *>(u"lblSearch"_s)->text(), u"Suchen:"_s);
}

// The whole window, frame included, stands in the middle of the screen's free area.
void TstMainWindow::centredOnScreen()
{
    auto w = NewWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QPoint centre = w->screen()->availableGeometry().center();
    // The largest of the horizontal and vertical distances between the frame's centre and the free
    // area's centre.
    const auto offBy = [&] {
        const QPoint d = w->frameGeometry().center() - centre;
        return std::max(qAbs(d.x()), qAbs(d.y()));
    };
    // A difference of one pixel is tolerated because centring an odd size on an even area cannot
    // be exact; QTRY keeps polling while the window manager places the frame.
    QTRY_VERIFY2(offBy() <= 1, qPrintable(u"off by %1"_s.arg(offBy())));
    QCOMPARE(w->size(), QSize(1280, 840));
}

void TstMainWindow::savedSettingsShown()
{
    // The exact bytes are kept so the file can be compared byte for byte later, proving that
    // showing the stored flags wrote nothing back.
    const QByteArray ini =
        "\xEF\xBB\xBF[Allgemein]\nZugehoerigeDateien=0\nLangtextDurchsuchen=1\n\n";
    {
        QFile f(Settings().FileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // Drops the settings already loaded, so the new window reads the file just written.
    ResetSettings();
    auto w = NewWindow();
    QVERIFY(!w->miRelated->isChecked());
    QVERIFY(w->chkLang->isChecked());
    // Showing the saved state is no change: the file stays as it was.
    QFile f(Settings().FileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte-exact comparison: any rewrite by the window, even with the same values, would change
    // formatting and fail here.
    QCOMPARE(f.readAll(), ini);
}

void TstMainWindow::shortcutsFromSearchBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::newRow("open") << u"miOpen"_s << int(Qt::Key_O);
    QTest::newRow("export") << u"miExport"_s << int(Qt::Key_E);
    QTest::newRow("search") << u"miSearch"_s << int(Qt::Key_F);
}

void TstMainWindow::shortcutsFromSearchBox()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    auto w = NewWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *action = w->findChild<QAction *>(item);
    QVERIFY(action);
    // Counts triggers of the menu action; the shortcut must fire once from the search box and once
    // from the grid, two in all.
    QSignalSpy spy(action, &QAction::triggered);
    // The open command shows its dialog: close whatever comes up.
    QTimer watch;
    // Every 20 ms any modal dialog is rejected, so the open dialog started by Ctrl+O cannot block
    // the event loop for the second key press.
    connect(&watch, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    watch.start(20);
    // The same shortcut is pressed from two focus owners; a line edit that swallowed Ctrl+key
    // would leave the count at one.
    for (QWidget *focus : {static_cast<QWidget *>(w->edtSearch), static_cast<QWidget *>(w->Grid)}) {
        w->activateWindow(); // back from the dialog the previous key may have opened
        QTRY_VERIFY(w->isActiveWindow());
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    }
    // One trigger for each focus owner in the loop above.
    QCOMPARE(spy.count(), 2);
}

void TstMainWindow::closesAtOnce()
{
    auto w = NewWindow();
    w->show();
    // With a load marked as running, close() must still return true at once.
    w->FLoading = true; // a running load does not hold the window
    QVERIFY(w->close());
    // The flag is cleared again before the window is destroyed at the end of the test.
    w->FLoading = false;
}

void TstMainWindow::destructionClearsAlive()
{
    auto w = NewWindow();
    InstallSample(*w);
    QVERIFY(FormAlive);
    TFrmMain *old = w.get();
    w.reset();
    QVERIFY(!FormAlive);
    // Destruction clears FormAlive but leaves FrmMain pointing at the old address, so code must
    // check FormAlive before using FrmMain.
    QCOMPARE(FrmMain, old);
}

void TstMainWindow::installSample()
{
    auto w = NewWindow();
    // The tester watches the model through the whole install and reports any broken model rule as
    // a test failure.
    QAbstractItemModelTester tester(w->Grid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    InstallSample(*w);
    QCOMPARE(w->windowTitle(), u"QUELVO – Nordhaus Haustechnik GmbH"_s);
    QCOMPARE(w->lblInfo->text(),
             u"DATANORM 5  ·  Nordhaus Haustechnik GmbH  ·  Stand 01.03.2024  ·  7 Artikel, 4 mit "
             u"Langtext, 10 Warengruppen, 5 Rabattgruppen, 3 Preise aus Preispflege"_s);
    QVERIFY(w->lblOpen->isHidden());
    QCOMPARE(w->lblStatus->text(), u"7 Artikel"_s);
    // Installing a catalog starts unsorted, in file order.
    QCOMPARE(w->FSortCol, -1);
    QCOMPARE(w->View.size(), std::size_t(7));
    QCOMPARE(w->Grid->model()->rowCount(), 7);
    QCOMPARE(Headers(*w),
             (QStringList{u"Artikelnummer"_s, u"Kurztext"_s, u"ME"_s, u"PE"_s, u"Listenpreis"_s,
                          u"Nettopreis"_s, u"Rabattgr."_s, u"Rabatt"_s, u"EK berechnet"_s, u"WG"_s,
                          u"Warengruppe"_s, u"EAN/GTIN"_s, u"Hersteller"_s, u"Herst.-Art.-Nr."_s}));
    // Each grid column is its base width times the scale, rounded up: for example, a base width of
    // 90 with a scale of 1.25 gives 112.5, shown as 113.
    const double scale = GridWidthScale(w->Grid);
    for (int c = 0; c < int(w->FGridCols.size()); ++c)
        QCOMPARE(w->Grid->horizontalHeader()->sectionSize(c),
                 qCeil(ColWidth(w->FGridCols[std::size_t(c)]) * scale));
    // Cells in the display format, numbers to the right.
    const int price = ColumnOf(*w, u"Listenpreis"_s);
    // Prices appear in the display format with a comma and two decimals.
    QCOMPARE(ColumnTexts(*w, price).first(), u"13,10"_s);
    QCOMPARE(w->Grid->model()->index(0, price).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(w->Grid->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QVERIFY(!(w->Grid->model()->flags(w->Grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    // The first row is current and shown in the detail pane.
    QCOMPARE(w->Grid->currentIndex().row(), 0);
    QCOMPARE(w->FCurrent, w->View[0]);
    QVERIFY(w->lblDetailHead->text().startsWith(w->View[0]->ArtNr + u"  –  "_s));
    // The column menu: one checked item per shown column, unchecked ones for the other
    // columns with data, in ordinal order.
    QStringList checked;
    for (QAction *a : w->popCols->actions()) {
        QVERIFY(a->isCheckable());
        // Each menu item stores its column's ordinal in data(), and only columns that hold data in
        // this catalog get an item.
        QVERIFY(w->FWithData.Has(TDnCol(a->data().toInt())));
        if (a->isChecked())
            checked << ColHeader(TDnCol(a->data().toInt()));
    }
    QCOMPARE(checked, Headers(*w));
    // One item for each column with data, whether shown or not.
    QCOMPARE(w->popCols->actions().size(), w->FWithData.Count());

    // A second catalog replaces the first: the sort is reset, the search text kept.
    w->FSortCol = 2;
    InstallSample(*w);
    QCOMPARE(w->FSortCol, -1);
    QCOMPARE(w->Grid->model()->rowCount(), 7);
}

void TstMainWindow::informationLineParts()
{
    QTemporaryDir dir;
    auto w = NewWindow();
    // Price records applied: the price part follows "Rabattgruppen"; no repair part.
    Install(*w, DetailFixture(dir.path()));
    // The information line is built from the header record and the counts of what was loaded; "1
    // Preise" counts the single price record applied to 4711.
    const QString info = w->lblInfo->text();
    QVERIFY2(info.startsWith(u"DATANORM 5  ·  Mueller & Soehne <GmbH>  ·  Stand 01.03.2024  ·  "
                             u"4 Artikel, 1 mit Langtext, "_s),
             qPrintable(info));
    QVERIFY2(info.endsWith(u" Rabattgruppen, 1 Preise aus Preispflege"_s), qPrintable(info));
    QCOMPARE(w->windowTitle(), u"QUELVO – Mueller & Soehne <GmbH>"_s);
}

void TstMainWindow::keyColumnsShowWhole_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("13-digit EAN") << int(dcEAN) << u"4003899170244"_s;
    QTest::newRow("6-digit WG") << int(dcWG) << u"010203"_s;
    QTest::newRow("10-character article number") << int(dcArtNr) << u"KR15H-1057"_s;
}

// The widths were drawn for a narrower font: with the font here the key columns still show
// their values whole, not cut with "…".
void TstMainWindow::keyColumnsShowWhole()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    auto w = NewWindow();
    InstallSample(*w);
    // The grid's section index equals the column's position in FGridCols, the same mapping the
    // width check in installSample relies on.
    const auto it = std::find(w->FGridCols.begin(), w->FGridCols.end(), TDnCol(col));
    QVERIFY(it != w->FGridCols.end());
    const int width = w->Grid->horizontalHeader()->sectionSize(int(it - w->FGridCols.begin()));
    // The cells' font and their insets of 6 on either side.
    QFont font = w->Grid->font();
    // Pixel size 13 and the 6-pixel insets below are the values the cells are painted with, so the
    // text measured here is the text the grid draws.
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // For example, a text 100 pixels wide needs a section of at least 112.
    QVERIFY2(width >= metrics.horizontalAdvance(text) + 2 * 6,
             qPrintable(u"%1 < %2"_s.arg(width).arg(metrics.horizontalAdvance(text) + 2 * 6)));
    // Eliding to the inner width must return the text unchanged, that is without "…".
    QCOMPARE(metrics.elidedText(text, Qt::ElideRight, width - 2 * 6), text);
}

void TstMainWindow::typingWithoutCatalog()
{
    auto w = NewWindow();
    w->show();
    QTest::keyClicks(w->edtSearch, u"rohr"_s);
    // Each key restarts the search timer even without a catalog.
    QVERIFY(w->tmrSearch->isActive());
    // After the 250 ms pause the timer fires; without a catalog the search changes neither the
    // status line nor the empty view.
    QTRY_VERIFY(!w->tmrSearch->isActive());
    QVERIFY(w->lblStatus->text().isEmpty());
    QVERIFY(w->View.empty());
}

void TstMainWindow::searchAfterPause()
{
    auto w = NewWindow();
    InstallSample(*w);
    w->show();
    // A width set by the user before the search, used to check that filtering does not resize
    // columns.
    w->Grid->horizontalHeader()->resizeSection(1, 333);
    QTest::keyClicks(w->edtSearch, u"  KUPFER "_s);
    // Nothing happens until the pause after the last key.
    QVERIFY(w->tmrSearch->isActive());
    QCOMPARE(w->lblStatus->text(), u"7 Artikel"_s);
    // The spaces around the search text are trimmed in the status line, and matching ignores case,
    // as "KUPFER" finds two of the seven articles.
    QTRY_COMPARE(w->lblStatus->text(), u"2 von 7 Artikeln angezeigt (Suche: \"KUPFER\")"_s);
    QCOMPARE(w->Grid->model()->rowCount(), 2);
    // Filtering rebuilds rows but keeps the column widths.
    QCOMPARE(w->Grid->horizontalHeader()->sectionSize(1), 333); // the user's width stays
    QCOMPARE(w->FCurrent, w->View[0]);
    QCOMPARE(w->Grid->currentIndex().row(), 0);

    w->edtSearch->clear();
    QTRY_COMPARE(w->lblStatus->text(), u"7 Artikel"_s);
    QCOMPARE(w->Grid->model()->rowCount(), 7);
}

void TstMainWindow::searchWithoutMatch()
{
    auto w = NewWindow();
    InstallSample(*w);
    // setText starts the same pause as typing, hence QTRY on the status line.
    w->edtSearch->setText(u"gibtesnicht"_s);
    QTRY_COMPARE(w->lblStatus->text(), u"0 von 7 Artikeln angezeigt (Suche: \"gibtesnicht\")"_s);
    QCOMPARE(w->Grid->model()->rowCount(), 0);
    // With no rows left there is no current article, and the detail pane is cleared.
    QCOMPARE(w->FCurrent, nullptr);
    QVERIFY(w->lblDetailHead->text().isEmpty());
    QVERIFY(w->lblDetailInfo->text().isEmpty());
    QVERIFY(w->memoLang->toPlainText().isEmpty());
}

void TstMainWindow::longTextSearch()
{
    auto w = NewWindow();
    InstallSample(*w);
    // Ticking the option with an empty search box only saves it.
    w->chkLang->setChecked(true);
    // Ticking the box stores the option in the settings and writes the file, but with an empty
    // search box no long-text index is built.
    QVERIFY(Settings().SearchLangtext);
    QVERIFY(w->FSearchLang.IsEmpty());
    QVERIFY(QFile::exists(Settings().FileName()));
    QCOMPARE(w->lblStatus->text(), u"7 Artikel"_s);

    // "Trinkwasser" stands in one long text only.
    w->chkLang->setChecked(false);
    w->edtSearch->setText(u"trinkwasser"_s);
    QTRY_COMPARE(w->lblStatus->text(), u"0 von 7 Artikeln angezeigt (Suche: \"trinkwasser\")"_s);
    w->chkLang->setChecked(true); // filters at once, no pause
    QCOMPARE(w->lblStatus->text(), u"1 von 7 Artikeln angezeigt (Suche: \"trinkwasser\")"_s);
    // The long-text index covers all seven articles, not only the match.
    QCOMPARE(w->FSearchLang.Count(), qsizetype(7));
    QCOMPARE(w->View[0]->ArtNr, u"1000001"_s);
    QCOMPARE(QApplication::overrideCursor(), nullptr); // the busy cursor is gone again
}

void TstMainWindow::failedSaveIsReported()
{
    // A folder where the settings file should be: the file cannot be written.
    QVERIFY(QDir().mkpath(Settings().FileName()));
    // The settings path is now a folder, so the window's next attempt to save the settings fails.
    auto w = NewWindow();
    InstallSample(*w);
    QString shown;
    QTimer watch;
    // Captures the text of the message box that reports the failed save and closes it, so
    // trigger() can return.
    connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    watch.start(20);
    // Unticking the shown EAN column changes the stored selection and so triggers a save, which
    // fails here.
    MenuItem(*w, ColCaption(dcEAN))->trigger();
    // trigger() returns only after the modal box was closed by the watch timer.
    watch.stop();
    QVERIFY2(shown.startsWith(u"Die Einstellungsdatei"_s), qPrintable(shown));
    // The window keeps working.
    w->GridHeaderClick(0);
    QCOMPARE(w->FSortCol, 0);
    // Removes the folder so later tests can write the settings file; init removes it too if this
    // line is never reached.
    QVERIFY(QDir(Settings().FileName()).removeRecursively());
}

void TstMainWindow::headerClickSorts()
{
    auto w = NewWindow();
    InstallSample(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int text = ColumnOf(*w, u"Kurztext"_s);
    const int nr = ColumnOf(*w, u"Artikelnummer"_s);
    QStringList sorted = ColumnTexts(*w, text);
    // The grid's ascending order for this column is expected to equal a plain string sort of its
    // shown texts.
    std::sort(sorted.begin(), sorted.end());

    ClickHeader(*w, text);
    QCOMPARE(w->FSortCol, text);
    QCOMPARE(Headers(*w)[text], u"Kurztext ▲"_s);
    // The first click sorts ascending and marks the header with "▲"; the current row returns to
    // the top.
    QCOMPARE(ColumnTexts(*w, text), sorted);
    QCOMPARE(w->Grid->currentIndex().row(), 0);
    QCOMPARE(w->FCurrent, w->View[0]);

    ClickHeader(*w, text);
    QCOMPARE(Headers(*w)[text], u"Kurztext ▼"_s);
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(ColumnTexts(*w, text), sorted);

    ClickHeader(*w, text);
    QCOMPARE(Headers(*w)[text], u"Kurztext ▲"_s);

    // Clicking another column moves the mark there, clears it from the old one and starts
    // ascending again.
    ClickHeader(*w, nr);
    QCOMPARE(Headers(*w)[text], u"Kurztext"_s);
    QCOMPARE(Headers(*w)[nr], u"Artikelnummer ▲"_s);
    QVERIFY(!w->FSortDesc);
}

void TstMainWindow::emptyValuesLastBothWays()
{
    auto w = NewWindow();
    InstallSample(*w);
    const int net = ColumnOf(*w, u"Nettopreis"_s);
    const int nr = ColumnOf(*w, u"Artikelnummer"_s);
    const QStringList fileOrder = ColumnTexts(*w, nr);
    // Two clicks on the same column: the first sorts ascending, the second descending.
    for (bool desc : {false, true}) {
        w->GridHeaderClick(net);
        QCOMPARE(w->FSortDesc, desc);
        const QStringList prices = ColumnTexts(*w, net);
        // In the sample one article alone has a net price; it heads the list in both directions,
        // while empty prices stay at the end.
        QCOMPARE(prices.first(), u"15,40"_s);
        for (int r = 1; r < prices.size(); ++r)
            QVERIFY(prices[r].isEmpty());
        // The articles without a price keep their file order in both directions.
        QStringList rest = ColumnTexts(*w, nr).mid(1);
        QStringList expected = fileOrder;
        // The expected rest is the file order minus the one priced article, removed by its number.
        expected.removeOne(ColumnTexts(*w, nr).first());
        QCOMPARE(rest, expected);
    }
}

void TstMainWindow::columnMenuStoresSelection()
{
    auto w = NewWindow();
    InstallSample(*w);
    w->GridHeaderClick(0);
    // EAN/GTIN is among the default columns, so its item starts checked.
    QAction *ean = MenuItem(*w, ColCaption(dcEAN));
    QVERIFY(ean);
    QVERIFY(ean->isChecked());
    const QStringList order = ColumnTexts(*w, 0);
    ean->trigger(); // the item deletes itself later, never while its handler runs
    QVERIFY(!Headers(*w).contains(u"EAN/GTIN"_s));
    QCOMPARE(w->FSortCol, -1);
    QVERIFY(!Headers(*w).join(u'|').contains(u"▲"_s));
    QCOMPARE(ColumnTexts(*w, 0), order); // rows keep their order
    QCOMPARE(w->Grid->currentIndex().row(), 0);
    // The stored list holds the shown columns' keys, without EAN, in ordinal order.
    QCOMPARE(Settings().GridCols, u"ArtNr,Kurztext,ME,PE,Listenpreis,Nettopreis,RabGr,Rabatt,EK,"
                                  u"WG,WGText,Hersteller,HerstArtNr"_s);
    // Runs the event loop once so the menu items replaced after the trigger are gone before the
    // next lookup.
    QTest::qWait(0);
    // A new item for a column that was not shown adds it in ordinal order.
    QAction *bild = MenuItem(*w, ColCaption(dcBild));
    QVERIFY(bild);
    QVERIFY(!bild->isChecked());
    bild->trigger();
    QCOMPARE(Headers(*w).last(), ColHeader(dcBild));
    QVERIFY(Settings().GridCols.endsWith(u",HerstArtNr,Bild"_s));

    // Saved to the file at once.
    QFile f(Settings().FileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    QVERIFY2(ini.contains(u"[Tabelle]\nSpalten=ArtNr,Kurztext,"_s), qPrintable(ini));
    QVERIFY(ini.contains(u",HerstArtNr,Bild\n"_s));
}

void TstMainWindow::columnMenuKeepsLastColumn()
{
    auto w = NewWindow();
    InstallSample(*w);
    // Each click rebuilds the menu: look the next item up in the new one.
    for (bool more = true; more;) {
        // Each pass unticks one shown column other than the article number, then looks again in
        // the rebuilt menu; the loop ends when only that column is left ticked.
        more = false;
        for (QAction *a : w->popCols->actions()) {
            if (a->isChecked() && a->data().toInt() != int(dcArtNr)) {
                a->trigger();
                more = true;
                break;
            }
        }
    }
    // The article number is the last column left, and the stored list matches it.
    QCOMPARE(Headers(*w), QStringList{u"Artikelnummer"_s});
    const QString stored = Settings().GridCols;
    QCOMPARE(stored, u"ArtNr"_s);
    QAction *last = MenuItem(*w, ColCaption(dcArtNr));
    // Unticking the last shown column is refused: the grid and the stored list stay unchanged.
    last->trigger();
    QVERIFY(!last->isChecked()); // the menu shows the click until it is next built
    QCOMPARE(Headers(*w), QStringList{u"Artikelnummer"_s});
    QCOMPARE(Settings().GridCols, stored);
}

void TstMainWindow::storedSelectionAndFallback_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("headers");
    // Keys are trimmed and matched without regard to case; the unknown key is skipped, the
    // repeated "Bild" counted once, and the result follows ordinal order, not stored order.
    QTest::newRow("ordinal order, not stored order")
        << u"Bild, artnr,unbekannt,Bild"_s << QStringList{u"Artikelnummer"_s, u"Bild"_s};
    QTest::newRow("columns without data drop out")
        << u"UVP,Kurztext"_s << QStringList{u"Kurztext"_s};
    const QStringList defaults{u"Artikelnummer"_s,
                               u"Kurztext"_s,
                               u"ME"_s,
                               u"PE"_s,
                               u"Listenpreis"_s,
                               u"Nettopreis"_s,
                               u"Rabattgr."_s,
                               u"Rabatt"_s,
                               u"EK berechnet"_s,
                               u"WG"_s,
                               u"Warengruppe"_s,
                               u"EAN/GTIN"_s,
                               u"Hersteller"_s,
                               u"Herst.-Art.-Nr."_s};
    // If no stored column has data in this catalog, the defaults are shown.
    QTest::newRow("nothing with data: defaults") << u"UVP"_s << defaults;
    // If no stored key is known at all, the defaults are shown.
    QTest::newRow("unknown keys: defaults") << u"x,y"_s << defaults;
}

void TstMainWindow::storedSelectionAndFallback()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, headers);
    // Written to the settings in memory before the window is built, so the install reads it.
    Settings().GridCols = stored;
    auto w = NewWindow();
    InstallSample(*w);
    QCOMPARE(Headers(*w), headers);
    // Building the columns from the stored list does not overwrite it, even when it falls back to
    // the defaults.
    QCOMPARE(Settings().GridCols, stored); // building the columns stores nothing
}

void TstMainWindow::detailPane_data()
{
    QTest::addColumn<QString>("artNr");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("memo");
    // EK = 1234,50 × 0,90 × 0,95 = 1055,4975, shown as 1.055,50; the price unit appears as "je 100
    // Stück".
    QTest::newRow("own discounts, price unit 100")
        << u"4711"_s << u"4711  –  Rohr & Co <x>"_s
        << u"Listenpreis 1.234,50 EUR je 100 Stück  ·  Artikelrabatt 10,00 % / 5,00 %  ·  EK "
           u"1.055,50 EUR  ·  Warengruppe 12 345 Rohre  ·  Hersteller (X)"_s
        << u"(kein Langtext)"_s;
    // With no own discounts the group rate applies: 12,50 × 0,65 = 8,125, shown as 8,13.
    QTest::newRow("group discount")
        << u"4712"_s << u"4712  –  Rohr"_s
        << u"Listenpreis 12,50 EUR je Stück  ·  Rabattgruppe A1 (35,00 %)  ·  EK 8,13 EUR  ·  "
           u"Warengruppe 12 345 Rohre"_s
        << u"Erste Zeile\nZweite & <Zeile>"_s;
    // An article with nothing but its number gives an empty information line.
    QTest::newRow("nothing but the number")
        << u"4713"_s << u"4713  –  "_s << QString() << u"(kein Langtext)"_s;
    // Without a unit, "je" is followed by nothing; without subgroup 345 the main-group text "Haupt
    // & Gruppe" is shown.
    QTest::newRow("main group only, no unit, no discount")
        << u"4714"_s << u"4714  –  Hahn"_s
        << u"Listenpreis 8,13 EUR je   ·  Warengruppe 12 Haupt & Gruppe  ·  EAN "
           u"4001234567890  ·  Hersteller Herst HNR"_s
        << u"(kein Langtext)"_s;
}

void TstMainWindow::detailPane()
{
    QFETCH(QString, artNr);
    QFETCH(QString, head);
    QFETCH(QString, info);
    QFETCH(QString, memo);
    QTemporaryDir dir;
    auto w = NewWindow();
    Install(*w, DetailFixture(dir.path()));
    TDnArticle *a = nullptr;
    // Finds the article with the wanted number among the installed view; the fixture has each
    // number once.
    for (TDnArticle *v : w->View)
        if (v->ArtNr == artNr)
            a = v;
    QVERIFY(a);
    // ShowDetail also sets FCurrent, so the pane and the current article cannot disagree.
    w->ShowDetail(a);
    QCOMPARE(w->FCurrent, a);
    QCOMPARE(w->lblDetailHead->text(), head);
    QCOMPARE(w->lblDetailInfo->text(), info);
    QCOMPARE(w->memoLang->toPlainText(), memo);

    // Passing nullptr clears all three fields and the current article.
    w->ShowDetail(nullptr);
    QCOMPARE(w->FCurrent, nullptr);
    QVERIFY(w->lblDetailHead->text().isEmpty());
    QVERIFY(w->lblDetailInfo->text().isEmpty());
    QVERIFY(w->memoLang->toPlainText().isEmpty());
}

void TstMainWindow::detailFollowsCurrentRow()
{
    auto w = NewWindow();
    InstallSample(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->Grid->setFocus();
    // Moving the current row by keyboard updates the detail pane at once.
    QTest::keyClick(w->Grid, Qt::Key_Down);
    QCOMPARE(w->Grid->currentIndex().row(), 1);
    QCOMPARE(w->FCurrent, w->View[1]);
    QVERIFY(w->lblDetailHead->text().startsWith(w->View[1]->ArtNr));
    // Clicking any cell of row 3 makes that row current.
    const QRect cell = w->Grid->visualRect(w->Grid->model()->index(3, 1));
    QTest::mouseClick(w->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w->Grid->currentIndex().row(), 3);
    QCOMPARE(w->FCurrent, w->View[3]);

    // The current row is painted light green across all columns, the others alternate.
    const QImage image = w->Grid->viewport()->grab().toImage();
    const auto colourAt = [&](int row, int col) {
        const QRect r = w->Grid->visualRect(w->Grid->model()->index(row, col));
        // The sample point is 2 pixels inside the cell's top-right corner, away from grid lines
        // and from the text at the left.
        return image.pixelColor(r.right() - 2, r.top() + 2).rgba();
    };
    // Column 0 and column 2 of the current row give the same colour, showing the whole row is
    // highlighted.
    QCOMPARE(colourAt(3, 0), 0xFFE3F1DCu);
    QCOMPARE(colourAt(3, 2), 0xFFE3F1DCu);
    QCOMPARE(colourAt(0, 2), 0xFFFFFFFFu);
    QCOMPARE(colourAt(1, 2), 0xFFF7F8F6u);
}

void TstMainWindow::labelsShowDataAsIs()
{
    QTemporaryDir dir;
    auto w = NewWindow();
    // EscapeAmp returns this text unchanged, so labels receive the data as it stands.
    QCOMPARE(EscapeAmp(u"A & B <c>"_s), u"A & B <c>"_s);
    // A file label set before the install must keep its "&" after the install too.
    w->lblFile->setText(EscapeAmp(u"/tmp/A&B  ·  DATANORM.001"_s));
    Install(*w, DetailFixture(dir.path()));
    QCOMPARE(w->lblFile->text(), u"/tmp/A&B  ·  DATANORM.001"_s);
    QVERIFY(w->lblInfo->text().contains(u"Mueller & Soehne <GmbH>"_s));
    w->ShowDetail(w->View[0]);
    QCOMPARE(w->lblDetailHead->text(), u"4711  –  Rohr & Co <x>"_s);
    for (QLabel *l : {w->lblFile, w->lblInfo, w->lblDetailHead, w->lblDetailInfo})
        QCOMPARE(l->textFormat(), Qt::PlainText);

    // Drawn as plain text: each "&" takes room of its own; as a mnemonic mark it would vanish.
    w->resize(1280, 840);
    // The window must be shown for the labels to be laid out and grabbed as images.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const auto render = [&](const QString &text) {
        w->lblDetailHead->setText(text);
        return w->lblDetailHead->grab().toImage();
    };
    // Finds the rightmost dark pixel; each row is scanned only to the right of what earlier rows
    // found, so the result only ever grows.
    const auto inkRight = [](const QImage &image) {
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = right + 1; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = x;
        return right;
    };
    // Three renderings of the same words: without "&", with one and with two; each added "&" must
    // move the right edge of the ink further right.
    const int noAmp = inkRight(render(u"Rohr Co"_s));
    const int amp = inkRight(render(u"Rohr &Co"_s));
    const int doubled = inkRight(render(u"Rohr &&Co"_s));
    QVERIFY(noAmp > 0);
    // In plain text every "&" is drawn, so each version is wider than the one before.
    QVERIFY2(amp > noAmp && doubled > amp,
             qPrintable(u"%1 %2 %3"_s.arg(noAmp).arg(amp).arg(doubled)));
}

void TstMainWindow::gridAsksForVisibleCellsOnly()
{
    // 5000 articles; the grid shows a few dozen rows.
    QTemporaryDir dir;
    // A header and 5000 short article records, numbered 100000 to 104999, with list prices from
    // 0,00 to 96,00.
    QString text = u"V;050;A;20240301;EUR;Liste;Info;Kurz;Lieferant;\r\n"_s;
    for (int i = 0; i < 5000; ++i)
        text += u"A;N;%1;Artikel %1;;STK;1;1;%2,00;;;;\r\n"_s.arg(100000 + i).arg(i % 97);
    WriteFile(dir.path(), u"DATANORM.001"_s, text);
    auto w = NewWindow();
    Install(*w, {dir.path() + u"/DATANORM.001"_s});
    QCOMPARE(w->Grid->model()->rowCount(), 5000);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The model counts the cell texts it produces; the count shows how many cells the grid asked
    // for.
    TDnGridModel *model = TFrmMainTestAccess::Model(*w);
    // Waits until painting has begun asking for texts.
    QTRY_VERIFY(model->TextRequests() > 0);
    // Handles any pending paint events before the count is read.
    QCoreApplication::processEvents();
    const int columns = model->columnCount();
    // Rows of 24 pixels plus two partial rows; for example, a 600-pixel viewport gives 27 rows.
    const int visibleRows = w->Grid->viewport()->height() / 24 + 2;
    const qint64 first = model->TextRequests();
    qInfo("cell texts asked for the first screen: %lld (%d columns, about %d rows visible)", first,
          columns, visibleRows);
    // Three times the visible cells leaves room for repeated paints; asking for all 5000 rows
    // would go far beyond this.
    QVERIFY(first <= qint64(visibleRows) * columns * 3);

    // Jumping to the last rows must again ask only for the cells that come into view.
    w->Grid->verticalScrollBar()->setValue(w->Grid->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The new screen causes new requests, but again within three times the visible cells.
    QTRY_VERIFY(model->TextRequests() > first);
    QVERIFY(model->TextRequests() - first <= qint64(visibleRows) * columns * 3);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
