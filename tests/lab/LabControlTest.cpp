// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's run control through a fake face, and the desktop's full run on a thread.

#include "lab/core/LabControl.h"
#include "lab/core/FullRunThread.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace {

class FakeFace final : public lab::LabView {
public:
    lab::Inputs inputs;
    bool ticking = false;
    int interval = 0;
    std::vector<lab::RunState> states;
    std::optional<std::int64_t> seed;
    std::optional<lab::InputError> inputError;
    std::u16string error;
    int changes = 0;

    lab::Inputs ReadInputs() const override { return inputs; }
    void SetTicking(bool on, int milliseconds) override
    {
        ticking = on;
        interval = milliseconds;
    }
    void ShowState(lab::RunState state) override { states.push_back(state); }
    void ShowSeed(std::int64_t shown) override { seed = shown; }
    void ShowInputError(const lab::InputError& shown) override { inputError = shown; }
    void ShowError(std::u16string_view message) override { error = message; }
    void RunChanged() override { ++changes; }
};

// Runs the full run only when the test says so.
class HeldHost final : public lab::FullRunHost {
public:
    std::optional<lab::Setup> launched;
    lab::FullRunCallbacks callbacks;
    int stops = 0;

    void Launch(const lab::Setup& setup, lab::FullRunCallbacks given) override
    {
        launched = setup;
        callbacks = std::move(given);
    }
    lab::Snapshot Stop() override
    {
        ++stops;
        return {};
    }
    void RunToTheEnd() { callbacks.ended(lab::RunFull(*launched, nullptr, {}, {.threads = 1})); }
};

struct LabControlTest : ::testing::Test {
    FakeFace face;
    HeldHost host;

    void SetUp() override
    {
        face.inputs.method = sim::Method::GoBack;
        face.inputs.k = u"4";
        face.inputs.blocks = u"5";
        face.inputs.delay = u"20";
        face.inputs.seed = u"3";
    }
};

TEST_F(LabControlTest, StartTicksToTheEndAndMarksTheMeasuredPoint)
{
    lab::LabControl control(face, host);
    control.Start();
    EXPECT_EQ(control.State(), lab::RunState::Running);
    EXPECT_TRUE(face.ticking);
    EXPECT_EQ(face.seed, 3);
    int ticks = 0;
    while (control.State() == lab::RunState::Running && ticks < 10000) {
        control.Tick();
        ++ticks;
    }
    EXPECT_EQ(control.State(), lab::RunState::Completed);
    EXPECT_FALSE(face.ticking);
    const lab::Figures figures = control.CurrentFigures();
    EXPECT_EQ(figures.counts.delivered, 5);
    EXPECT_EQ(figures.counts.sent, ticks);
    EXPECT_EQ(control.Recent().Size(), static_cast<std::size_t>(ticks));
    const auto& measured = control.CurrentChart().Series()[1].measured;
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].throughput, figures.throughput);
}

TEST_F(LabControlTest, StepPausesAndMakesOneTransmissionEachTime)
{
    lab::LabControl control(face, host);
    control.Step();
    EXPECT_EQ(control.State(), lab::RunState::Paused);
    EXPECT_FALSE(face.ticking);
    EXPECT_EQ(control.CurrentFigures().counts.sent, 1);
    control.Step();
    EXPECT_EQ(control.CurrentFigures().counts.sent, 2);
    control.PauseOrResume();
    EXPECT_EQ(control.State(), lab::RunState::Running);
    EXPECT_TRUE(face.ticking);
    control.Step(); // while running: pauses, then steps
    EXPECT_EQ(control.State(), lab::RunState::Paused);
    EXPECT_EQ(control.CurrentFigures().counts.sent, 3);
    control.Stop();
    EXPECT_EQ(control.State(), lab::RunState::Stopped);
    EXPECT_TRUE(control.CurrentChart().Series()[1].measured.empty()); // a stopped run is no point
    control.Step(); // a new run
    EXPECT_EQ(control.CurrentFigures().counts.sent, 1);
}

