// The export dialog driven through Execute: column list, order buttons, options, settings.
#include "app/uExportForm.h"
#include "app/uSettings.h"
#include "catalog/DatanormModel.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// Suffix the dialog appends to the caption of a column that has no data in the current catalog.
const QString NoData = u"   (keine Daten)"_s;

// A small catalog's columns with data.
const TDnCols SomeData{dcArtNr, dcKurztext1, dcKurztext, dcME, dcPE, dcListenpreis, dcEAN};

// Collects what Execute returns. OnlyFiltered starts true, so a cancelled dialog is seen to reset
// it to false.
struct TRun
{
    bool Ok = false;
    TCsvOptions Opt;
    bool OnlyFiltered = true;
};

using TInspect = std::function<void(TfrmExport *)>;

// Looks a control up by object name and logs the name when it is missing. The null result is then
// left to the caller's QVERIFY.
template <class T> T *Find(QWidget *dlg, const char *name)
{
    T *w = dlg->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("control %s missing", name);
    return w;
}

QListWidget *List(QWidget *d)
{
    return Find<QListWidget>(d, "lstCols");
}
QComboBox *Combo(QWidget *d, const char *name)
{
    return Find<QComboBox>(d, name);
}
QCheckBox *Check(QWidget *d, const char *name)
{
    return Find<QCheckBox>(d, name);
}
// A failing QVERIFY here returns from Click only. The calling inspector carries on, and Run's
// handler closes the dialog afterwards.
void Click(QWidget *d, const char *name)
{
    QPushButton *b = Find<QPushButton>(d, name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Column keys of the list in order, and those ticked.
QStringList Keys(QWidget *d)
{
    // Each item stores its column number in Qt::UserRole. ColName turns that into the key used in
    // the settings.
    QStringList r;
    QListWidget *l = List(d);
    for (int i = 0; i < l->count(); ++i)
        r << ColName(TDnCol(l->item(i)->data(Qt::UserRole).toInt()));
    return r;
}
QStringList Ticked(QWidget *d)
{
    QStringList r;
    QListWidget *l = List(d);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << ColName(TDnCol(l->item(i)->data(Qt::UserRole).toInt()));
    return r;
}

// Keeps the vector's order, which is the export order the dialog chose.
QStringList KeysOf(const std::vector<TDnCol> &cols)
{
    QStringList r;
    for (TDnCol c : cols)
        r << ColName(c);
    return r;
}

// The columns of a set in column order, as keys.
QStringList KeysOf(TDnCols cols)
{
    // Walks all DnColCount columns in column order and keeps those in the set, so the order of the
    // set literal does not matter.
    QStringList r;
    for (int i = 0; i < DnColCount; ++i)
        if (cols.Has(TDnCol(i)))
            r << ColName(TDnCol(i));
    return r;
}

// Runs Execute; inspect sees the open dialog and must close it.
TRun Run(TDnCols withData, const QString &filterInfo, const TInspect &inspect)
{
    // Execute blocks in a modal loop, so a 5 ms timer polls for the dialog from inside that loop.
    // The timer is stopped on the first hit so inspect runs only once.
    TRun r;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfrmExport *>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer.stop();
        // inspect must close the dialog; otherwise Execute never returns and the test hangs.
        inspect(d);
        // A failed check returns early; close the dialog so that the test ends.
        if (QTest::currentTestFailed() && QApplication::activeModalWidget() == d)
            d->reject();
    });
    timer.start();
    // Execute fills Opt and OnlyFiltered; Ok is its result.
    r.Ok = TfrmExport::Execute(withData, filterInfo, r.Opt, r.OnlyFiltered);
    return r;
}

// The state after a cancel: Execute returned false, cleared the column list, set OnlyFiltered to
// false and put every option back to its default.
void CheckDefaultOptions(const TRun &r)
{
    QCOMPARE(r.Ok, false);
    QCOMPARE(r.OnlyFiltered, false);
    QVERIFY(r.Opt.Cols.empty());
    QCOMPARE(r.Opt.FileFormat, efXlsx);
    QCOMPARE(r.Opt.Delimiter, QChar(u';'));
    QCOMPARE(r.Opt.DecimalComma, true);
    QCOMPARE(r.Opt.Header, true);
    QCOMPARE(r.Opt.LangMode, lmJoin);
    QCOMPARE(r.Opt.Encoding, ceUtf8Bom);
    QCOMPARE(r.Opt.PricePerUnit, false);
}
} // namespace

class TstExportForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtAsDescribed();
    void centredOverActiveWindow();
    void columnList_data();
    void columnList();
    void orderButtons();
    void allNoneStandard();
    void noColumnTickedKeepsDialogOpen();
    void enabledStates_data();
    void enabledStates();
    void options_data();
    void options();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void outOfRangeIndicesFromEditedFile();
    void saveFailureLeavesAfterDialogIsGone();

private:
    // The settings file beneath the temporary HOME that init sets for each test.
    QString IniPath() const
    {
        return FHome->path() + u"/Library/Application Support/QUELVO/Quelvo.ini"_s;
    }
    // Empty when the file does not exist, which lets tests detect that nothing was saved.
    QByteArray IniBytes() const
    {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> FHome;
};

// Each test gets its own HOME, so the settings file starts absent. ResetSettings runs after HOME
// changes so that Settings() starts from this empty home.
void TstExportForm::init()
{
    FHome = std::make_unique<QTemporaryDir>();
    QVERIFY(FHome->isValid());
    qputenv("HOME", FHome->path().toLocal8Bit());
    ResetSettings();
}

void TstExportForm::cleanup()
{
    // Settings are reset before the temporary home is removed, so no later test sees this test's
    // choices.
    ResetSettings();
    FHome.reset();
}

