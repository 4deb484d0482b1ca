// SPDX-License-Identifier: GPL-3.0-or-later
// How soon the main window answers input during a demonstration at the fastest pace, and how
// busy its UI thread is: the real main window on the offscreen platform, a demonstration of
// blocks of K characters with the slider at 0, a key press posted to it every 100 ms for
// SECONDS seconds. Prints the mean and the largest time from posting a press to its delivery,
// and the process's CPU time over the wall time (the demonstration has no other thread).
//
//   rosoj-input-latency [K] [SECONDS]

#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Notes when each posted press reaches the field it was posted to.
class Deliveries : public QObject {
public:
    explicit Deliveries(QElapsedTimer& clock) : clock_(clock) {}
    qint64 posted = -1;
    double total = 0;
    double largest = 0;
    int count = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && posted >= 0) {
            const double latency = static_cast<double>(clock_.nsecsElapsed() - posted) / 1e6;
            total += latency;
            largest = std::max(largest, latency);
            ++count;
            posted = -1;
        }
        return QObject::eventFilter(target, event);
    }

private:
    QElapsedTimer& clock_;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString k = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1000000");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;

    ApplicationForms forms;
    TROSOJForm& window = forms.mainForm();
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("kEdit"))->setText(k);
    window.findChild<QLineEdit*>(QStringLiteral("NEdit"))->setText(QStringLiteral("2147483647"));
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("NEdit"));

    QElapsedTimer clock;
    clock.start();
    Deliveries deliveries(clock);
    field->installEventFilter(&deliveries);
    window.findChild<QPushButton*>(QStringLiteral("Start"))->click();
    window.findChild<QSlider*>(QStringLiteral("TrackBar"))->setValue(0);

    const double cpuAtStart = CpuSeconds();
    QTimer presses;
    QObject::connect(&presses, &QTimer::timeout, &window, [&] {
        if (deliveries.posted >= 0)
            return; // the last one is still on its way
        deliveries.posted = clock.nsecsElapsed();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    });
    presses.start(100);
    QTimer::singleShot(seconds * 1000, &window, [&] { window.close(); });
    application.exec();

    const double busy = (CpuSeconds() - cpuAtStart) / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
    std::printf("k=%s presses=%d mean=%.1f ms max=%.1f ms ui_thread_busy=%.0f%%\n", qPrintable(k), deliveries.count,
                deliveries.count > 0 ? deliveries.total / deliveries.count : 0.0, deliveries.largest, busy * 100);
    return deliveries.count > 0 ? 0 : 1;
}
