// SPDX-License-Identifier: GPL-3.0-or-later
// Experiment runs through run control: a real worker thread, the display buffer and a fake
// window whose posted tasks the test runs as the UI thread would. Built and run under
// ThreadSanitizer too.

#include "FakeWindow.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "sim/method/Exchange.h"
#include "sim/method/Trace.h"
#include "sim/run/RunControl.h"
#include "tests/support/FixedClock.h"
#include "tests/support/PlainExperiment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using sim::Station;

// These tests run experiment mode through RunControl with a real worker thread. The FakeWindow
// plays the UI thread by pumping the tasks the worker posts. The clock is fixed at kSecond, so
// each run can be compared with reference::PlainExperiment from the same second. A run goes Start,
// then worker display news and completion, then the timer is enabled, then Tick shows the report.
// Stops, restarts and bad inputs must leave exactly one report per finished or stopped run.
constexpr std::int64_t kSecond = 1234567;

// The experiment as the plain loop from the same second.
reference::RunOutcome PlainExperiment(std::int32_t n, std::int32_t k, std::int32_t p)
{
    return reference::PlainExperiment(n, k, p, kSecond);
}

// Waits for another thread to make `done` true; false if it has not within half a minute.
template <class Condition>
bool WaitFor(Condition done)
{
    // The deadline bounds a hung worker. yield keeps the busy wait from starving the worker's
    // thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class ExperimentOnThreads : public testing::Test {
protected:
    void SetUp() override { window.demo = false; }
    void TearDown() override
    {
        // Shutdown comes first, so the worker posts nothing more once the pending tasks are
        // dropped.
        control.Shutdown();
        window.DropPending();
    }

    void Start(const char16_t* n, const char16_t* k, const char16_t* p)
    {
        window.n = n;
        window.k = k;
        window.p = p;
        control.Start();
    }

    // Plays the UI thread until the worker's hand-back has enabled the timer, then the tick.
    void CompleteAndTick()
    {
        // A failed ASSERT here returns only from this helper; the caller's checks on reports then
        // fail.
        ASSERT_TRUE(window.PumpUntil([&] { return window.timerEnabled; }));
        control.Tick();
    }

    // Declared before window and control, so the fixed clock is built before them and outlives
    // them.
    const FixedClock clock{kSecond};
    FakeWindow window;
    sim::RunControl control{window.Views()};
};

TEST_F(ExperimentOnThreads, CompletedRunEqualsThePlainLoopAndShowsItUntilTheDialogCloses)
{
    const reference::RunOutcome plain = PlainExperiment(3000, 5, 99);
    sim::TraceTable traceAtReport;
    std::int64_t progressAtReport = -1;
    std::int32_t maximumAtReport = -1;
    // This snapshots the window while the report dialog is open; after it closes the trace is
    // emptied and progress is reset.
    window.duringReport = [&] {
        traceAtReport = window.trace;
        progressAtReport = window.progressPosition;
        maximumAtReport = window.progressMaximum;
    };
    Start(u"3000", u"5", u"99");
    // During an experiment the timer is set to 1 but stays off until the worker hands back
    // completion. Pause stays off and Stop on.
    EXPECT_EQ(window.timerInterval, 1);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_FALSE(window.pauseEnabled);
    EXPECT_TRUE(window.stopEnabled);
    CompleteAndTick();

    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].delivered, u"3000");
    // Re-requests are compared as the report would format them, from the plain loop's count.
    EXPECT_EQ(window.reports[0].rerequests, sim::MakeReport({0, plain.rerequests}).rerequests);
    EXPECT_EQ(control.Record().StepNo, plain.steps);
    EXPECT_EQ(traceAtReport, plain.trace);
    EXPECT_EQ(maximumAtReport, 3000);
    EXPECT_EQ(progressAtReport, 3000);
    EXPECT_TRUE(window.TraceEmpty());
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_FALSE(window.stopEnabled);
    EXPECT_FALSE(window.pauseEnabled);
}

