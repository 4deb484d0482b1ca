#pragma once
// A timer with Enabled and Interval properties, the way the run control drives one:
// - it ticks only while it is enabled and its interval is not 0;
// - changing either property cancels the period under way and, if the timer can tick, starts a
//   new one, so the next tick comes one full interval after the change;
// - assigning the value a property already holds changes nothing: a period under way goes on.
// QTimer alone restarts on every start() and has no disabled-but-configured state.

#include <QObject>
#include <QTimer>

namespace forms {

class VclTimer : public QObject {
    Q_OBJECT

public:
    explicit VclTimer(QObject* parent = nullptr);

    bool Enabled() const noexcept { return enabled_; }
    int Interval() const noexcept { return interval_; }
    void SetEnabled(bool enabled);
    void SetInterval(int milliseconds);

signals:
    void Tick();

private:
    void Restart();

    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 0;
};

} // namespace forms
