// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram on the screen: the run's newest transmissions while it goes, and a vertical scroll
// bar back over the kept history. Scrolled to its end the view follows the run; scrolled back it
// stays where the reader left it until they return to the end. A view of one lane of the three
// methods side by side follows the line time they have all reached, so that the three show the
// same stretch of time, and a block sent at one moment lies at one height in each. A band's
// tooltip says in words what it shows: the transmission, its answer and its marks.
//
// Times reach past an int (a block of 10^6 characters, 10^9 of them), so the scroll bar counts
// in steps of `unit_` character times, as few as keep its range within an int.
#include "lab/core/Diagram.h"
#include "lab/core/LabControl.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace labui {

class DiagramView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `lane`: the lane of the side-by-side run it shows; none, the run shown.
    DiagramView(const lab::LabControl& control, std::optional<std::size_t> lane, QWidget* parent);

    // The history or the run shown changed.
    void refresh();
    std::int64_t top() const;
    // The character times shown from the top to the bottom of the view.
    std::int64_t span() const;
    bool following() const { return following_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A band's tooltip says its transmission and its marks in the table's words.
    bool viewportEvent(QEvent* event) override;

private:
    const lab::Setup* shown() const;
    const lab::History& history() const;
    std::int64_t latestTop(const lab::Geometry& geometry) const;
    void scrolled(int value);

    const lab::LabControl& control_;
    std::optional<std::size_t> lane_;
    std::int64_t earliest_ = 0;
    std::int64_t latest_ = 0;
    std::int64_t unit_ = 1;
    bool following_ = true;
    bool moving_ = false; // the view, not the reader, moves the bar
};

// The legend under the diagrams: every mark they paint, named, flowing along its width.
class DiagramLegend final : public QWidget {
public:
    explicit DiagramLegend(QWidget* parent);

    // The methods of the diagrams it explains (wait's idle line is its wait for an answer), in
    // the catalogue's words of the moment.
    void showFor(const std::vector<sim::Method>& methods);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<sim::Method> methods_;
};

} // namespace labui
