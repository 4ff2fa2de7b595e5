#include "app/uExportForm.h"

TfrmExport::TfrmExport(QWidget *AOwner) : QDialog(AOwner) {}

bool TfrmExport::Execute(TDnCols, const QString &, TCsvOptions &Opt, bool &OnlyFiltered)
{
    Opt = TCsvOptions::Default();
    OnlyFiltered = false;
    return false;
}
