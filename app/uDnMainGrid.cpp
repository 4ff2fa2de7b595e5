/*
 * Sets up the grid's columns and the column menu, and handles header clicks and selection changes.
 * Settings().GridCols keeps the chosen columns as comma-separated column names; BuildGridColumns
 * turns them into FGridCols and checkable menu items that carry the column index as data, and
 * ColumnMenuClick writes the checked items back and rebuilds. Header clicks change FSortCol and
 * FSortDesc and rebuild the view through ApplyFilter.
 */
#include "app/uDnMain.h"

#include "app/uDnGridDelegate.h"
#include "app/uDnGridModel.h"
#include "app/uSettings.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

void TFrmMain::BuildGridColumns()
{
    // Names ColByName does not know are skipped.
    TDnCols wanted;
    const QString stored = Settings().GridCols;
    if (!stored.isEmpty()) {
        for (QStringView key : QStringView(stored).split(u',')) {
            TDnCol col = dcArtNr;
            if (ColByName(key, col))
                wanted.Include(col);
        }
    }
    // When no stored column holds data (also when nothing is stored), the defaults are used, plus
    // the main group columns if the catalog has no product group.
    if (!wanted.Intersects(FWithData)) {
        wanted = DefaultGridCols;
        if (!FWithData.Has(dcWG)) {
            wanted.Include(dcHWG);
            wanted.Include(dcHWGText);
        }
    }
    // Only columns with data in this catalog reach the grid.
    wanted = wanted & FWithData;

    FGridCols.clear();
    // Grid order follows the column enumeration, not the order of the stored names.
    for (int i = 0; i < DnColCount; ++i)
        if (wanted.Has(TDnCol(i)))
            FGridCols.push_back(TDnCol(i));
    FModel->ResetColumns();
    QHeaderView *header = Grid->horizontalHeader();
    const double scale = GridWidthScale(Grid);
    for (std::size_t i = 0; i < FGridCols.size(); ++i)
        header->resizeSection(int(i), qCeil(ColWidth(FGridCols[i]) * scale));

    // The menu may be rebuilt from one of its own items' handlers: the old items are deleted
    // once that handler has returned.
    const QList<QAction *> old = popCols->actions();
    for (QAction *item : old) {
        popCols->removeAction(item);
        item->deleteLater();
    }
    // Only columns with data are offered; the index stored as data is read back by
    // ColumnMenuClick.
    for (int i = 0; i < DnColCount; ++i) {
        const TDnCol col = TDnCol(i);
        if (!FWithData.Has(col))
            continue;
        QAction *item = popCols->addAction(ColCaption(col));
        item->setCheckable(true);
        item->setChecked(wanted.Has(col));
        item->setData(i);
    }
}

void TFrmMain::GridSelChanged()
{
    ShowDetail(ArticleAt(Grid->currentIndex().row()));
    // Repaints the visible rows so the new current row is drawn at once.
    Grid->viewport()->update();
}

void TFrmMain::GridHeaderClick(int column)
{
    if (!Cat || column < 0 || std::size_t(column) >= FGridCols.size())
        return;
    // Clicking the sorted column flips the direction; another column starts ascending.
    if (column == FSortCol) {
        FSortDesc = !FSortDesc;
    } else {
        FSortCol = column;
        FSortDesc = false;
    }
    FModel->HeadersChanged();
    ApplyFilter();
}

void TFrmMain::ColumnMenuClick(QAction *)
{
    // The item has toggled its own check mark already.
    QString keys;
    for (const QAction *item : popCols->actions()) {
        if (!item->isCheckable() || !item->isChecked())
            continue;
        if (!keys.isEmpty())
            keys += u',';
        keys += ColName(TDnCol(item->data().toInt()));
    }
    // With no column checked nothing is saved and the grid keeps its columns.
    if (keys.isEmpty())
        return;
    Settings().GridCols = keys;
    Settings().Save();
    // Positions change: the sort mark goes, the rows keep their present order.
    FSortCol = -1;
    BuildGridColumns();
    RefreshGrid();
}
