// The article grid's model: reads the window's view and columns and asks for each cell's text
// when the grid needs it, so a million rows cost nothing until they are scrolled into sight.
#pragma once

#include <QAbstractTableModel>

class TFrmMain;

class TDnGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDnGridModel(TFrmMain &window, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The window's columns changed: a new set of columns with the current rows.
    void ResetColumns();
    // The window's view changed: all rows go, then the view's rows come. Removing and inserting
    // rows instead of a reset keeps the widths the user gave the columns.
    void ResetRows();
    // The sort marks changed.
    void HeadersChanged();

    // How often data() was asked for a cell's text (the grid must ask for visible cells only).
    qint64 TextRequests() const { return FTextRequests; }

private:
    TFrmMain &FWindow;
    // Row and column counts as last announced to the views; the window's lists may already
    // differ while it rebuilds them.
    int FRows = 0;
    int FCols = 0;
    mutable qint64 FTextRequests = 0;
};
