// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stations hold between two transmissions (lab::StationsView), beside the diagram and
// moving with each step: A's blocks from base as a row of numbered cells (out on the line, known
// delivered, the room its window leaves), the queue of blocks it will send again (selective), and
// B's expected block with the blocks it holds after it. Each cell is coloured by its state, which
// the legend under the rows names for the states in view and a cell's tooltip names for it; each
// row tells a screen reader its caption as its name and its cells (lab's cell.name) as its
// description. Cells show the block's number, and with numbers modulo M the name it carries too.
#include "lab/core/Stations.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace labui {

// One row of cells, flowing onto as many lines as its width needs.
class CellRow final : public QWidget {
public:
    explicit CellRow(QWidget* parent);

    // `named`: the blocks carry names other than their numbers.
    void show(const lab::StationRow& row, bool named, const QString& caption);
    // A cell of the row as a screen reader hears it: its block, its name and its state.
    static QString cellWords(const lab::Cell& cell);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF cellSize() const;
    // Where cell i goes in a row `width` wide; the one after the last is where "и далее" goes.
    QRectF place(std::size_t i, double width) const;

    lab::StationRow row_;
    bool named_ = false;
};

class StationsPanel final : public QWidget {
public:
    explicit StationsPanel(QWidget* parent);

    // None: no paced run is shown. `selective`: A keeps a queue.
    void show(const std::optional<lab::StationsView>& stations, bool named, bool selective);
    // In the catalogue's words of the moment.
    void retranslate();

private:
    QLabel* senderCaption_;
    CellRow* sender_;
    QLabel* queueCaption_;
    CellRow* queue_;
    QLabel* receiverCaption_;
    CellRow* receiver_;
    QLabel* legend_;
    std::optional<lab::StationsView> stations_;
    bool named_ = false;
    bool selective_ = false;
};

} // namespace labui
