/*
 * Filters and sorts the catalog's articles into View, the rows the grid shows. Typing restarts a
 * timer, and its timeout runs ApplyFilter. ApplyFilter filters, then ApplySort re-sorts by the
 * chosen column, then RefreshGrid resets the model, detail and status line.
 */
#include "app/uDnMain.h"

#include "app/uDnGridModel.h"
#include "app/uSettings.h"
#include "app/uUIHelpers.h"
#include "catalog/DnText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

void TFrmMain::ApplyFilter()
{
    if (!Cat)
        return;
    const QStringList words = SearchWords(edtSearch->text());
    const TSearchTexts *texts = &FSearch;
    // The long-text search texts are built only on first need, and only when there are words;
    // empty FSearchLang means not yet built.
    if (chkLang->isChecked() && !words.isEmpty()) {
        if (FSearchLang.IsEmpty()) {
            TBusyCursor busy;
            FSearchLang = BuildLangSearchTexts(*Cat, FSearch);
        }
        texts = &FSearchLang;
    }
    FilterArticles(*Cat, *texts, words, View);
    ApplySort();
    RefreshGrid();
}

void TFrmMain::ApplySort()
{
    if (!Cat || FSortCol < 0 || std::size_t(FSortCol) >= FGridCols.size())
        return;
    SortArticles(*Cat, View, FGridCols[std::size_t(FSortCol)], FSortDesc);
}

void TFrmMain::RefreshGrid()
{
    // Keeps the current column across the reset; an invalid index gives -1, clamped to 0.
    const int column = std::max(0, Grid->currentIndex().column());
    {
        // The rows go and come back; the selection changes on the way are not shown.
        FRefreshing = true;
        // Clears FRefreshing on leaving the block, even if ResetRows throws.
        struct TReset
        {
            bool &Flag;
            ~TReset() { Flag = false; }
        } reset{FRefreshing};
        FModel->ResetRows();
        if (!View.empty() && Grid->currentIndex().row() != 0) {
            const QModelIndex first = FModel->index(0, std::min(column, FModel->columnCount() - 1));
            if (first.isValid()) {
                Grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
                Grid->scrollTo(first);
            }
        }
    }
    ShowDetail(View.empty() ? nullptr : View.front());
    UpdateStatus();
    Grid->viewport()->update();
}

bool TFrmMain::IsFiltered() const
{
    // An empty search puts every article in View, so this is false then.
    return Cat && View.size() < Cat->Articles.size();
}

void TFrmMain::UpdateStatus()
{
    if (!Cat)
        lblStatus->clear();
    else if (IsFiltered())
        lblStatus->setText(u"%1 von %2 Artikeln angezeigt (Suche: \"%3\")"_s.arg(
            QString::number(View.size()), QString::number(Cat->Articles.size()),
            TrimmedCtl(edtSearch->text())));
    else
        lblStatus->setText(u"%1 Artikel"_s.arg(Cat->Articles.size()));
}

TDnArticle *TFrmMain::ArticleAt(int row) const
{
    // Rows outside View, such as -1, give nullptr.
    return row >= 0 && std::size_t(row) < View.size() ? View[std::size_t(row)] : nullptr;
}

void TFrmMain::tmrSearchTimer()
{
    tmrSearch->stop();
    ApplyFilter();
}

void TFrmMain::SearchChangeTracking()
{
    // Stopping first restarts the interval, so the filter runs only once typing pauses.
    tmrSearch->stop();
    tmrSearch->start();
}

void TFrmMain::LangChange()
{
    Settings().SearchLangtext = chkLang->isChecked();
    Settings().Save();
    // With an empty search every article shows either way, so no refilter is needed.
    if (!TrimCtl(edtSearch->text()).isEmpty())
        ApplyFilter();
}