TEST_F(ExperimentOnThreads, SameSecondSameCountsForSeveralParameters)
{
    const struct {
        const char16_t *n, *k, *p;
        std::int32_t N, K, P;
    } cases[] = {{u"500", u"50", u"199", 500, 50, 199},
                 {u"200", u"0", u"29", 200, 0, 29},
                 {u"300", u"-3", u"20", 300, -3, 20},
                 {u"100", u"-6", u"-1", 100, -6, -1},
                 {u"400", u"7", u"2147483647", 400, 7, 2147483647}};
    // One RunControl serves every case; each Start begins a fresh run, so only the last report is
    // checked.
    for (const auto& c : cases) {
        const reference::RunOutcome plain = PlainExperiment(c.N, c.K, c.P);
        Start(c.n, c.k, c.p);
        CompleteAndTick();
        ASSERT_FALSE(window.reports.empty());
        EXPECT_EQ(window.reports.back(), sim::MakeReport({plain.delivered, plain.rerequests}));
    }
}

TEST_F(ExperimentOnThreads, NonPositiveNReportsZeroAfterOneInterval)
{
    // N of 0 or -5 runs no step, and the tick still reports 0 and 0 with a progress maximum of 0.
    for (const char16_t* n : {u"0", u"-5"}) {
        Start(n, u"5", u"99");
        CompleteAndTick();
        ASSERT_FALSE(window.reports.empty());
        EXPECT_EQ(window.reports.back(), sim::MakeReport({0, 0}));
        EXPECT_EQ(window.progressMaximum, 0);
        EXPECT_EQ(control.Record().StepNo, 0);
    }
}

TEST_F(ExperimentOnThreads, StopRightAfterStartReportsOnceWithTheCountsItRead)
{
    // N is far larger than could finish in the test, so the report can only come from Stop.
    Start(u"2000000000", u"5", u"99");
    control.StopAction();
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_TRUE(window.TraceEmpty());

    // Whatever the worker still posts changes nothing: no second report, no tick, no trace.
    control.Shutdown();
    window.PumpPending();
    EXPECT_EQ(window.reports.size(), 1u);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_TRUE(window.TraceEmpty());
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_GE(control.Record().StepNo, 1); // the block begun was finished
    // The report made from the record's counts differs from an empty report.
    EXPECT_NE(sim::MakeReport({control.Record().Nrec, control.Record().Nrep}), sim::ReportTexts{});
}

TEST_F(ExperimentOnThreads, StopDuringTheRunEndsTheWorkerBetweenBlocks)
{
    // p = -1 makes every draw 0, and experiment mode corrupts 0 at p = -1. Every block is
    // therefore re-requested and Nrec never grows.
    Start(u"2000000000", u"50", u"-1"); // never completes
    // Pumps until receiver cell 12 has text, so the worker has shown some blocks before Stop.
    ASSERT_TRUE(window.PumpUntil([&] { return !window.Cell(Station::Receiver, 12).empty(); }));
    control.StopAction();
    ASSERT_EQ(window.reports.size(), 1u);
    const std::int64_t reported = std::stoll(sim::ToUtf8(window.reports[0].rerequests));
    EXPECT_GT(reported, 0);
    // The worker obeys at the end of its block and clears the request.
    EXPECT_TRUE(WaitFor([&] { return !control.Record().StopRequest; }));
    control.Shutdown();
    // The worker may finish more blocks after the report, and it counts each as a re-request.
    EXPECT_GE(control.Record().Nrep, reported);
    EXPECT_EQ(control.Record().Nrep, control.Record().StepNo);
}

TEST_F(ExperimentOnThreads, CompletionThatCrossesAStopIsReportedOnce)
{
    // k = -6 means no draws, so the single block is delivered at once.
    Start(u"1", u"-6", u"99"); // no draws: one block, delivered at once
    // Wait until the worker has posted its display news and its completion.
    ASSERT_TRUE(WaitFor([&] { return window.posts >= 2; }));
    // Exactly two posts, display news and completion, are queued before Stop; pumping them after
    // Stop must not add a report.
    ASSERT_EQ(window.posts, 2);
    control.StopAction();
    window.PumpPending();
    EXPECT_EQ(window.reports.size(), 1u);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_TRUE(window.TraceEmpty());
}

