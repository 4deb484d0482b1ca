#include "ui/GridDelegate.h"

#include <QPainter>
#include <QTableWidget>

#include <utility>

namespace gui {

GridDelegate::GridDelegate(DrawCell onDrawCell, QObject* parent)
    : QStyledItemDelegate(parent), onDrawCell_(std::move(onDrawCell))
{
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* grid = qobject_cast<const QTableWidget*>(option.widget);
    if (!grid)
        return;
    CellCanvas canvas{*painter, *grid};
    painter->save();
    onDrawCell_(canvas, index.column(), index.row(), option.rect, option.state);
    painter->restore();
}

void drawCellText(CellCanvas& canvas, int column, int row, const QRect& rect, Qt::AlignmentFlag horizontal)
{
    const QTableWidgetItem* item = canvas.grid.item(row, column);
    const QPalette& palette = canvas.grid.palette();
    QPainter& painter = canvas.painter;
    painter.setFont(canvas.grid.font());
    painter.setPen(palette.color(QPalette::Text));
    painter.fillRect(rect, palette.color(QPalette::Base));
    // Written at a point, as text output on a canvas is: nothing is clipped to the cell here.
    const QRect textArea = rect.adjusted(2, 2, -2, 0);
    painter.drawText(textArea, horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     item ? item->text() : QString());
}

void setCellText(QTableWidget& grid, int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setText(text);
    else
        grid.setItem(row, column, new QTableWidgetItem(text));
}

} // namespace gui
