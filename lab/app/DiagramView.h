// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram on the screen: the run's newest transmissions while it goes, and a vertical scroll
// bar back over the kept history. Scrolled to its end the view follows the run; scrolled back it
// stays where the reader left it until they return to the end.
//
// Times reach past an int (a block of 10^6 characters, 10^9 of them), so the scroll bar counts
// in steps of `unit_` character times, as few as keep its range within an int.
#include "lab/core/LabControl.h"

#include <QAbstractScrollArea>

#include <cstdint>

namespace labui {

class DiagramView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    DiagramView(const lab::LabControl& control, QWidget* parent);

    // The history or the run shown changed.
    void refresh();
    std::int64_t top() const;
    // The character times shown from the top to the bottom of the view.
    std::int64_t span() const;
    bool following() const { return following_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrolled(int value);

    const lab::LabControl& control_;
    std::int64_t earliest_ = 0;
    std::int64_t latest_ = 0;
    std::int64_t unit_ = 1;
    bool following_ = true;
    bool moving_ = false; // the view, not the reader, moves the bar
};

} // namespace labui
