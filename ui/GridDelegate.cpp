// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GridDelegate.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTableWidget>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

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
    if (option.state & QStyle::State_HasFocus)
        drawFocusFrame(*painter, option, *grid);
}

void GridDelegate::drawFocusFrame(QPainter& painter, const QStyleOptionViewItem& cell, const QTableWidget& grid)
{
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(cell);
    frame.backgroundColor = grid.palette().color(QPalette::Base);
    // Some styles frame the focus only after the keyboard has moved it; a grid takes the focus
    // from a click alone, and its current cell is framed all the same.
    frame.state |= QStyle::State_KeyboardFocusChange;
    grid.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &grid);
}

namespace {

// The part of a text that can show in `room` pixels from where it is placed, in its reading
// direction. No character the grids show is narrower than a pixel, so that is at most one
// character a pixel: a block of a million characters costs no more to draw than one of ten.
QString visiblePart(const QString& text, int room, Qt::AlignmentFlag horizontal)
{
    const qsizetype shown = std::min<qsizetype>(text.size(), std::max(room, 0) + 1);
    return (horizontal == Qt::AlignRight ? QStringView(text).last(shown) : QStringView(text).first(shown)).toString();
}

} // namespace

void drawCellText(CellCanvas& canvas, int column, int row, const QRect& rect, Qt::AlignmentFlag horizontal)
{
    const QTableWidgetItem* item = canvas.grid.item(row, column);
    const QPalette& palette = canvas.grid.palette();
    QPainter& painter = canvas.painter;
    painter.setFont(canvas.grid.font());
    painter.setPen(palette.color(QPalette::Text));
    painter.fillRect(rect, palette.color(QPalette::Base));
    // Written at a point, as text output on a canvas is: nothing is clipped to the cell here, so
    // a text shows as far as the grid's edge.
    const QRect textArea = rect.adjusted(2, 2, -2, 0);
    const int room =
        horizontal == Qt::AlignRight ? textArea.right() + 1 : canvas.grid.viewport()->width() - textArea.left();
    painter.drawText(textArea, horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     item ? visiblePart(item->text(), room, horizontal) : QString());
}

QString wholeTextTip(const QString& text)
{
    const QStringView shown = QStringView(text).first(std::min(text.size(), kTipLength));
    QStringList lines;
    for (qsizetype at = 0; at < shown.size(); at += kTipLineLength)
        lines << shown.mid(at, kTipLineLength).toString();
    if (shown.size() < text.size())
        lines << u"… всего символов: %1"_s.arg(text.size());
    return lines.join(u'\n');
}

void setCellText(QTableWidget& grid, int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setText(text);
    else
        grid.setItem(row, column, new QTableWidgetItem(text));
}

} // namespace gui
