#include "app/uDnMain.h"

void TFrmMain::ApplyFilter() {}
void TFrmMain::ApplySort() {}
void TFrmMain::RefreshGrid() {}
bool TFrmMain::IsFiltered() const
{
    return Cat && View.size() < Cat->Articles.size();
}
void TFrmMain::UpdateStatus() {}
TDnArticle *TFrmMain::ArticleAt(int row) const
{
    return row >= 0 && std::size_t(row) < View.size() ? View[std::size_t(row)] : nullptr;
}
void TFrmMain::tmrSearchTimer() {}
void TFrmMain::SearchChangeTracking() {}
void TFrmMain::LangChange() {}
