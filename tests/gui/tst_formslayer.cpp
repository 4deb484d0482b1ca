// SPDX-License-Identifier: GPL-3.0-or-later
// The layer beside the windows: the timer's Enabled/Interval rules, the guard with its error
// box, and where a window's frame goes on a screen.

#include "tests/gui/ModalWatcher.h"

#include "gui/ErrorBox.h"
#include "gui/PacedTimer.h"
#include "gui/WindowPlace.h"

#include "sim/base/Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

// Qt Test cases for PacedTimer, gui::guard and gui::placeInside. Each data-driven slot pairs an
// _data function, which fills named columns, with a body that QFETCHes one row at a time. The
// timer tests watch timeout with QSignalSpy over real waits. The guard tests use a ModalWatcher
// that records the error box's title, text and icon and closes it. The metatype declaration lets a
// std::function<void()> travel in a data column.
Q_DECLARE_METATYPE(std::function<void()>)

class FormsLayerTest : public QObject {
    Q_OBJECT

private slots:
    void timerTicksOnlyWhenEnabledWithAnInterval_data();
    void timerTicksOnlyWhenEnabledWithAnInterval();
    void timerChangeRestartsThePeriod();
    void timerSameValueKeepsThePeriod();
    void guardShowsTheErrorBox_data();
    void guardShowsTheErrorBox();
    void guardPassesQuietly();
    void windowPlacedInside_data();
    void windowPlacedInside();
};

void FormsLayerTest::timerTicksOnlyWhenEnabledWithAnInterval_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("enabled, 5 ms") << true << 5 << true;
    // An enabled timer with a 0 ms interval must not tick at all.
    QTest::newRow("enabled, 0 ms") << true << 0 << false;
    QTest::newRow("disabled, 5 ms") << false << 5 << false;
}

void FormsLayerTest::timerTicksOnlyWhenEnabledWithAnInterval()
{
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    QFETCH(bool, ticks);
    gui::PacedTimer timer;
    QSignalSpy spy(&timer, &gui::PacedTimer::timeout);
    // Either order of setting the two properties arms the timer alike.
    timer.setEnabled(enabled);
    timer.setInterval(interval);
    QCOMPARE(timer.isEnabled(), enabled);
    QCOMPARE(timer.interval(), interval);
    if (ticks) {
        // Waits until at least two timeouts, showing the timer repeats, then disables it and
        // clears the spy so the 60 ms wait checks that disabling stops it; the rows that must not
        // tick face the same wait from the start.
        QTRY_VERIFY(spy.size() >= 2);
        timer.setEnabled(false);
        spy.clear();
    }
    QTest::qWait(60);
    QCOMPARE(spy.size(), 0);
}

void FormsLayerTest::timerChangeRestartsThePeriod()
{
    // Each change of the interval starts a new full period: changes that come faster than the
    // period never let it end.
    gui::PacedTimer timer;
    QSignalSpy spy(&timer, &gui::PacedTimer::timeout);
    // The interval is set before enabling here, the reverse of the order in the previous test.
    timer.setInterval(1000);
    timer.setEnabled(true);
    // Ten changes 20 ms apart take about 200 ms, far below the 1000 ms period, and alternating
    // 1001 with 1000 makes each assignment a real change; zero timeouts shows every change
    // restarted the period.
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(20);
        timer.setInterval(i % 2 == 0 ? 1001 : 1000);
    }
    QCOMPARE(spy.size(), 0);
}

void FormsLayerTest::timerSameValueKeepsThePeriod()
{
    // Assigning the values the timer holds changes nothing: the period under way ends on time.
    gui::PacedTimer timer;
    QSignalSpy spy(&timer, &gui::PacedTimer::timeout);
    timer.setInterval(100);
    timer.setEnabled(true);
    // Up to 250 rounds of 20 ms, about 5 s, ending at the first tick; if reassigning the same 100
    // ms restarted the period, a tick would never come.
    for (int i = 0; i < 250 && spy.isEmpty(); ++i) {
        QTest::qWait(20);
        timer.setInterval(100);
        timer.setEnabled(true);
    }
    QVERIFY(!spy.isEmpty());
}

