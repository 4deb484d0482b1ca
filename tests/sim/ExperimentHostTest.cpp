// SPDX-License-Identifier: GPL-3.0-or-later
// Run control with an experiment host of the test's own, as a host whose worker shares no
// memory with the UI (the web page's Web Worker) drives it: the test plays the worker, writing
// the counts and the display state in and calling the host's callbacks when it chooses.

#include "FakeWindow.h"

#include "sim/base/Exception.h"
#include "sim/run/ExperimentHost.h"
#include "sim/run/RunControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <system_error>

namespace {

class ScriptedHost final : public sim::ExperimentHost {
public:
    void Launch(sim::RunRecord& record, sim::DisplayBuffer& buffer, sim::ExperimentRun run,
                sim::ExperimentCallbacks callbacks) override
    {
        if (refuseThreads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++launches;
        record_ = &record;
        buffer_ = &buffer;
        run_ = std::move(run);
        callbacks_ = std::move(callbacks);
        running_ = true;
    }
    void Join() override
    {
        ++joins;
        running_ = false;
    }
    bool Running() const noexcept override { return running_; }

    // The worker's side: blocks delivered, a display state, the end.
    void Deliver(std::int32_t blocks, std::int64_t rerequests)
    {
        record_->AddCounts(blocks, rerequests);
        sim::DisplayState state;
        state.run = run_.id;
        state.progressMaximum = record_->N;
        state.progressPosition = run_.progressBase + record_->Nrec.load();
        if (buffer_->Publish(state))
            run_.notify();
    }
    void Complete() { callbacks_.completed(); }
    void Fail(const std::u16string& message) { callbacks_.failed(message); }
    bool StopRequested() const { return record_->StopRequest.load(); }

    int launches = 0;
    int joins = 0;
    bool refuseThreads = false; // as a thread the system cannot start

private:
    sim::RunRecord* record_ = nullptr;
    sim::DisplayBuffer* buffer_ = nullptr;
    sim::ExperimentRun run_;
    sim::ExperimentCallbacks callbacks_;
    bool running_ = false;
};

class ExperimentHostTest : public ::testing::Test {
protected:
    ExperimentHostTest()
    {
        window.demo = false;
        window.n = u"10";
    }
    FakeWindow window;
    ScriptedHost host;
    sim::RunControl control{window.Views(), host};
};

TEST_F(ExperimentHostTest, CompletionEnablesTheTimerAndTheTickReportsTheHostsCounts)
{
    control.Start();
    ASSERT_EQ(host.launches, 1);
    EXPECT_FALSE(host.StopRequested());
    host.Deliver(10, 7);
    host.Complete();
    window.PumpPending();
    EXPECT_EQ(window.progressMaximum, 10);
    EXPECT_EQ(window.progressPosition, 10);
    EXPECT_TRUE(window.timerEnabled);
    control.Tick();
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].delivered, u"10");
    EXPECT_EQ(window.reports[0].rerequests, u"7");
}

TEST_F(ExperimentHostTest, StopSetsTheRequestAndALateCompletionEnablesNothing)
{
    control.Start();
    host.Deliver(3, 1);
    control.StopAction();
    EXPECT_TRUE(host.StopRequested());
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].delivered, u"3");
    host.Deliver(7, 0);
    host.Complete();
    window.PumpPending();
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_TRUE(window.trace.Empty());
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(ExperimentHostTest, StartDuringAnExperimentJoinsTheWorkerBeforeTheNextLaunch)
{
    control.Start();
    control.Start();
    EXPECT_EQ(host.joins, 1);
    EXPECT_EQ(host.launches, 2);
    EXPECT_TRUE(control.WorkerRunning());
    window.n = u"x"; // a bad input leaves the running experiment alone
    EXPECT_THROW(control.Start(), sim::Exception);
    EXPECT_EQ(host.joins, 1);
    EXPECT_TRUE(control.WorkerRunning());
}

TEST_F(ExperimentHostTest, AFailureShowsItsMessageAndEndsTheRunWithOneReport)
{
    control.Start();
    host.Fail(u"Out of memory");
    window.PumpPending();
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], u"Out of memory");
    EXPECT_EQ(window.reports.size(), 1u);
    EXPECT_FALSE(window.stopEnabled);
}

// A worker that never started leaves nothing to stop: the error is the window's to show, and
// Stop stays off, as before Start.
TEST_F(ExperimentHostTest, AWorkerThatCannotStartLeavesNothingToStop)
{
    host.refuseThreads = true;
    EXPECT_THROW(control.Start(), std::system_error);
    EXPECT_FALSE(window.stopEnabled);
    EXPECT_FALSE(window.pauseEnabled);
    EXPECT_FALSE(window.timerEnabled);
    host.refuseThreads = false;
    control.Start();
    EXPECT_TRUE(window.stopEnabled);
    EXPECT_EQ(host.launches, 1);
}

} // namespace