TEST_F(ExperimentOnThreads, StopInTheGapBeforeTheFinishingTickIsTheOnlyReport)
{
    Start(u"10", u"5", u"99");
    ASSERT_TRUE(window.PumpUntil([&] { return window.timerEnabled; }));
    control.StopAction();
    EXPECT_FALSE(window.timerEnabled);
    window.PumpPending();
    EXPECT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].delivered, u"10");
    EXPECT_TRUE(control.Record().StopRequest); // no worker was left to clear it
    Start(u"10", u"5", u"99");                 // ... and it stops no later run
    CompleteAndTick();
    EXPECT_EQ(window.reports.size(), 2u);
}

TEST_F(ExperimentOnThreads, RestartDuringAnExperimentAbandonsItWithoutAReport)
{
    // This first run can never complete, since p = -1 corrupts every block.
    Start(u"2000000000", u"5", u"-1");
    ASSERT_TRUE(window.PumpUntil([&] { return !window.Cell(Station::Sender, 1).empty(); }));
    const reference::RunOutcome plain = PlainExperiment(50, 3, 999);
    Start(u"50", u"3", u"999");
    CompleteAndTick();
    ASSERT_EQ(window.reports.size(), 1u);
    // With the clock fixed, the second run matches the plain loop from the same second. The
    // abandoned run adds no report.
    EXPECT_EQ(window.reports[0], sim::MakeReport({plain.delivered, plain.rerequests}));
}

TEST_F(ExperimentOnThreads, RestartAsADemonstrationStopsTheWorkerFirst)
{
    // The running experiment is then restarted as a demonstration with n = 3 and p = 99999.
    Start(u"2000000000", u"5", u"-1");
    window.demo = true;
    window.n = u"3";
    window.p = u"99999";
    control.Start();
    // The worker has already ended when Start returns, and demonstration ticks are on.
    EXPECT_FALSE(control.WorkerRunning());
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_TRUE(window.pauseEnabled);
    window.PumpPending(); // late news of the abandoned experiment is dropped
    // At p = 99999 no 15-bit draw corrupts, so three exchanges and a finishing tick give one
    // report: 3 delivered, 0 re-requested.
    for (int i = 0; i < 4; ++i)
        control.Tick();
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0], sim::MakeReport({3, 0}));
}

TEST_F(ExperimentOnThreads, ExperimentStartDuringADemonstrationSwitchesTheTicksOff)
{
    window.demo = true;
    Start(u"100", u"5", u"99");
    // One demonstration tick, then an experiment Start must switch the timer and Pause off.
    control.Tick();
    window.demo = false;
    Start(u"100", u"5", u"99");
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_FALSE(window.pauseEnabled);
    CompleteAndTick();
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(ExperimentOnThreads, FailedStartLeavesTheRunningExperimentAlone)
{
    Start(u"2000000000", u"5", u"-1");
    window.n = u"abc";
    // Input is checked before the running experiment is touched, so it keeps its N and keeps
    // counting.
    EXPECT_THROW(control.Start(), sim::Exception);
    EXPECT_TRUE(control.WorkerRunning());
    EXPECT_EQ(control.Record().N, 2000000000);
    ASSERT_TRUE(window.PumpUntil([&] { return control.Record().Nrep > 10; }));
    control.StopAction();
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(ExperimentOnThreads, ManyRapidStartsAndStops)
{
    // Each cycle must report exactly once. Any late posts from a stopped worker are pumped before
    // the next Start.
    for (int i = 0; i < 1000; ++i) {
        Start(u"2000000000", u"5", u"99");
        control.StopAction();
        window.PumpPending();
    }
    EXPECT_EQ(window.reports.size(), 1000u);
    control.Shutdown();
    window.PumpPending();
    EXPECT_EQ(window.reports.size(), 1000u);
    EXPECT_TRUE(window.TraceEmpty());
}

TEST_F(ExperimentOnThreads, SliderDuringAnExperimentOnlyMovesTheFinishingTick)
{
    Start(u"1000", u"5", u"99");
    // The slider changes only the timer interval; the timer stays off until the worker completes.
    control.SliderMoved(1000);
    EXPECT_EQ(window.timerInterval, 1000);
    EXPECT_FALSE(window.timerEnabled);
    CompleteAndTick();
    EXPECT_EQ(window.reports.size(), 1u);
}

} // namespace
