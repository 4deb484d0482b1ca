#pragma once
// Owner-drawn cells for a QTableWidget, the way a string grid's draw-cell event has them:
// every cell is painted by a handler that gets the cell's column, row, rectangle (grid lines
// excluded) and draw state, and paints on the grid's canvas. Nothing else is painted for the
// cell: no selection highlight, no focus frame, unless the handler draws one.

#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class QTableWidget;

namespace forms {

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
    using DrawCell = std::function<void(CellCanvas& canvas, int column, int row, const QRect& rect,
                                        QStyle::State state)>;
    GridDelegate(QTableWidget* grid, DrawCell onDrawCell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableWidget* grid_;
    DrawCell onDrawCell_;
};

// The cell's text as the window's grids show it: in the grid's font and the window-text colour
// on the window colour, which fills the whole cell; its top 2 px below the cell's top, and
// either starting 2 px right of the left edge or ending 2 px left of the right edge.
void DrawCellText(CellCanvas& canvas, int column, int row, const QRect& rect, Qt::AlignmentFlag horizontal);

// Sets a cell's text, creating its item on first use.
void SetCellText(QTableWidget& grid, int column, int row, const QString& text);

} // namespace forms
