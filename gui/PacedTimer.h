// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timer with Enabled and Interval properties, the way the run control drives one:
// - it ticks only while it is enabled and its interval is not 0;
// - changing either property cancels the period under way and, if the timer can tick, starts a
//   new one, so the next tick comes one full interval after the change;
// - assigning the value a property already holds changes nothing: a period under way goes on.
// QTimer alone restarts on every start() and has no disabled-but-configured state.

#include <QObject>
#include <QTimer>

namespace gui {

class PacedTimer : public QObject {
    Q_OBJECT

public:
    explicit PacedTimer(QObject* parent = nullptr);

    bool isEnabled() const noexcept { return enabled_; }
    int interval() const noexcept { return interval_; }
    void setEnabled(bool enabled);
    void setInterval(int milliseconds);

signals:
    void timeout();

private:
    void restart();

    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 0;
};

} // namespace gui