TEST_F(LabControlTest, BadInputIsShownAndChangesNothingElse)
{
    lab::LabControl control(face, host);
    control.Step();
    const auto before = control.CurrentFigures().counts;
    face.inputs.k = u"-3";
    for (void (lab::LabControl::*action)() : {&lab::LabControl::Start, &lab::LabControl::Full}) {
        face.inputError.reset();
        (control.*action)();
        ASSERT_TRUE(face.inputError);
        EXPECT_EQ(face.inputError->field, lab::Field::K);
        EXPECT_EQ(control.State(), lab::RunState::Paused);
        EXPECT_EQ(control.CurrentFigures().counts, before);
        EXPECT_FALSE(host.launched);
    }
}

TEST_F(LabControlTest, AFullRunShowsItsEndOrStopsAtOnce)
{
    lab::LabControl control(face, host);
    control.Full();
    ASSERT_TRUE(host.launched);
    EXPECT_EQ(control.State(), lab::RunState::Full);
    host.RunToTheEnd();
    EXPECT_EQ(control.State(), lab::RunState::Completed);
    EXPECT_EQ(control.CurrentFigures().counts.delivered, 5);
    EXPECT_EQ(control.Recent().Size(), static_cast<std::size_t>(control.CurrentFigures().counts.sent));

    control.Full();
    control.Stop();
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(control.State(), lab::RunState::Stopped);
}

TEST_F(LabControlTest, AFullRunThatCanNeverEndIsRefused)
{
    face.inputs.p = u"7";
    lab::LabControl control(face, host);
    control.Full();
    ASSERT_TRUE(face.inputError);
    EXPECT_STREQ(face.inputError->key, "error.never");
    EXPECT_FALSE(host.launched);
}

TEST_F(LabControlTest, TheChartFollowsTheInputsEvenWhileKIsWrong)
{
    lab::LabControl control(face, host);
    EXPECT_EQ(control.CurrentChart().Setting().delay, 20);
    face.inputs.k = u"x";
    face.inputs.delay = u"700";
    control.InputsChanged();
    EXPECT_EQ(control.CurrentChart().Setting().delay, 700);
    face.inputs.delay = u"-5";
    control.InputsChanged();
    EXPECT_EQ(control.CurrentChart().Setting().delay, 700);
}

// The UI thread's queue, drained by the test.
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    void Post(std::function<void()> task)
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    bool RunOne()
    {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex);
            if (tasks.empty())
                return false;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
        return true;
    }
};

TEST(LabFullRunThreadOnThreads, AStopAnswersAtOnceAndDropsWhatTheRunPostedBefore)
{
    Queue queue;
    FakeFace face;
    face.inputs.method = sim::Method::Selective;
    face.inputs.k = u"10";
    face.inputs.blocks = u"1000000000";
    face.inputs.p = u"99999";
    face.inputs.seed = u"8";
    lab::FullRunThread host([&queue](std::function<void()> task) { queue.Post(std::move(task)); });
    lab::LabControl control(face, host);
    control.Full();
    while (control.CurrentFigures().counts.sent == 0)
        queue.RunOne();
    control.Stop();
    EXPECT_EQ(control.State(), lab::RunState::Stopped);
    const sim::MethodCounts stopped = control.CurrentFigures().counts;
    EXPECT_GT(stopped.sent, 0);
    EXPECT_EQ(control.Recent().Newest().number + 1, stopped.sent);
    while (queue.RunOne()) {
    }
    EXPECT_EQ(control.CurrentFigures().counts, stopped);
    EXPECT_EQ(control.State(), lab::RunState::Stopped);
}

TEST(LabFullRunThreadOnThreads, ARunThatEndsPostsItsEnd)
{
    Queue queue;
    FakeFace face;
    face.inputs.blocks = u"20000";
    face.inputs.seed = u"8";
    lab::FullRunThread host([&queue](std::function<void()> task) { queue.Post(std::move(task)); });
    lab::LabControl control(face, host);
    control.Full();
    while (control.State() == lab::RunState::Full)
        queue.RunOne();
    EXPECT_EQ(control.State(), lab::RunState::Completed);
    EXPECT_EQ(control.CurrentFigures().counts.delivered, 20000);
}

} // namespace
