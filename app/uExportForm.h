// The export dialog: columns and their order, file format and CSV options.
#pragma once

#include "export/DnExport.h"

#include <QDialog>

class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExport(QWidget *AOwner = nullptr);

    // Shows the dialog modally. On confirmation fills Opt and OnlyFiltered, saves the choices
    // and returns true; on cancel Opt is TCsvOptions::Default() and the result false.
    static bool Execute(TDnCols WithData, const QString &FilterInfo, TCsvOptions &Opt,
                        bool &OnlyFiltered);
};