// Checks the fixed layout: a 720 × 560 dialog that cannot be resized, its controls at exact dialog
// coordinates, the captions, and that cancelling writes no settings file.
void TstExportForm::builtAsDescribed()
{
    bool seen = false;
    const TRun r = Run(SomeData, QString(), [&](TfrmExport *d) {
        seen = true;
        QCOMPARE(d->windowTitle(), u"Exportieren (Excel / CSV)"_s);
        QCOMPARE(d->size(), QSize(720, 560));
        QCOMPARE(d->minimumSize(), QSize(720, 560));
        QCOMPARE(d->maximumSize(), QSize(720, 560));
        const Qt::WindowFlags flags = d->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

        QListWidget *l = List(d);
        QVERIFY(l);
        QCOMPARE(l->count(), DnColCount);
        QCOMPARE(l->geometry(), QRect(16, 36, 340, 420));

        const struct
        {
            const char *Name;
            QString Text;
            QRect Rect; // in dialog coordinates
        } buttons[] = {
            {"btnAll", u"Alle"_s, {16, 462, 64, 28}},
            {"btnNone", u"Keine"_s, {84, 462, 64, 28}},
            {"btnStandard", u"Standard"_s, {152, 462, 84, 28}},
            {"btnUp", u"▲"_s, {268, 462, 40, 28}},
            {"btnDown", u"▼"_s, {312, 462, 40, 28}},
            {"btnOk", u"Exportieren …"_s, {458, 518, 136, 28}},
            {"btnCancel", u"Abbrechen"_s, {602, 518, 102, 28}},
        };
        for (const auto &b : buttons) {
            QPushButton *w = Find<QPushButton>(d, b.Name);
            QVERIFY2(w, b.Name);
            QCOMPARE(w->text(), b.Text);
            // mapTo(d) gives the button's position in dialog coordinates, however deeply the
            // button is nested.
            QCOMPARE(QRect(w->mapTo(d, QPoint(0, 0)), w->size()), b.Rect);
        }
        QVERIFY(Find<QPushButton>(d, "btnOk")->isDefault());

        const struct
        {
            const char *Name;
            QStringList Items;
            int Y;
        } combos[] = {
            {"cbFormat", {u"Excel-Arbeitsmappe (.xlsx)"_s, u"CSV-Datei (.csv)"_s}, 62},
            {"cbDelim", {u"Semikolon ;  (Excel, deutsch)"_s, u"Komma ,"_s, u"Tabulator"_s}, 120},
            {"cbDecimal", {u"Komma  (12,50)"_s, u"Punkt  (12.50)"_s}, 178},
            {"cbEncoding",
             {u"UTF-8 mit BOM (empfohlen für Excel)"_s, u"UTF-8 ohne BOM"_s,
              u"Windows-1252 (ANSI)"_s},
             236},
            {"cbLang",
             {u"in einer Zeile (Silbentrennung aufgelöst)"_s,
              u"mit Zeilenumbrüchen (wie im Katalog)"_s},
             294},
        };
        for (const auto &c : combos) {
            QComboBox *w = Combo(d, c.Name);
            QVERIFY2(w, c.Name);
            QStringList items;
            for (int i = 0; i < w->count(); ++i)
                items << w->itemText(i);
            QCOMPARE(items, c.Items);
            // All five boxes share x = 392 and size 290 × 28. They differ only by Y, 58 pixels
            // apart from 62 to 294.
            QCOMPARE(QRect(w->mapTo(d, QPoint(0, 0)), w->size()), QRect(392, c.Y, 290, 28));
        }
        QCOMPARE(Check(d, "chkHeader")->text(), u"Kopfzeile mit Spaltennamen"_s);
        QCOMPARE(Check(d, "chkPerUnit")->text(), u"Preise auf 1 Mengeneinheit umrechnen"_s);
        QCOMPARE(Check(d, "chkFiltered")->text(), u"Nur gefilterte Artikel"_s);

        QStringList labels;
        for (QLabel *l : d->findChildren<QLabel *>()) {
            // Every label must use plain text, so captions are never read as rich text.
            QCOMPARE(l->textFormat(), Qt::PlainText);
            labels << l->text();
        }
        for (const QString &t :
             {u"Spalten (Reihenfolge = Reihenfolge in der Datei)"_s, u"Format"_s, u"Dateiformat"_s,
              u"Trennzeichen (nur CSV)"_s, u"Dezimaltrennzeichen bei Preisen (nur CSV)"_s,
              u"Zeichensatz (nur CSV)"_s, u"Langtext"_s})
            QVERIFY2(labels.contains(t), qPrintable(t));

        Click(d, "btnCancel");
    });
    QVERIFY(seen);
    CheckDefaultOptions(r);
    // Cancelling must not create the settings file.
    QVERIFY(!QFileInfo::exists(IniPath()));
}

void TstExportForm::centredOverActiveWindow()
{
    // Small enough that the centred dialog fits the offscreen screen (800 x 600).
    QWidget main;
    // The window centre is (420, 310). The dialog's centre must lie within 40 pixels (Manhattan)
    // of it, and the window must be its parent.
    main.setGeometry(40, 20, 760, 580);
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QWidget *parent = nullptr;
    QPoint centre;
    Run(SomeData, QString(), [&](TfrmExport *d) {
        parent = d->parentWidget();
        centre = d->geometry().center();
        d->reject();
    });
    QCOMPARE(parent, &main);
    const QPoint want = main.geometry().center();
    QVERIFY2((centre - want).manhattanLength() <= 40,
             qPrintable(u"%1,%2"_s.arg(centre.x()).arg(centre.y())));
}

