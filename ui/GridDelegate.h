// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owner-drawn cells for a QTableWidget, the way a string grid's draw-cell event has them; the
// window that owns the grid sets it as the grid's item delegate. Every cell is painted by a handler that gets the
// cell's column, row, rectangle (grid lines excluded) and draw state, and paints on the grid's canvas. Nothing else is
// painted for the cell, no selection highlight, but for the style's focus frame: while the grid has the focus, its
// current cell is framed after the handler has painted it.

#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class QTableWidget;

namespace gui {

// Qt's row heights and column widths include the grid line below or right of a cell: the form
// description's sizes are a cell's plus this.
inline constexpr int kGridLine = 1;

// What a draw-cell handler paints on: the grid's own painter during its paint event.
struct CellCanvas {
    QPainter& painter;
    const QTableWidget& grid;
};

class GridDelegate : public QStyledItemDelegate {
public:
    using DrawCell =
        std::function<void(CellCanvas& canvas, int column, int row, const QRect& rect, QStyle::State state)>;
    explicit GridDelegate(DrawCell onDrawCell, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static void drawFocusFrame(QPainter& painter, const QStyleOptionViewItem& cell, const QTableWidget& grid);

    DrawCell onDrawCell_;
};

// The cell's text as the window's grids show it: in the grid's font and the palette's text colour
// on its base colour (a view's background), which fills the whole cell; its top 2 px below the cell's top, and
// either starting 2 px right of the left edge or ending 2 px left of the right edge.
void drawCellText(CellCanvas& canvas, int column, int row, const QRect& rect, Qt::AlignmentFlag horizontal);

// A cell's whole text as its tooltip shows it, in lines of kTipLineLength characters; a text
// longer than kTipLength characters shows that many and its length. Empty for an empty text.
inline constexpr qsizetype kTipLineLength = 60;
inline constexpr qsizetype kTipLength = 300;
QString wholeTextTip(const QString& text);

// Sets a cell's text, creating its item on first use.
void setCellText(QTableWidget& grid, int column, int row, const QString& text);

} // namespace gui
