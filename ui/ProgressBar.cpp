// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace gui {

void ProgressBar::paintEvent(QPaintEvent* event)
{
    // A non-empty range is left to QProgressBar.
    if (minimum() != maximum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // For an empty range, only a copy of the style option changes, to one step at its minimum; the
    // bar's own values stay as they were set.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.maximum = option.minimum + 1; // a range with nothing done yet
    option.progress = option.minimum;
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

} // namespace gui