// Stored keys lead in stored order. Unknown and empty keys are dropped, and keys are trimmed,
// matched without case and deduplicated: " ean " puts EAN first and the later "EAN" is ignored.
// Then come the remaining data columns, then the rest. Only stored columns with data are ticked;
// if none qualifies, all data columns but Kurztext are ticked.
void TstExportForm::columnList_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("leading"); // the first keys of the list, in order
    QTest::addColumn<QStringList>("ticked");  // in list order

    const QStringList dataCols = KeysOf(SomeData);
    QStringList dataNoKurztext = dataCols;
    dataNoKurztext.removeAll(u"Kurztext"_s);

    QTest::newRow("first export") << QString() << dataCols << dataNoKurztext;
    QTest::newRow("stored columns all without data")
        << u"Bild,UVP"_s << (QStringList{u"Bild"_s, u"UVP"_s} + dataCols) << dataNoKurztext;
    QTest::newRow("stored Kurztext with data is ticked")
        << u"EAN,Kurztext"_s
        << (QStringList{u"EAN"_s, u"Kurztext"_s, u"ArtNr"_s, u"Kurztext1"_s, u"ME"_s, u"PE"_s,
                        u"Listenpreis"_s})
        << QStringList{u"EAN"_s, u"Kurztext"_s};
    QTest::newRow("unknown, doubled and untidy keys")
        << u"foo, ean ,Bild,,EAN,PE"_s
        << QStringList{u"EAN"_s,       u"Bild"_s,     u"PE"_s, u"ArtNr"_s,
                       u"Kurztext1"_s, u"Kurztext"_s, u"ME"_s, u"Listenpreis"_s}
        << QStringList{u"EAN"_s, u"PE"_s};
    QTest::newRow("names only unknown keys") << u"Nix,Auch nicht"_s << dataCols << dataNoKurztext;
}

void TstExportForm::columnList()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, leading);
    QFETCH(QStringList, ticked);
    // The stored column list the dialog reads when it opens.
    Settings().CsvCols = stored;

    QStringList keys, tickedSeen;
    QStringList texts;
    Run(SomeData, QString(), [&](TfrmExport *d) {
        keys = Keys(d);
        tickedSeen = Ticked(d);
        QListWidget *l = List(d);
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
        d->reject();
    });

    // The list always holds every column exactly once.
    QCOMPARE(keys.size(), DnColCount);
    QCOMPARE(keys.mid(0, leading.size()), leading);
    // The rest: the columns without data in column order, each listed once.
    QStringList rest;
    for (int i = 0; i < DnColCount; ++i)
        if (!leading.contains(ColName(TDnCol(i))))
            rest << ColName(TDnCol(i));
    QCOMPARE(keys.mid(leading.size()), rest);
    QCOMPARE(tickedSeen, ticked);

    for (int i = 0; i < keys.size(); ++i) {
        TDnCol c = dcArtNr;
        QVERIFY(ColByName(keys[i], c));
        // A column with data shows its bare caption; any other column shows the caption plus the
        // "(keine Daten)" suffix.
        QCOMPARE(texts[i], SomeData.Has(c) ? ColCaption(c) : ColCaption(c) + NoData);
    }
}

