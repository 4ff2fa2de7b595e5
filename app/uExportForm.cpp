/*
 * Builds the export dialog with fixed pixel positions and turns its controls into export options.
 * Execute is the entry point: it seeds the column list from the saved comma-separated column names
 * and the set of columns with data, copies the stored combo and checkbox values in, runs the
 * dialog modally, and on acceptance reads the ticked columns in list order into Opt and writes
 * every choice back to the settings before saving them. The button handlers only reorder or
 * re-tick items in lstCols; each item carries its column as an int under Qt::UserRole, which
 * ItemCol reads back. FWithData must be set before FillColumns, AllClick or StandardClick run,
 * since all three consult it.
 */
#include "app/uExportForm.h"

#include "app/uSettings.h"
#include "app/uUIHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int ClientWidth = 720;
constexpr int ClientHeight = 560;
constexpr int BottomBarHeight = 56;
// Appended to the caption of a column without data in the catalog, so such a column is still
// listed and can be ticked, but is marked.
const QString NoDataSuffix = u"   (keine Daten)"_s;

// Labels are plain text and 20 pixels high; Parent owns the widget, so callers neither keep nor
// delete it.
QLabel *AddLabel(QWidget *Parent, const QString &Text, int X, int Y, int W, bool Bold = false)
{
    auto *l = new QLabel(Text, Parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(X, Y, W, 20);
    if (Bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Every combo and checkbox is placed at x 0 inside the options panel, so only Y differs between
// them.
QComboBox *AddCombo(QWidget *Parent, const char *Name, const QStringList &Items, int Y)
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(QLatin1StringView(Name));
    c->addItems(Items);
    c->setGeometry(0, Y, 290, 28);
    return c;
}

QCheckBox *AddCheck(QWidget *Parent, const char *Name, const QString &Text, int Y)
{
    auto *c = new QCheckBox(Text, Parent);
    c->setObjectName(QLatin1StringView(Name));
    c->setGeometry(0, Y, 300, 24);
    return c;
}

// The click handler is connected with Parent as context object, so the connection ends when Parent
// is destroyed; the handlers passed in capture the dialog's this.
template <class F>
QPushButton *AddButton(QWidget *Parent, const char *Name, const QString &Text, int X, int Y, int W,
                       F &&Click)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1StringView(Name));
    b->setGeometry(X, Y, W, 28);
    QObject::connect(b, &QPushButton::clicked, Parent, std::forward<F>(Click));
    return b;
}

// A stored combo index outside the items (an edited file) shows the first item, which is also
// what such an index would mean on confirmation.
void SetComboIndex(QComboBox *Combo, int Index)
{
    // Example: with three items, a stored 5 or -1 both select item 0.
    Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : 0);
}
} // namespace

// QComboBox reports -1 when nothing is selected; that maps to 0, while non-negative indices pass
// through unchanged.
int ClampIndex(int Index)
{
    return Index < 0 ? 0 : Index;
}

