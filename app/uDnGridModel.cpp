/*
 * Presents the window's view of articles and its chosen columns as a flat table. The counts come
 * from FRows and FCols, which only ResetColumns and ResetRows change, each inside the begin/end
 * calls Qt's views require. Each cell's text is made on request from the window's catalog, article
 * and number format. Sizes are clamped to int, the type Qt's models count in.
 */
#include "app/uDnGridModel.h"

#include "app/uDnMain.h"

#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace {
int Clamped(std::size_t n)
{
    // A size above INT_MAX is reported as INT_MAX rather than wrapping to a negative int.
    return n > std::size_t(INT_MAX) ? INT_MAX : int(n);
}
} // namespace

TDnGridModel::TDnGridModel(TFrmMain &window, QObject *parent)
    : QAbstractTableModel(parent), FWindow(window)
{}

int TDnGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRows;
}

int TDnGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FCols;
}

QVariant TDnGridModel::data(const QModelIndex &index, int role) const
{
    // FGridCols itself is checked too, since FCols may exceed it while the window rebuilds its
    // column list.
    if (!index.isValid() || index.row() >= FRows || index.column() >= FCols ||
        std::size_t(index.column()) >= FWindow.FGridCols.size())
        return {};
    const TDnCol col = FWindow.FGridCols[std::size_t(index.column())];
    // Alignment needs only the column, so it is answered before any article is looked up.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(NumericCols.Has(col) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    TDnArticle *a = FWindow.ArticleAt(index.row());
    // A null article or no catalog gives an empty cell.
    if (!a || !FWindow.Cat)
        return {};
    // Counts only display texts actually built, not alignment or other roles.
    ++FTextRequests;
    // The long text is joined from the catalog's lines here instead of going through CellValue.
    if (col == dcLangtext)
        return JoinLangtext(FWindow.Cat->Langtext(*a));
    return CellValue(*FWindow.Cat, *a, col, FWindow.FDE, false, lmLineBreaks);
}

QVariant TDnGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= FCols || std::size_t(section) >= FWindow.FGridCols.size())
        return {};
    QString text = ColHeader(FWindow.FGridCols[std::size_t(section)]);
    // The sorted column gets ▼ when descending and ▲ when ascending; FSortCol -1 matches no
    // section, so no arrow is shown.
    if (section == FWindow.FSortCol)
        text += FWindow.FSortDesc ? u" ▼"_s : u" ▲"_s;
    return text;
}

Qt::ItemFlags TDnGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TDnGridModel::ResetColumns()
{
    beginResetModel();
    // Both counts are taken between begin and end, so views see a single consistent change.
    FRows = Clamped(FWindow.View.size());
    FCols = Clamped(FWindow.FGridCols.size());
    endResetModel();
}

void TDnGridModel::ResetRows()
{
    if (FRows > 0) {
        // Removal and insertion each happen only when there are rows, since a range such as 0..-1
        // would be invalid.
        beginRemoveRows({}, 0, FRows - 1);
        FRows = 0;
        endRemoveRows();
    }
    const int rows = Clamped(FWindow.View.size());
    if (rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        FRows = rows;
        endInsertRows();
    }
}

void TDnGridModel::HeadersChanged()
{
    if (FCols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, FCols - 1);
}