// With no stored columns, the list starts with the data columns in column order: ArtNr, Kurztext1,
// Kurztext.
void TstExportForm::orderButtons()
{
    const TRun r = Run(SomeData, QString(), [&](TfrmExport *d) {
        QListWidget *l = List(d);
        const QStringList start = Keys(d);
        QCOMPARE(start.mid(0, 3), (QStringList{u"ArtNr"_s, u"Kurztext1"_s, u"Kurztext"_s}));

        // Nothing selected: both buttons do nothing.
        l->clearSelection();
        l->setCurrentItem(nullptr);
        Click(d, "btnUp");
        Click(d, "btnDown");
        QCOMPARE(Keys(d), start);

        // The first item cannot go up, the last cannot go down.
        l->setCurrentRow(0);
        Click(d, "btnUp");
        QCOMPARE(Keys(d), start);
        QCOMPARE(l->currentRow(), 0);
        l->setCurrentRow(DnColCount - 1);
        Click(d, "btnDown");
        QCOMPARE(Keys(d), start);
        QCOMPARE(l->currentRow(), DnColCount - 1);

        // "Kurztext" (unticked) moves up twice and carries its state and caption.
        l->setCurrentRow(2);
        Click(d, "btnUp");
        Click(d, "btnUp");
        QCOMPARE(l->currentRow(), 0);
        QVERIFY(l->item(0)->isSelected());
        QCOMPARE(l->item(0)->text(), u"Kurztext (1+2)"_s);
        QCOMPARE(l->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(Keys(d).mid(0, 3), (QStringList{u"Kurztext"_s, u"ArtNr"_s, u"Kurztext1"_s}));
        l->item(0)->setCheckState(Qt::Checked);

        // "ArtNr" (ticked) goes down one place.
        l->setCurrentRow(1);
        Click(d, "btnDown");
        QCOMPARE(l->currentRow(), 2);
        QCOMPARE(l->item(2)->checkState(), Qt::Checked);
        QCOMPARE(Keys(d).mid(0, 3), (QStringList{u"Kurztext"_s, u"Kurztext1"_s, u"ArtNr"_s}));

        // The last item of the list can go up.
        l->setCurrentRow(DnColCount - 1);
        const QString last = Keys(d).last();
        Click(d, "btnUp");
        QCOMPARE(Keys(d)[DnColCount - 2], last);
        // OK exports the ticked columns in list order. The item moved up from the end has no data
        // and is unticked, so it is not exported.
        Click(d, "btnOk");
    });
    QVERIFY(r.Ok);
    const QStringList want{u"Kurztext"_s, u"Kurztext1"_s,   u"ArtNr"_s, u"ME"_s,
                           u"PE"_s,       u"Listenpreis"_s, u"EAN"_s};
    QCOMPARE(KeysOf(r.Opt.Cols), want);
    // The new order is stored at once and survives a reload from disk, so Execute also saved the
    // file.
    QCOMPARE(Settings().CsvCols, want.join(u','));
    ResetSettings();
    QCOMPARE(Settings().CsvCols, want.join(u','));
}

void TstExportForm::allNoneStandard()
{
    Settings().CsvCols = u"Bild,EAN"_s;
    // The list starts Bild, EAN, ArtNr, Kurztext1, Kurztext, ME. Row 5 (ME) moves above Kurztext.
    const TRun r = Run(SomeData, QString(), [&](TfrmExport *d) {
        QListWidget *l = List(d);
        l->setCurrentRow(5);
        Click(d, "btnUp");
        const QStringList order = Keys(d);

        // Alle ticks only the columns with data and keeps the order.
        Click(d, "btnAll");
        QCOMPARE(Keys(d), order);
        QStringList want;
        for (const QString &k : order)
            if (KeysOf(SomeData).contains(k))
                want << k;
        QCOMPARE(Ticked(d), want);

        Click(d, "btnNone");
        QCOMPARE(Keys(d), order);
        QCOMPARE(Ticked(d), QStringList());

        // Standard rebuilds the order: the data columns in column order, then the columns without
        // data, starting with Kurztext2. It ticks all data columns except Kurztext.
        Click(d, "btnStandard");
        QStringList standard = KeysOf(SomeData);
        QCOMPARE(Keys(d).mid(0, standard.size()), standard);
        QCOMPARE(Keys(d).size(), DnColCount);
        QCOMPARE(Keys(d)[standard.size()], u"Kurztext2"_s);
        standard.removeAll(u"Kurztext"_s);
        QCOMPARE(Ticked(d), standard);
        Click(d, "btnOk");
    });
    QVERIFY(r.Ok);
    QCOMPARE(KeysOf(r.Opt.Cols), (QStringList{u"ArtNr"_s, u"Kurztext1"_s, u"ME"_s, u"PE"_s,
                                              u"Listenpreis"_s, u"EAN"_s}));
}

void TstExportForm::noColumnTickedKeepsDialogOpen()
{
    QString message;
    bool stillOpen = false;
    const TRun r = Run(SomeData, QString(), [&](TfrmExport *d) {
        Click(d, "btnNone");
        Combo(d, "cbFormat")->setCurrentIndex(1);
        // Queued before OK is clicked, this runs inside the message box's modal loop. It records
        // the box and closes it with its Ok button.
        QTimer::singleShot(0, d, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            message = box->text();
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            box->button(QMessageBox::Ok)->click();
        });
        Click(d, "btnOk");
        // Read after the first Click returns, that is after the box was closed; the export dialog
        // must still be the modal window.
        stillOpen = d->isVisible() && QApplication::activeModalWidget() == d;
        // The choices survive the refusal.
        QCOMPARE(Combo(d, "cbFormat")->currentIndex(), 1);
        QCOMPARE(Ticked(d), QStringList());
        // Item 3 in the default order is ME. With it ticked, the second OK is accepted with
        // exactly one column.
        List(d)->item(3)->setCheckState(Qt::Checked);
        Click(d, "btnOk");
    });
    QCOMPARE(message, u"Bitte mindestens eine Spalte auswählen."_s);
    QVERIFY(stillOpen);
    QVERIFY(r.Ok);
    QCOMPARE(r.Opt.FileFormat, efCsv);
    QCOMPARE(r.Opt.Cols.size(), size_t(1));
}

