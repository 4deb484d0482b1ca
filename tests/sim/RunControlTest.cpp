// SPDX-License-Identifier: GPL-3.0-or-later
// Run control of demonstration runs, driven through a fake window: the test plays the timer
// by calling Tick while the window's timer is enabled.

#include "FakeWindow.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "sim/run/RunControl.h"
#include "tests/support/FixedClock.h"

#include <gtest/gtest.h>

namespace {

using sim::Station;

// FixedClock holds the clock at this second, so every Start seeds the generator with the same
// value.
constexpr std::int64_t kSecond = 1700000000;

// The control is built from the window's views, so it writes into the fake window's fields and the
// tests read them back. Members are constructed in declaration order, so the clock is fixed before
// the control exists.
class DemoRun : public testing::Test {
protected:
    // Ticks while the timer runs, as the window's timer would, at most `limit` times.
    int TickWhileEnabled(int limit = 100000)
    {
        int ticks = 0;
        // `limit` ends a run whose timer is never disabled, and the return value lets a test count
        // the ticks.
        while (window.timerEnabled && ticks < limit) {
            control.Tick();
            ++ticks;
        }
        return ticks;
    }

    const FixedClock clock{kSecond};
    FakeWindow window;
    sim::RunControl control{window.Views()};
};

TEST_F(DemoRun, StartArmsTheTimerAndTheButtons)
{
    window.n = u"7";
    control.Start();
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(window.timerInterval, 500);
    EXPECT_TRUE(window.pauseEnabled);
    EXPECT_TRUE(window.stopEnabled);
    const sim::RunRecord& r = control.Record();
    // Only n was set, so k 5 and p 99 come from the window's other fields as they stand. Every
    // counter starts at 0.
    EXPECT_EQ(r.N, 7);
    EXPECT_EQ(r.k, 5);
    EXPECT_EQ(r.p, 99);
    EXPECT_EQ(r.Nrec, 0);
    EXPECT_EQ(r.Nrep, 0);
    EXPECT_EQ(r.StepNo, 0);
    sim::Generator seeded;
    seeded.Seed(kSecond);
    // Start seeds this thread's generator from the clock's current second.
    EXPECT_EQ(sim::ThreadGenerator().State(), seeded.State());
}

TEST_F(DemoRun, RunDeliversNThenTheNextTickStops)
{
    window.n = u"6";
    window.p = u"49999"; // nothing is ever corrupted in a demonstration
    sim::TraceTable traceAtReport;
    std::int64_t progressAtReport = -1;
    window.duringReport = [&] {
        traceAtReport = window.trace;
        progressAtReport = window.progressPosition;
    };
    control.Start();
    EXPECT_EQ(TickWhileEnabled(), 7); // six exchanges and the tick that stops
    EXPECT_EQ(progressAtReport, 0);   // a demonstration never moves the progress bar
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].deliveredPanel, u"Всего переданно: 6");
    EXPECT_EQ(window.reports[0].rerequestsPanel, u"Перезапросов: 0");

    // The last exchange was on view while the dialog was open; afterwards the trace is clear.
    EXPECT_EQ(traceAtReport.Cell(Station::Sender, sim::FirstRow(1) + 1), u"ФАА3ИИИИИКК"); // the sixth block
    // The receiver's third row of the group holds the data delivered: five characters for k 5.
    EXPECT_EQ(traceAtReport.Cell(Station::Receiver, sim::FirstRow(1) + 2), u"ИИИИИ");
    EXPECT_TRUE(window.TraceEmpty());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_FALSE(window.pauseEnabled);
    EXPECT_FALSE(window.stopEnabled);
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_EQ(control.Record().Nrec, 6); // the counts stay until the next Start
}

TEST_F(DemoRun, NonPositiveNStopsAtTheFirstTick)
{
    // INT32_MIN is included to show that the most negative N also ends the run on its first tick.
    for (const char16_t* n : {u"0", u"-5", u"-2147483648"}) {
        window.n = n;
        control.Start();
        EXPECT_EQ(TickWhileEnabled(), 1);
        ASSERT_FALSE(window.reports.empty());
        EXPECT_EQ(window.reports.back().delivered, u"0");
        EXPECT_EQ(window.reports.back().rerequests, u"0");
        EXPECT_TRUE(window.TraceEmpty());
    }
}

