/*
 * Paints each grid cell itself with one fixed cell font. The background comes from row parity or
 * the current row. The display text is then drawn in one line, cut with "…" at the right and
 * aligned as the model's alignment role says. The same cell font sets the factor by which column
 * widths grow.
 */
#include "app/uDnGridDelegate.h"

#include "app/uDnMainLook.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
// The view's font at the cell pixel size, never bold or italic, so that painting and width scaling
// measure the same font.
QFont CellFontOf(const QWidget *view)
{
    QFont font = view->font();
    font.setPixelSize(Look::CellFontSize);
    font.setBold(false);
    font.setItalic(false);
    return font;
}
} // namespace

double GridWidthScale(const QWidget *view)
{
    // The average advance of the ten digits. Example: digits 10% wider than DesignDigitWidth give
    // 1.1, while narrower digits give 1, so columns never shrink.
    const double digit =
        QFontMetricsF(CellFontOf(view)).horizontalAdvance(QStringLiteral("0123456789")) / 10;
    return std::max(1.0, digit / Look::DesignDigitWidth);
}

TDnGridDelegate::TDnGridDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), FView(view), FFont(CellFontOf(view)), FMetrics(FFont)
{}

void TDnGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const int row = index.row();
    QRgb background = row % 2 ? Look::RowOdd : Look::RowEven;
    // Only rows are compared, so every cell of the current row takes the current colour, whatever
    // its column.
    if (row == FView->currentIndex().row())
        background = Look::RowCurrent;
    painter->fillRect(option.rect, QColor::fromRgba(background));

    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    // One line: line breaks (the combined text keeps them) show as blanks.
    if (text.contains(u'\n') || text.contains(u'\r')) {
        // The pair goes first, so "\r\n" turns into one blank, not two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
    }
    const QRect box = option.rect.adjusted(Look::CellInset, 0, -Look::CellInset, 0);
    // Nothing is drawn when the insets leave no width.
    if (box.width() <= 0)
        return;
    const QVariant align = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment horizontal =
        align.isValid() ? align.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    painter->save();
    painter->setFont(FFont);
    painter->setPen(QColor::fromRgba(Look::Black));
    painter->drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                      FMetrics.elidedText(text, Qt::ElideRight, box.width()));
    painter->restore();
}

QSize TDnGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row is RowHeight high whatever its text; the 80 is only the width hint.
    return {80, Look::RowHeight};
}