void TstExportForm::enabledStates_data()
{
    QTest::addColumn<int>("storedFormat");
    QTest::addColumn<QString>("filterInfo");
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<bool>("csvEnabled");

    // Stored format 0 opens xlsx, with CSV options disabled and no filter info.
    QTest::newRow("xlsx, all articles") << 0 << QString() << 0 << false;
    QTest::newRow("csv, filtered") << 1 << u"12 von 340"_s << 1 << true;
    // A stored format other than 0 or 1 opens as xlsx.
    QTest::newRow("stored format 2 opens xlsx") << 2 << u"1 von 2"_s << 0 << false;
    QTest::newRow("stored format -1 opens xlsx") << -1 << QString() << 0 << false;
}

void TstExportForm::enabledStates()
{
    QFETCH(int, storedFormat);
    QFETCH(QString, filterInfo);
    QFETCH(int, formatIndex);
    QFETCH(bool, csvEnabled);
    Settings().ExportFormat = storedFormat;

    const TRun r = Run(SomeData, filterInfo, [&](TfrmExport *d) {
        QComboBox *format = Combo(d, "cbFormat");
        QCOMPARE(format->currentIndex(), formatIndex);
        // The three CSV-only boxes follow the format. Langtext, header and per-unit stay enabled
        // for both formats.
        const auto checkCsv = [&](bool on) {
            QCOMPARE(Combo(d, "cbDelim")->isEnabled(), on);
            QCOMPARE(Combo(d, "cbDecimal")->isEnabled(), on);
            QCOMPARE(Combo(d, "cbEncoding")->isEnabled(), on);
            QVERIFY(Combo(d, "cbLang")->isEnabled());
            QVERIFY(Check(d, "chkHeader")->isEnabled());
            QVERIFY(Check(d, "chkPerUnit")->isEnabled());
        };
        checkCsv(csvEnabled);
        // 1 - formatIndex switches between the two entries, 0 and 1, and back.
        format->setCurrentIndex(1 - formatIndex);
        checkCsv(!csvEnabled);
        format->setCurrentIndex(formatIndex);
        checkCsv(csvEnabled);

        QCheckBox *filtered = Check(d, "chkFiltered");
        // The filter box is enabled and ticked only when filterInfo is given. Its text then
        // carries the info in parentheses.
        QCOMPARE(filtered->isEnabled(), !filterInfo.isEmpty());
        QCOMPARE(filtered->isChecked(), !filterInfo.isEmpty());
        QCOMPARE(filtered->text(), filterInfo.isEmpty()
                                       ? u"Nur gefilterte Artikel"_s
                                       : u"Nur gefilterte Artikel ("_s + filterInfo + u')');
        Click(d, "btnOk");
    });
    QVERIFY(r.Ok);
    QCOMPARE(r.OnlyFiltered, !filterInfo.isEmpty());
    QCOMPARE(r.Opt.FileFormat, formatIndex == 1 ? efCsv : efXlsx);
}

// Delimiter index 0/1/2 maps to ';', ',' and tab, and decimal index 0 means comma. Format,
// encoding and Langtext indices equal the option values.
void TstExportForm::options_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("delim");
    QTest::addColumn<int>("decimal");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("perUnit");
    QTest::addColumn<bool>("filtered"); // tick of "Nur gefilterte Artikel"
    QTest::addColumn<QChar>("delimChar");

    QTest::newRow("xlsx, first choices")
        << 0 << 0 << 0 << 0 << 0 << true << false << true << QChar(u';');
    QTest::newRow("csv, comma, point")
        << 1 << 1 << 1 << 1 << 1 << false << true << false << QChar(u',');
    QTest::newRow("csv, tab, Windows-1252")
        << 1 << 2 << 0 << 2 << 0 << true << true << true << QChar(u'\t');
    // The CSV-only boxes are disabled for xlsx but still read and stored.
    QTest::newRow("xlsx keeps csv choices")
        << 0 << 2 << 1 << 2 << 1 << false << false << false << QChar(u'\t');
}

