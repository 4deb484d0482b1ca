#include "ui/GridDelegate.h"

#include <QPainter>
#include <QTableWidget>

#include <utility>

namespace forms {

GridDelegate::GridDelegate(QTableWidget* grid, DrawCell onDrawCell)
    : QStyledItemDelegate(grid), grid_(grid), onDrawCell_(std::move(onDrawCell))
{
    grid->setItemDelegate(this);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CellCanvas canvas{*painter, *grid_};
    painter->save();
    onDrawCell_(canvas, index.column(), index.row(), option.rect, option.state);
    painter->restore();
}

void DrawCellText(CellCanvas& canvas, int column, int row, const QRect& rect, Qt::AlignmentFlag horizontal)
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

void SetCellText(QTableWidget& grid, int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setText(text);
    else
        grid.setItem(row, column, new QTableWidgetItem(text));
}

} // namespace forms