// Lays out the column list with its buttons on the left, the format options on the right and the
// Export and Cancel buttons in a bar along the bottom edge; nothing is filled with data here,
// Execute does that.
TfrmExport::TfrmExport(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(u"Exportieren (Excel / CSV)"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);

    AddLabel(this, u"Spalten (Reihenfolge = Reihenfolge in der Datei)"_s, 16, 12, 380, true);
    lstCols = new QListWidget(this);
    lstCols->setObjectName(u"lstCols"_s);
    lstCols->setGeometry(16, 36, 340, 420);
    // Single selection matters because UpClick and DownClick move only the first selected item.
    lstCols->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttonRow = new QWidget(this);
    buttonRow->setGeometry(16, 462, 340, 32);
    AddButton(buttonRow, "btnAll", u"Alle"_s, 0, 0, 64, [this] { AllClick(); });
    AddButton(buttonRow, "btnNone", u"Keine"_s, 68, 0, 64, [this] { NoneClick(); });
    AddButton(buttonRow, "btnStandard", u"Standard"_s, 136, 0, 84, [this] { StandardClick(); });
    AddButton(buttonRow, "btnUp", u"▲"_s, 252, 0, 40, [this] { UpClick(); });
    AddButton(buttonRow, "btnDown", u"▼"_s, 296, 0, 40, [this] { DownClick(); });

    auto *options = new QWidget(this);
    options->setGeometry(392, 12, 310, 480);
    AddLabel(options, u"Format"_s, 0, 0, 300, true);
    const QString captions[] = {u"Dateiformat"_s, u"Trennzeichen (nur CSV)"_s,
                                u"Dezimaltrennzeichen bei Preisen (nur CSV)"_s,
                                u"Zeichensatz (nur CSV)"_s, u"Langtext"_s};
    // Captions are 58 pixels apart from y 30, so caption k sits 20 pixels above the combo at y 50
    // + 58 k (50, 108, 166, 224, 282).
    for (int k = 0; k < 5; ++k)
        AddLabel(options, captions[k], 0, 30 + 58 * k, 300);
    cbFormat =
        AddCombo(options, "cbFormat", {u"Excel-Arbeitsmappe (.xlsx)"_s, u"CSV-Datei (.csv)"_s}, 50);
    cbDelim = AddCombo(options, "cbDelim",
                       {u"Semikolon ;  (Excel, deutsch)"_s, u"Komma ,"_s, u"Tabulator"_s}, 108);
    cbDecimal = AddCombo(options, "cbDecimal", {u"Komma  (12,50)"_s, u"Punkt  (12.50)"_s}, 166);
    cbEncoding = AddCombo(
        options, "cbEncoding",
        {u"UTF-8 mit BOM (empfohlen für Excel)"_s, u"UTF-8 ohne BOM"_s, u"Windows-1252 (ANSI)"_s},
        224);
    cbLang = AddCombo(
        options, "cbLang",
        {u"in einer Zeile (Silbentrennung aufgelöst)"_s, u"mit Zeilenumbrüchen (wie im Katalog)"_s},
        282);
    chkHeader = AddCheck(options, "chkHeader", u"Kopfzeile mit Spaltennamen"_s, 328);
    chkPerUnit = AddCheck(options, "chkPerUnit", u"Preise auf 1 Mengeneinheit umrechnen"_s, 356);
    chkFiltered = AddCheck(options, "chkFiltered", u"Nur gefilterte Artikel"_s, 384);
    // Only the format combo has a change handler; switching to CSV (index 1) enables the three
    // CSV-only combos.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { FormatChange(); });

    auto *bottomBar = new QWidget(this);
    // The bar spans the full width in the bottom 56 pixels, starting at y 560 − 56 = 504.
    bottomBar->setGeometry(0, ClientHeight - BottomBarHeight, ClientWidth, BottomBarHeight);
    QPushButton *ok = AddButton(bottomBar, "btnOk", u"Exportieren …"_s, ClientWidth - 262, 14, 136,
                                [this] { OkClick(); });
    // As default button it is triggered by Enter, so Enter goes through the same column check as a
    // click.
    ok->setDefault(true);
    // Cancel rejects directly, and Execute then returns false.
    AddButton(bottomBar, "btnCancel", u"Abbrechen"_s, ClientWidth - 118, 14, 102,
              [this] { reject(); });
}

// Reverses the int stored by FillColumns under Qt::UserRole.
TDnCol TfrmExport::ItemCol(const QListWidgetItem *Item)
{
    return TDnCol(Item->data(Qt::UserRole).toInt());
}

void TfrmExport::FillColumns(const std::vector<TDnCol> &Order, TDnCols Tick)
{
    // Repaints are paused while the list is rebuilt; the Resume guard turns them back on at every
    // exit, including an exception thrown while items are added.
    lstCols->setUpdatesEnabled(false);
    struct Resume
    {
        QListWidget *List;
        ~Resume() { List->setUpdatesEnabled(true); }
    } resume{lstCols};
    // Clearing deletes the old items, so any item pointer taken before this call is no longer
    // valid.
    lstCols->clear();

    // listed records each column already added, which keeps every column in the list once across
    // the three passes and drops duplicates in Order.
    TDnCols listed;
    const auto addItem = [&](TDnCol c) {
        QString text = ColCaption(c);
        if (!FWithData.Has(c))
            text += NoDataSuffix;
        auto *item = new QListWidgetItem(text, lstCols);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, int(c));
        item->setCheckState(Tick.Has(c) ? Qt::Checked : Qt::Unchecked);
        listed.Include(c);
    };
    for (TDnCol c : Order)
        if (!listed.Has(c))
            addItem(c);
    // Second pass: columns with data not yet listed. Example: with Order {B} and data only in A
    // and C, the list starts B, then A and C in column order, then every column without data.
    for (int i = 0; i < DnColCount; ++i)
        if (!listed.Has(TDnCol(i)) && FWithData.Has(TDnCol(i)))
            addItem(TDnCol(i));
    // Third pass: every column still missing, so the list ends up holding all DnColCount columns.
    for (int i = 0; i < DnColCount; ++i)
        if (!listed.Has(TDnCol(i)))
            addItem(TDnCol(i));
}

