// SPDX-License-Identifier: GPL-3.0-or-later
// How long the lab window's UI thread is ever kept from its events: the real window on the
// offscreen platform, a 10 ms timer beside it, and the largest gap between two of its ticks
// (less the 10 ms) while the window does each of: a paced run at 1 ms per slot, a full run of
// 10^9 blocks then its Stop, for blocks of K characters. Also how long the Stop click took. A
// full run that the lab refuses (one whose blocks hardly ever arrive: K above some 50 at this
// p) is not timed.
//
//   rosoj-lab-stall [K] [SECONDS]
#include "OffscreenApplication.h"

#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include "sim/method/RunPolicy.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTickMilliseconds = 10;

// The largest lateness of a 10 ms timer's ticks over `seconds`, in milliseconds.
double LargestStall(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double largest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, static_cast<double>(now - last) / 1e6 - kTickMilliseconds);
        last = now;
    });
    last = clock.nsecsElapsed();
    ticks.start(kTickMilliseconds);
    while (clock.nsecsElapsed() < static_cast<qint64>(seconds * 1e9))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return largest;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString k = argc > 1 ? QString::fromLatin1(argv[1]) : u"1000000"_s;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    EnsureApplication();
    labui::Translation translation;
    labui::LabWindow window(translation);
    window.show();
    window.findChild<QLineEdit*>(u"k"_s)->setText(k);
    window.findChild<QLineEdit*>(u"blocks"_s)->setText(u"1000000000"_s);
    window.findChild<QLineEdit*>(u"delay"_s)->setText(u"60"_s);
    window.findChild<QLineEdit*>(u"seed"_s)->setText(u"1"_s);
    window.findChild<QComboBox*>(u"method"_s)->setCurrentIndex(static_cast<int>(sim::Method::GoBack));
    window.findChild<QSlider*>(u"pace"_s)->setValue(1);
    const auto figure = [&](const char* name) {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    auto* stop = window.findChild<QPushButton*>(u"stop"_s);

    window.findChild<QPushButton*>(u"start"_s)->click();
    const double paced = LargestStall(seconds);
    stop->click();
    std::printf("k=%s paced at 1 ms: largest stall %.1f ms over %.0f s, %s transmissions\n", qPrintable(k), paced,
                seconds, qPrintable(figure("sent")));

    const lab::Setup& setup = *window.control().Shown();
    if (sim::RefusalOf(setup.run.mode, setup.run.k, setup.run.p, static_cast<std::int32_t>(setup.run.blocks),
                       setup.run.method, setup.run.delay)) {
        std::printf("k=%s full run of 10^9 blocks: refused by the lab, not timed\n", qPrintable(k));
        return 0;
    }
    window.findChild<QPushButton*>(u"full"_s)->click();
    const double full = LargestStall(seconds);
    QElapsedTimer stopClock;
    stopClock.start();
    stop->click();
    const double stopTook = static_cast<double>(stopClock.nsecsElapsed()) / 1e6;
    const double afterStop = LargestStall(0.5);
    std::printf("k=%s full run of 10^9 blocks: largest stall %.1f ms over %.0f s, %s transmissions; Stop took "
                "%.1f ms, largest stall after it %.1f ms\n",
                qPrintable(k), full, seconds, qPrintable(figure("sent")), stopTook, afterStop);
    return 0;
}