void TstExportForm::options()
{
    QFETCH(int, format);
    QFETCH(int, delim);
    QFETCH(int, decimal);
    QFETCH(int, encoding);
    QFETCH(int, lang);
    QFETCH(bool, header);
    QFETCH(bool, perUnit);
    QFETCH(bool, filtered);
    QFETCH(QChar, delimChar);

    // A non-empty filter info enables the filter box, so its tick can be set either way.
    const TRun r = Run(SomeData, u"5 von 9"_s, [&](TfrmExport *d) {
        Combo(d, "cbFormat")->setCurrentIndex(format);
        Combo(d, "cbDelim")->setCurrentIndex(delim);
        Combo(d, "cbDecimal")->setCurrentIndex(decimal);
        Combo(d, "cbEncoding")->setCurrentIndex(encoding);
        Combo(d, "cbLang")->setCurrentIndex(lang);
        Check(d, "chkHeader")->setChecked(header);
        Check(d, "chkPerUnit")->setChecked(perUnit);
        Check(d, "chkFiltered")->setChecked(filtered);
        Click(d, "btnOk");
    });
    QVERIFY(r.Ok);
    QCOMPARE(int(r.Opt.FileFormat), format);
    QCOMPARE(r.Opt.Delimiter, delimChar);
    QCOMPARE(r.Opt.DecimalComma, decimal == 0);
    QCOMPARE(int(r.Opt.Encoding), encoding);
    QCOMPARE(int(r.Opt.LangMode), lang);
    QCOMPARE(r.Opt.Header, header);
    QCOMPARE(r.Opt.PricePerUnit, perUnit);
    QCOMPARE(r.OnlyFiltered, filtered);
    QStringList cols = KeysOf(SomeData);
    cols.removeAll(u"Kurztext"_s);
    // OK returns the ticked columns: all data columns except Kurztext, in column order.
    QCOMPARE(KeysOf(r.Opt.Cols), cols);

    // What the file holds, read back from disk.
    ResetSettings();
    // After the reload the settings hold combo indices, except the decimal choice, which is stored
    // as a bool.
    const TAppSettings &s = Settings();
    QCOMPARE(s.ExportFormat, format);
    QCOMPARE(s.CsvDelimiter, delim);
    QCOMPARE(s.CsvDecimalComma, decimal == 0);
    QCOMPARE(s.CsvEncoding, encoding);
    QCOMPARE(s.CsvLangMode, lang);
    QCOMPARE(s.CsvHeader, header);
    QCOMPARE(s.CsvPerUnit, perUnit);
    QCOMPARE(s.CsvCols, cols.join(u','));

    // The next dialog opens with these choices.
    Run(SomeData, QString(), [&](TfrmExport *d) {
        QCOMPARE(Combo(d, "cbFormat")->currentIndex(), format);
        QCOMPARE(Combo(d, "cbDelim")->currentIndex(), delim);
        QCOMPARE(Combo(d, "cbDecimal")->currentIndex(), decimal);
        QCOMPARE(Combo(d, "cbEncoding")->currentIndex(), encoding);
        QCOMPARE(Combo(d, "cbLang")->currentIndex(), lang);
        QCOMPARE(Check(d, "chkHeader")->isChecked(), header);
        QCOMPARE(Check(d, "chkPerUnit")->isChecked(), perUnit);
        QCOMPARE(Keys(d).mid(0, cols.size()), cols);
        d->reject();
    });
}