// Each case builds its own window and control, so no case sees another's state. The expected
// values show that n, p and k are read in that order. A field read before the bad one keeps its
// new value, and the rest keep the old run's values. For example, with "12", "$20" and "x", N
// becomes 12 and p becomes 32, while k stays 3.
TEST(DemoStart, FailedStartKeepsWhatWasDoneBeforeTheBadInput)
{
    struct Case {
        const char16_t* n;
        const char16_t* p;
        const char16_t* k;
        std::u16string message;
        std::int32_t expectedN, expectedP, expectedK;
    };
    const Case cases[] = {
        {u"abc", u"1", u"1", u"'abc' is not a valid integer value", 40, 7, 3},
        {u"", u"1", u"1", u"'' is not a valid integer value", 40, 7, 3},
        {u"12", u"9 9", u"1", u"'9 9' is not a valid integer value", 12, 7, 3},
        {u"12", u"$20", u"x", u"'x' is not a valid integer value", 12, 32, 3},
        {u"12", u"$20", u"1000001", u"'1000001' is out of range: the data field length may be at most 1000000", 12, 32,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sim::ToUtf8(c.message));
        FakeWindow window;
        sim::RunControl control{window.Views()};
        window.n = u"40";
        window.p = u"7"; // every character corrupted: the re-request count grows
        window.k = u"3";
        control.Start();
        for (int i = 0; i < 5; ++i)
            control.Tick();
        // With every character corrupted, each of the five ticks is a re-request.
        ASSERT_EQ(control.Record().Nrep, 5);
        const auto stepNo = control.Record().StepNo;
        const bool pause = window.pauseEnabled, stop = window.stopEnabled;

        window.n = c.n;
        window.p = c.p;
        window.k = c.k;
        try {
            control.Start();
            ADD_FAILURE() << "Start did not fail";
        } catch (const sim::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        const sim::RunRecord& r = control.Record();
        // Nrep is 0 even when n, the first field, is the bad one, so Start clears it before
        // reading any field.
        EXPECT_EQ(r.Nrep, 0);
        EXPECT_EQ(r.N, c.expectedN);
        EXPECT_EQ(r.p, c.expectedP);
        EXPECT_EQ(r.k, c.expectedK);
        EXPECT_EQ(r.StepNo, stepNo);
        EXPECT_TRUE(window.timerEnabled); // the run goes on
        EXPECT_EQ(window.pauseEnabled, pause);
        EXPECT_EQ(window.stopEnabled, stop);
        // One more tick moves StepNo from where it stood before, so the old run carries on after
        // the failed Start.
        control.Tick();
        EXPECT_EQ(control.Record().StepNo, stepNo + 1);
    }
}

TEST_F(DemoRun, KAtTheBoundIsAccepted)
{
    window.k = u"1000000";
    window.n = u"1";
    control.Start();
    control.Tick();
    // Row 1 holds the sender's frame: "ФАА", the digit, k data characters and "КК". That makes 4 +
    // 1000000 + 2 = 1000006 characters.
    EXPECT_EQ(window.Cell(Station::Sender, 1).size(), 1000006u);
}

TEST_F(DemoRun, PauseCycleAndAStopWhilePaused)
{
    control.Start();
    // The first Pause stops the timer and turns the caption to "Возобновить"; the second restarts
    // the timer and restores "Пауза".
    control.Pause();
    EXPECT_EQ(window.pauseCaption, u"Возобновить");
    EXPECT_FALSE(window.timerEnabled);
    control.Pause();
    EXPECT_EQ(window.pauseCaption, u"Пауза");
    EXPECT_TRUE(window.timerEnabled);

    control.Pause();
    // A stop while paused disables Pause but leaves its caption at "Возобновить".
    control.StopAction();
    EXPECT_FALSE(window.pauseEnabled);
    EXPECT_EQ(window.pauseCaption, u"Возобновить");
    ASSERT_EQ(window.reports.size(), 1u);

    // The next run runs although Pause reads "Возобновить"; the first click only mends the caption.
    control.Start();
    EXPECT_TRUE(window.timerEnabled);
    control.Pause();
    EXPECT_EQ(window.pauseCaption, u"Пауза");
    EXPECT_TRUE(window.timerEnabled);
    control.Pause();
    EXPECT_FALSE(window.timerEnabled);
}

TEST_F(DemoRun, PausedAfterTheLastDeliveryStopsOnlyAfterResume)
{
    // With N 2 and p 99999, the two ticks deliver both blocks without corruption. The run would
    // end at the third tick.
    window.n = u"2";
    window.p = u"99999";
    control.Start();
    control.Tick();
    control.Tick();
    control.Pause();
    // No report has appeared yet: pausing stops the timer before the tick that would end the run.
    EXPECT_TRUE(window.reports.empty());
    control.Pause();
    control.Tick();
    // After the resume, that tick ends the run and shows the single report.
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(DemoRun, SliderSetsTheIntervalInEveryState)
{
    // A position of 0 gives an interval of 1, and every other position here gives its own value in
    // milliseconds.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {250, 250}, {1000, 1000}};
    for (auto [position, interval] : cases) {
        control.SliderMoved(position);
        EXPECT_EQ(window.timerInterval, interval);
        EXPECT_FALSE(window.timerEnabled); // only stored while idle
    }
    control.Start();
    EXPECT_EQ(window.timerInterval, 500); // a Start always sets 500 ms
    const int restarts = window.timerRestarts;
    control.SliderMoved(0);
    EXPECT_EQ(window.timerInterval, 1);
    EXPECT_TRUE(window.timerEnabled);
    // While the run is going, a slider move applies the interval at once and restarts the timer
    // exactly once.
    EXPECT_EQ(window.timerRestarts, restarts + 1);
}

TEST_F(DemoRun, RestartDuringARunReadsAfreshAndKeepsTheTrace)
{
    window.n = u"100";
    control.Start();
    for (int i = 0; i < 6; ++i)
        control.Tick();
    // Row 5 is the sender's frame row of row group 1, written by the old run.
    const std::u16string group1 = window.Cell(Station::Sender, 5);
    window.p = u"49999";
    window.k = u"2";
    const int restarts = window.timerRestarts;
    control.Start();
    EXPECT_EQ(control.Record().StepNo, 0);
    EXPECT_EQ(control.Record().Nrep, 0);
    EXPECT_EQ(control.Record().k, 2);
    EXPECT_EQ(window.timerRestarts, restarts); // interval and Enabled unchanged: the period goes on
    control.Tick();
    // The new run's first frame uses the new k of 2: digit 1 and two data characters.
    EXPECT_EQ(window.Cell(Station::Sender, 1), u"ФАА1ИИКК");
    // One tick after the restart writes row group 0 only, so group 1 still shows the old run.
    EXPECT_EQ(window.Cell(Station::Sender, 5), group1); // not yet overwritten
    EXPECT_TRUE(window.reports.empty());
}

TEST_F(DemoRun, SameClockSecondGivesTheSameRun)
{
    window.n = u"30";
    window.p = u"199";
    window.k = u"20";
    std::vector<sim::TraceTable> traces;
    // A copy of the trace is taken while each report is open, because the trace is cleared after
    // the report.
    window.duringReport = [&] { traces.push_back(window.trace); };
    control.Start();
    TickWhileEnabled();
    control.Start();
    TickWhileEnabled();
    ASSERT_EQ(window.reports.size(), 2u);
    EXPECT_EQ(window.reports[0], window.reports[1]);
    EXPECT_EQ(traces[0], traces[1]);
    // At least one re-request happened, so the equal reports compare runs that drew corruption and
    // not two trivial ones.
    EXPECT_NE(window.reports[0].rerequests, u"0");
}

TEST_F(DemoRun, DemonstrationWithPMinusOneCorruptsEverything)
{
    window.p = u"-1";
    window.n = u"3";
    control.Start();
    for (int i = 0; i < 10; ++i)
        control.Tick();
    // With p -1 every character is corrupted, so each of the ten ticks is a re-request and N 3 is
    // never reached.
    EXPECT_EQ(control.Record().Nrep, 10);
    // Receiver row 4 is the received frame of row group 1. It shows k + 6 = 11 stars for the
    // default k of 5.
    EXPECT_EQ(window.Cell(Station::Receiver, 4), u"***********");
    control.StopAction();
    EXPECT_EQ(window.reports.back().rerequests, u"10");
}

} // namespace