// Ticks only the columns with data and unticks the rest; the order stays as it is.
void TfrmExport::AllClick()
{
    for (int i = 0; i < lstCols->count(); ++i) {
        QListWidgetItem *item = lstCols->item(i);
        item->setCheckState(FWithData.Has(ItemCol(item)) ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmExport::NoneClick()
{
    for (int i = 0; i < lstCols->count(); ++i)
        lstCols->item(i)->setCheckState(Qt::Unchecked);
}

// Rebuilds the list in column order (empty Order) and ticks each column with data except
// dcKurztext, the same selection Execute falls back to when no saved column with data is ticked.
void TfrmExport::StandardClick()
{
    TDnCols tick = FWithData;
    tick.Exclude(dcKurztext);
    FillColumns({}, tick);
}

void TfrmExport::UpClick()
{
    const QList<QListWidgetItem *> sel = lstCols->selectedItems();
    if (sel.isEmpty())
        return;
    // Row 0 cannot move up; row() also gives -1 for an item not in the list, which the same test
    // catches.
    const int i = lstCols->row(sel.first());
    if (i <= 0)
        return;
    // takeItem removes the item without deleting it and insertItem puts that same item back one
    // row higher; setCurrentRow keeps it selected, so repeated clicks keep moving it.
    lstCols->insertItem(i - 1, lstCols->takeItem(i));
    lstCols->setCurrentRow(i - 1);
}

void TfrmExport::DownClick()
{
    const QList<QListWidgetItem *> sel = lstCols->selectedItems();
    if (sel.isEmpty())
        return;
    const int i = lstCols->row(sel.first());
    // The last row (count − 1) cannot move down.
    if (i < 0 || i >= lstCols->count() - 1)
        return;
    lstCols->insertItem(i + 1, lstCols->takeItem(i));
    lstCols->setCurrentRow(i + 1);
}

// Delimiter, decimal separator and encoding apply only to CSV, so they are disabled for the
// workbook format; the long-text combo and the checkboxes stay enabled for both.
void TfrmExport::FormatChange()
{
    const bool csv = cbFormat->currentIndex() == 1;
    cbDelim->setEnabled(csv);
    cbDecimal->setEnabled(csv);
    cbEncoding->setEnabled(csv);
}

// Accepts only when at least one column is ticked; otherwise the dialog stays open with a message.
void TfrmExport::OkClick()
{
    for (int i = 0; i < lstCols->count(); ++i)
        if (lstCols->item(i)->checkState() == Qt::Checked) {
            accept();
            return;
        }
    ShowMessage(this, QMessageBox::NoIcon, u"Bitte mindestens eine Spalte auswählen."_s);
}

bool TfrmExport::Execute(TDnCols WithData, const QString &FilterInfo, TCsvOptions &Opt,
                         bool &OnlyFiltered)
{
    // Reset first, so every false return leaves the defaults the header describes.
    Opt = TCsvOptions::Default();
    OnlyFiltered = false;

    // The dialog's parent may go away while it runs; QPointer then stops a second delete.
    QPointer<TfrmExport> dlg = new TfrmExport(QApplication::activeWindow());
    // The guard runs on every return path, including exceptions from the settings or the list
    // code.
    struct Free
    {
        QPointer<TfrmExport> &Dlg;
        ~Free() { delete Dlg.data(); }
    } freeDlg{dlg};
    // Set before FillColumns, which orders and marks columns by it.
    dlg->FWithData = WithData;

    TAppSettings &s = Settings();
    std::vector<TDnCol> order;
    TDnCols tick;
    // Names ColByName does not recognise are skipped; a saved column without data keeps its place
    // in the order but stays unticked.
    for (QStringView part : QStringView(s.CsvCols).split(u',')) {
        TDnCol c = dcArtNr;
        if (!ColByName(part, c))
            continue;
        order.push_back(c);
        if (WithData.Has(c))
            tick.Include(c);
    }
    // When none of the saved columns has data, or nothing was saved, the standard selection
    // applies: all columns with data except dcKurztext.
    if (tick.IsEmpty()) {
        tick = WithData;
        tick.Exclude(dcKurztext);
    }
    dlg->FillColumns(order, tick);

    dlg->cbFormat->setCurrentIndex(s.ExportFormat == 1 ? 1 : 0);
    SetComboIndex(dlg->cbDelim, s.CsvDelimiter);
    // The decimal combo inverts the bool: index 0 means comma.
    dlg->cbDecimal->setCurrentIndex(s.CsvDecimalComma ? 0 : 1);
    SetComboIndex(dlg->cbEncoding, s.CsvEncoding);
    SetComboIndex(dlg->cbLang, s.CsvLangMode);
    dlg->chkHeader->setChecked(s.CsvHeader);
    dlg->chkPerUnit->setChecked(s.CsvPerUnit);
    // Called explicitly because setCurrentIndex signals only on a change; with format 0 stored the
    // combo stays at 0 and the CSV combos would otherwise never be disabled.
    dlg->FormatChange();

    // Without a filter description the filtered-only option is disabled and unticked; with one it
    // is ticked by default and its caption shows the description.
    if (FilterInfo.isEmpty()) {
        dlg->chkFiltered->setEnabled(false);
        dlg->chkFiltered->setChecked(false);
    } else {
        dlg->chkFiltered->setEnabled(true);
        dlg->chkFiltered->setChecked(true);
        dlg->chkFiltered->setText(u"Nur gefilterte Artikel ("_s + FilterInfo + u')');
    }

    // The !dlg test covers the dialog being deleted during exec, for instance along with its
    // parent; its controls are not read in that case.
    if (dlg->exec() != QDialog::Accepted || !dlg)
        return false;

    // Ticked columns are collected in list order, so the order arranged with the arrow buttons
    // becomes the column order of the file; keys collects their names for the settings.
    QStringList keys;
    Opt.Cols.clear();
    for (int i = 0; i < dlg->lstCols->count(); ++i) {
        const QListWidgetItem *item = dlg->lstCols->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        Opt.Cols.push_back(ItemCol(item));
        keys << ColName(ItemCol(item));
    }
    const int delim = dlg->cbDelim->currentIndex();
    // Delimiter index 1 is comma, 2 is tab, anything else semicolon.
    Opt.Delimiter = delim == 1 ? QChar(u',') : delim == 2 ? QChar(u'\t') : QChar(u';');
    Opt.FileFormat = dlg->cbFormat->currentIndex() == 1 ? efCsv : efXlsx;
    // Index 0 and -1 (nothing selected) both mean comma.
    Opt.DecimalComma = dlg->cbDecimal->currentIndex() != 1;
    // The enum values are taken from the clamped combo index, so the enum order has to match the
    // item order of the combo.
    Opt.Encoding = TCsvEncoding(ClampIndex(dlg->cbEncoding->currentIndex()));
    Opt.LangMode = TLangtextMode(ClampIndex(dlg->cbLang->currentIndex()));
    Opt.Header = dlg->chkHeader->isChecked();
    Opt.PricePerUnit = dlg->chkPerUnit->isChecked();
    // A disabled checkbox counts as off whatever its check state.
    OnlyFiltered = dlg->chkFiltered->isEnabled() && dlg->chkFiltered->isChecked();

    s.ExportFormat = int(Opt.FileFormat);
    s.CsvCols = keys.join(u',');
    // The raw combo index is stored; SetComboIndex maps an out-of-range value back to item 0 on
    // the next run.
    s.CsvDelimiter = delim;
    s.CsvDecimalComma = Opt.DecimalComma;
    s.CsvEncoding = int(Opt.Encoding);
    s.CsvLangMode = int(Opt.LangMode);
    s.CsvHeader = Opt.Header;
    s.CsvPerUnit = Opt.PricePerUnit;
    // The dialog is deleted before Save, which can throw EDnError; the QPointer then reads null,
    // so the guard does not delete it a second time.
    delete dlg.data();
    s.Save();
    return true;
}
