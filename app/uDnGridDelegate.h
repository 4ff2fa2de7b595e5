// Paints the article grid's cells: row colours (the current row light green), one line of text,
// elided, numbers right-aligned.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QWidget;

// The factor, at least 1, by which the view's cell font sets digits wider than the font the
// column widths were drawn for (Look::DesignDigitWidth).
double GridWidthScale(const QWidget *view);

class TDnGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TDnGridDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView *FView;
    QFont FFont;
    QFontMetrics FMetrics; // of FFont, made once rather than per cell
};
