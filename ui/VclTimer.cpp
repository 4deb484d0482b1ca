#include "ui/VclTimer.h"

namespace forms {

VclTimer::VclTimer(QObject* parent) : QObject(parent)
{
    // Below 20 ms a coarse timer is precise anyway; above it, the pace of a demonstration is
    // what the user set, not 5 % off.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VclTimer::Tick);
}

void VclTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void VclTimer::SetInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    Restart();
}

void VclTimer::Restart()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace forms
