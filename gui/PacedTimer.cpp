// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PacedTimer.h"

namespace gui {

PacedTimer::PacedTimer(QObject* parent) : QObject(parent)
{
    // Below 20 ms a coarse timer is precise anyway; above it, the pace of a demonstration is
    // what the user set, not 5 % off.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PacedTimer::timeout);
}

void PacedTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void PacedTimer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    restart();
}

void PacedTimer::restart()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace gui
