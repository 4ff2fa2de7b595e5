#include "app/uDnMain.h"

void TFrmMain::ExportClick() {}
void TFrmMain::RelatedClick() {}
void TFrmMain::LogClick() {}
void TFrmMain::SearchClick() {}
void TFrmMain::ColumnsClick() {}
void TFrmMain::WebsiteClick() {}
void TFrmMain::AboutClick() {}
