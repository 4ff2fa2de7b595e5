// The export dialog: columns and their order, file format and CSV options.
#pragma once

#include "export/DnExport.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;

class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExport(QWidget *AOwner = nullptr);

    // Shows the dialog modally. On confirmation fills Opt and OnlyFiltered, saves the choices
    // and returns true; on cancel Opt is TCsvOptions::Default() and the result false.
    static bool Execute(TDnCols WithData, const QString &FilterInfo, TCsvOptions &Opt,
                        bool &OnlyFiltered);

private:
    // Lists the columns of Order first (each once), then the other columns with data, then the
    // rest, each group in column order; ticks those in Tick.
    void FillColumns(const std::vector<TDnCol> &Order, TDnCols Tick);
    static TDnCol ItemCol(const QListWidgetItem *Item);

    void AllClick();
    void NoneClick();
    void StandardClick();
    void UpClick();
    void DownClick();
    void FormatChange();
    void OkClick();

    QListWidget *lstCols = nullptr;
    QComboBox *cbFormat = nullptr;
    QComboBox *cbDelim = nullptr;
    QComboBox *cbDecimal = nullptr;
    QComboBox *cbEncoding = nullptr;
    QComboBox *cbLang = nullptr;
    QCheckBox *chkHeader = nullptr;
    QCheckBox *chkPerUnit = nullptr;
    QCheckBox *chkFiltered = nullptr;
    TDnCols FWithData;
};

// A combo box index as ordinal: negative (nothing selected) counts as the first item.
int ClampIndex(int Index);
