#include "app/uDnMain.h"

void TFrmMain::BuildGridColumns() {}
void TFrmMain::GridSelChanged() {}
void TFrmMain::GridHeaderClick(int) {}
void TFrmMain::ColumnMenuClick(QAction *) {}