void TstExportForm::cancelChangesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Abbrechen") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TstExportForm::cancelChangesNothing()
{
    QFETCH(int, how);
    // A saved value makes the settings file exist with content. The bytes must not change however
    // the dialog is left.
    Settings().GridCols = u"ArtNr"_s;
    Settings().Save();
    const QByteArray before = IniBytes();
    QVERIFY(!before.isEmpty());

    const TRun r = Run(SomeData, u"1 von 2"_s, [&](TfrmExport *d) {
        // These choices are made and then thrown away by each way of cancelling.
        Combo(d, "cbFormat")->setCurrentIndex(1);
        Combo(d, "cbDelim")->setCurrentIndex(2);
        Check(d, "chkHeader")->setChecked(false);
        Click(d, "btnNone");
        List(d)->item(4)->setCheckState(Qt::Checked);
        if (how == 0)
            Click(d, "btnCancel");
        else if (how == 1)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    CheckDefaultOptions(r);
    // Neither the file nor the settings in memory take any of the discarded choices.
    QCOMPARE(IniBytes(), before);
    QCOMPARE(Settings().CsvCols, QString());
    QCOMPARE(Settings().ExportFormat, 0);
}

// Indices edited by hand fall outside every combo. Each box opens at index 0, the export uses the
// defaults, and OK stores 0 in place of the bad values.
void TstExportForm::outOfRangeIndicesFromEditedFile()
{
    QDir().mkpath(QFileInfo(IniPath()).path());
    {
        QFile f(IniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // DezimalKomma=4 is not a valid index either, so the decimal box also falls back to comma.
        f.write("[CSV]\nTrennzeichen=7\nZeichensatz=-3\nLangtext=9\nDateiformat=5\n"
                "DezimalKomma=4\n");
    }
    const TRun r = Run(SomeData, QString(), [&](TfrmExport *d) {
        QCOMPARE(Combo(d, "cbFormat")->currentIndex(), 0);
        QCOMPARE(Combo(d, "cbDelim")->currentIndex(), 0);
        QCOMPARE(Combo(d, "cbDecimal")->currentIndex(), 0);
        QCOMPARE(Combo(d, "cbEncoding")->currentIndex(), 0);
        QCOMPARE(Combo(d, "cbLang")->currentIndex(), 0);
        Click(d, "btnOk");
    });
    QVERIFY(r.Ok);
    QCOMPARE(r.Opt.FileFormat, efXlsx);
    QCOMPARE(r.Opt.Delimiter, QChar(u';'));
    QCOMPARE(r.Opt.DecimalComma, true);
    QCOMPARE(r.Opt.Encoding, ceUtf8Bom);
    QCOMPARE(r.Opt.LangMode, lmJoin);
    ResetSettings();
    QCOMPARE(Settings().CsvDelimiter, 0);
    QCOMPARE(Settings().CsvEncoding, 0);
    QCOMPARE(Settings().CsvLangMode, 0);
    QCOMPARE(Settings().ExportFormat, 0);
}

void TstExportForm::saveFailureLeavesAfterDialogIsGone()
{
    // A folder at the settings path makes saving fail when OK is clicked.
    QVERIFY(QDir().mkpath(IniPath())); // a folder where the file should be
    QString message;
    TCsvOptions opt;
    bool onlyFiltered = false;
    // Queued before Execute, because Execute blocks; this clicks OK once the dialog is the modal
    // window.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<TfrmExport *>(QApplication::activeModalWidget()));
        Click(QApplication::activeModalWidget(), "btnOk");
    });
    try {
        // Execute throws EDnError after the dialog has closed. The message must name the settings
        // path.
        TfrmExport::Execute(SomeData, QString(), opt, onlyFiltered);
    } catch (const EDnError &e) {
        message = e.Message();
    }
    QVERIFY2(message.contains(IniPath()), qPrintable(message));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Runs pending deleteLater deletions so that a dialog scheduled for deletion is gone before
    // the top-level windows are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        QVERIFY(!qobject_cast<TfrmExport *>(w));
    // The choices are in the fields, for the next save that succeeds.
    QVERIFY(!Settings().CsvCols.isEmpty());
}

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(TstExportForm)
#include "tst_exportform.moc"