void FormsLayerTest::guardShowsTheErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("text");
    // The expected texts end in one full stop, added only when missing; a standard exception gives
    // its what() text, and a thrown int gives an empty box.
    QTest::newRow("the simulator's exception gains a full stop")
        << std::function<void()>([] { throw sim::Exception(u"'abc' is not a valid integer value"); })
        << u"'abc' is not a valid integer value."_s;
    QTest::newRow("no second full stop") << std::function<void()>([] { throw sim::Exception(u"Failed."); })
                                         << u"Failed."_s;
    QTest::newRow("a standard exception")
        << std::function<void()>([] { throw std::runtime_error("Broken"); }) << u"Broken."_s;
    QTest::newRow("anything else: an empty box") << std::function<void()>([] { throw 42; }) << QString();
}

void FormsLayerTest::guardShowsTheErrorBox()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, text);
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    bool after = false;
    {
        ModalWatcher watcher([&](QWidget& modal) {
            // The reference cast throws std::bad_cast if the modal window is not a QMessageBox.
            auto& box = dynamic_cast<QMessageBox&>(modal);
            seenTitle = box.windowTitle();
            seenText = box.text();
            seenIcon = box.icon();
        });
        // The box is modal, so guard returns only after the watcher has closed it; after stays
        // false because the throw skips the rest of the lambda.
        gui::guard([&] {
            failure();
            after = true;
        });
        // Checked inside the block, while the watcher still lives; leaving the block destroys it
        // before the next row.
        QCOMPARE(watcher.Closed(), 1);
    }
    QVERIFY(!after);
    QCOMPARE(seenText, text);
    QCOMPARE(seenIcon, QMessageBox::Critical);
    // The expected title is the executable's base name.
    QCOMPARE(seenTitle, QFileInfo(QCoreApplication::applicationFilePath()).baseName());
}

void FormsLayerTest::guardPassesQuietly()
{
    ModalWatcher watcher;
    int runs = 0;
    gui::guard([&] { ++runs; });
    QCOMPARE(runs, 1);
    // 20 ms covers four polls, so a box, had one appeared, would have been seen and counted.
    QTest::qWait(20);
    QCOMPARE(watcher.Closed(), 0);
}

void FormsLayerTest::windowPlacedInside_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("corner");
    const QSize frame(551, 654);
    // Frame 551×654 at (323, 8) ends at x 874 and y 662, inside 1024×768, so the corner is kept;
    // the 874×662 row has the frame touching both edges.
    QTest::newRow("fits: the designed place") << QRect(0, 0, 1024, 768) << frame << QPoint(323, 8);
    QTest::newRow("fits exactly") << QRect(0, 0, 874, 662) << frame << QPoint(323, 8);
    // 800 − 551 = 249 and 658 − 654 = 4: the frame slides just far enough to end at the area's
    // right or bottom edge.
    QTest::newRow("too narrow: moved left") << QRect(0, 0, 800, 768) << frame << QPoint(249, 8);
    QTest::newRow("too low: moved up") << QRect(0, 0, 1024, 658) << frame << QPoint(323, 4);
    // A corner above or left of the area is raised to its top (30) or moved to its left edge
    // (400).
    QTest::newRow("a panel above: below it") << QRect(0, 30, 1024, 738) << frame << QPoint(323, 30);
    QTest::newRow("a panel left: right of it") << QRect(400, 0, 624, 768) << frame << QPoint(400, 8);
    // 853 − 551 = 302, with 8 + 647 = 655 inside 682, so only x moves.
    QTest::newRow("scaled 1280 wide screen") << QRect(0, 0, 853, 682) << QSize(551, 647) << QPoint(302, 8);
    // A frame larger than the area goes to the area's top-left corner.
    QTest::newRow("larger than the area: its top left") << QRect(10, 20, 500, 600) << frame << QPoint(10, 20);
}

void FormsLayerTest::windowPlacedInside()
{
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, corner);
    // Every row uses the same designed corner, (323, 8).
    QCOMPARE(gui::placeInside(available, frame, QPoint(323, 8)), corner);
}

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(FormsLayerTest)
#include "tst_formslayer.moc"
