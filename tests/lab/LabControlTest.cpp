// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's run control through a fake face, and the desktop's full run on a thread.

#include "lab/core/LabControl.h"
#include "lab/core/FullRunThread.h"

#include "sim/method/RunPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::optional<lab::Message> message;
    std::u16string error;
    int changes = 0;
    int journalChanges = 0;

    lab::Inputs ReadInputs() const override { return inputs; }
    void ShowInputs(const lab::Inputs& shown) override
    {
        inputs = shown;
        inputs.faults = {}; // the control keeps them
    }
    void SetTicking(bool on, int milliseconds) override
    {
        ticking = on;
        interval = milliseconds;
    }
    void ShowState(lab::RunState state) override { states.push_back(state); }
    void ShowSeed(std::int64_t shown) override { seed = shown; }
    void ShowInputError(const lab::InputError& shown) override { inputError = shown; }
    void ShowMessage(const lab::Message& shown) override { message = shown; }
    void ShowError(std::u16string_view shown) override { error = shown; }
    void RunChanged() override { ++changes; }
    void JournalChanged() override { ++journalChanges; }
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
    void RunToTheEnd()
    {
        finished = lab::RunFull(*launched, nullptr, {}, {.threads = 1});
        callbacks.ended(finished);
    }
    const lab::Snapshot& Finished() const { return finished; }

private:
    lab::Snapshot finished;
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
    control.Step();                                                   // the stopped run stays until the inputs change
    EXPECT_EQ(control.CurrentFigures().counts.sent, 3);
    EXPECT_EQ(control.State(), lab::RunState::Stopped);
    face.inputs.k = u"6";
    control.InputsChanged();
    control.Step(); // a new run, of the inputs now
    EXPECT_EQ(control.CurrentFigures().counts.sent, 1);
    EXPECT_EQ(control.Shown()->run.k, 6);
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

// The runner's rule, in the lab's words: a run that can never end, and one that would take
// hours (k = 100000 at p = 999 is a typo away from k = 100), leave the run shown as it was.
TEST_F(LabControlTest, AFullRunTheRunnerWouldRefuseIsRefused)
{
    struct Case {
        const char16_t* k;
        const char16_t* p;
        const char16_t* blocks;
        const char* key;
    };
    for (const Case c : {Case{u"4", u"7", u"5", "error.never"}, Case{u"100000", u"999", u"5", "error.hopeless.intact"},
                         Case{u"200", u"99", u"1000", "error.hopeless"}}) {
        lab::LabControl control(face, host);
        control.Step();
        face.inputs.k = c.k;
        face.inputs.p = c.p;
        face.inputs.blocks = c.blocks;
        face.message.reset();
        control.Full();
        ASSERT_TRUE(face.message);
        EXPECT_STREQ(face.message->key, c.key);
        EXPECT_FALSE(host.launched);
        EXPECT_EQ(control.State(), lab::RunState::Paused);
        EXPECT_EQ(control.CurrentFigures().counts.sent, 1);
        const auto read = std::get<lab::Setup>(lab::ReadSetup(face.inputs, 0)).run;
        EXPECT_TRUE(
            sim::WhyNotRun(read.mode, read.k, read.p, static_cast<std::int32_t>(read.blocks), read.method, read.delay));
        if (std::string_view(c.key) == "error.hopeless") {
            ASSERT_EQ(face.message->arguments.size(), 2u); // the transmissions and the hours
            // P = (1 - q)^206 with q a hair below 0.09, N / P = 2.7·10^11, and go-back with h = 1
            // drops about as many again: 5.5·10^11 transmissions.
            EXPECT_EQ(face.message->arguments[0].substr(0, 3), u"5,4");
            EXPECT_EQ(face.message->arguments[0].substr(4), u"·10^11");
        } else if (std::string_view(c.key) == "error.hopeless.intact") {
            // L = 100006, q a hair below 0.009: log10 P = 100006·log10(0.991) = -392.7.
            EXPECT_EQ(face.message->arguments, std::vector<std::u16string>{u"-393"});
        }
    }
}

// A run that never ends, paced: its figures and the preview say infinity or nothing, never "nan".
TEST_F(LabControlTest, NoFigureIsEverNan)
{
    face.inputs.p = u"7";
    lab::LabControl control(face, host);
    control.Start();
    for (int i = 0; i < 20; ++i)
        control.Tick();
    EXPECT_EQ(control.CurrentFigures().counts.delivered, 0);
    for (const auto& panel : {control.RunPanel(), control.PreviewPanel()}) {
        for (const lab::FigureLine& line : panel) {
            EXPECT_EQ(line.value.find(u"nan"), std::u16string::npos) << line.id;
            EXPECT_EQ(line.value.find(u"inf"), std::u16string::npos) << line.id;
        }
    }
}

lab::FigureLine LineOf(const std::vector<lab::FigureLine>& lines, std::string_view id)
{
    const auto found =
        std::find_if(lines.begin(), lines.end(), [id](const lab::FigureLine& line) { return line.id == id; });
    return found == lines.end() ? lab::FigureLine{} : *found;
}

// A block that never arrives is expected to take re-requests without end, which the preview says;
// a figure that the theory has no closed form for shows no value.
TEST_F(LabControlTest, ThePreviewTellsAnEndlessExpectationFromOneNotDerived)
{
    face.inputs.p = u"7"; // every draw corrupts
    lab::LabControl control(face, host);
    EXPECT_EQ(LineOf(control.PreviewPanel(), "previewRerequests").value, u"∞ ± ∞");
    face.inputs.p = u"99";
    face.inputs.answerP = u"99"; // go-back with lost answers
    face.inputs.timer = u"100";
    control.InputsChanged();
    EXPECT_EQ(LineOf(control.PreviewPanel(), "previewRerequests").value, lab::kNoValue);
    EXPECT_EQ(LineOf(control.PreviewPanel(), "previewThroughput").value.substr(0, 2), u"≈ ");
}

// After a run the inputs may change: the run's panel keeps the run's own parameters and is marked
// as the last run's, the preview follows the inputs, and a finished run stays until Start or a
// changed input begins another.
TEST_F(LabControlTest, FiguresBelongToTheirRun)
{
    lab::LabControl control(face, host);
    EXPECT_EQ(LineOf(control.PreviewPanel(), "previewLag").value, u"2"); // R = 20, L = 10
    EXPECT_EQ(LineOf(control.RunPanel(), "runDelay").value, lab::kNoValue);
    control.Full();
    host.RunToTheEnd();
    ASSERT_EQ(control.State(), lab::RunState::Completed);
    EXPECT_FALSE(control.ShownIsStale());
    EXPECT_FALSE(control.CurrentControls().step);
    control.Step();
    EXPECT_EQ(control.State(), lab::RunState::Completed);

    face.inputs.delay = u"200";
    control.InputsChanged();
    EXPECT_TRUE(control.ShownIsStale());
    EXPECT_TRUE(control.CurrentControls().step);
    EXPECT_EQ(LineOf(control.RunPanel(), "runDelay").value, u"20");
    EXPECT_EQ(LineOf(control.PreviewPanel(), "previewLag").value, u"20");
    face.inputs.delay = u"20";
    control.InputsChanged();
    EXPECT_FALSE(control.ShownIsStale()); // the inputs set up the shown run again
}

TEST_F(LabControlTest, TheInputsAreReadOnlyWhileARunGoes)
{
    lab::LabControl control(face, host);
    EXPECT_TRUE(control.CurrentControls().inputs);
    control.Start();
    EXPECT_FALSE(control.CurrentControls().inputs);
    control.PauseOrResume();
    EXPECT_FALSE(control.CurrentControls().inputs);
    control.Stop();
    EXPECT_TRUE(control.CurrentControls().inputs);
    control.Full();
    EXPECT_FALSE(control.CurrentControls().inputs);
    host.RunToTheEnd();
    EXPECT_TRUE(control.CurrentControls().inputs);
}

TEST_F(LabControlTest, EveryFinishedOrStoppedRunIsARowOfTheJournal)
{
    lab::LabControl control(face, host);
    control.Full();
    host.RunToTheEnd();
    control.Step(); // nothing: the finished run stays
    face.inputs.seed = u"4";
    control.InputsChanged();
    control.Step();
    control.Stop();
    const lab::Journal& journal = control.CurrentJournal();
    ASSERT_EQ(journal.Rows().size(), 2u);
    EXPECT_TRUE(journal.Rows()[0].completed);
    EXPECT_EQ(journal.Rows()[0].counts, host.Finished().tally.counts);
    EXPECT_EQ(journal.Rows()[0].run.seed, 3);
    EXPECT_FALSE(journal.Rows()[1].completed);
    EXPECT_EQ(journal.Rows()[1].counts.sent, 1);
    EXPECT_EQ(journal.Rows()[1].run.seed, 4);
    EXPECT_EQ(face.journalChanges, 2);

    const std::string kept = journal.Csv();
    control.ClearJournal();
    EXPECT_TRUE(control.CurrentJournal().Rows().empty());
    control.RestoreJournal(kept);
    EXPECT_EQ(control.CurrentJournal().Csv(), kept);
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

// Steps a paced run until it ends.
void StepToTheEnd(lab::LabControl& control)
{
    for (int i = 0; i == 0 || (i < 100000 && control.State() == lab::RunState::Paused); ++i)
        control.Step();
}

// Faults chosen while stepping act on what comes next, stay with the run in its journal row and
// its scenario, and a scenario loaded elsewhere makes the same run again.
TEST_F(LabControlTest, ChosenFaultsStayWithTheRunAndItsScenario)
{
    face.inputs.timer = u"100";
    face.inputs.modulo = u"8";
    lab::LabControl control(face, host);
    EXPECT_FALSE(control.CurrentControls().corruptNext); // nothing stepped yet
    control.Step();
    control.Step();
    ASSERT_TRUE(control.CurrentControls().corruptNext);
    ASSERT_TRUE(control.CurrentControls().loseNext);
    control.CorruptNext();
    control.Step();
    EXPECT_FALSE(control.Recent().Newest().transmission.intact);
    // The next answer is the one B sends next, which a transmission B drops does not bring.
    std::int64_t answers = 0;
    for (std::size_t i = 0; i < control.Recent().Size(); ++i)
        answers += control.Recent()[i].transmission.answer != sim::Answer::None;
    control.LoseNext();
    do
        control.Step();
    while (control.Recent().Newest().transmission.answer == sim::Answer::None);
    EXPECT_TRUE(control.Recent().Newest().transmission.answerLost);
    EXPECT_EQ(control.ChosenFaults().corrupt, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(control.ChosenFaults().lose, (std::vector<std::int64_t>{answers}));
    StepToTheEnd(control);
    ASSERT_EQ(control.State(), lab::RunState::Completed);
    const sim::MethodCounts counts = control.CurrentFigures().counts;
    EXPECT_EQ(control.CurrentJournal().Rows().back().run.mechanics.lose, (std::vector<std::int64_t>{answers}));
    const std::optional<std::string> scenario = control.ScenarioText();
    ASSERT_TRUE(scenario);

    FakeFace other;
    HeldHost otherHost;
    lab::LabControl loaded(other, otherHost);
    loaded.LoadScenario(*scenario);
    EXPECT_FALSE(other.message);
    EXPECT_EQ(other.inputs.timer, u"100");
    EXPECT_EQ(other.inputs.seed, u"3");
    EXPECT_EQ(loaded.ChosenFaults().corrupt, control.ChosenFaults().corrupt);
    StepToTheEnd(loaded);
    EXPECT_EQ(loaded.CurrentFigures().counts, counts);
    EXPECT_EQ(loaded.Shown()->run, control.Shown()->run);

    // Cleared, they leave the run shown as the last run's.
    EXPECT_TRUE(control.CurrentControls().clearFaults);
    control.ClearFaults();
    EXPECT_TRUE(control.ChosenFaults().Empty());
    EXPECT_TRUE(control.ShownIsStale());
}

TEST_F(LabControlTest, NoAnswerCanBeLostWithoutATimer)
{
    lab::LabControl control(face, host);
    control.Step();
    EXPECT_TRUE(control.CurrentControls().corruptNext);
    EXPECT_FALSE(control.CurrentControls().loseNext);
    control.LoseNext();
    EXPECT_TRUE(control.ChosenFaults().lose.empty());
}

TEST_F(LabControlTest, AFileThatIsNoScenarioIsShownAndChangesNothing)
{
    lab::LabControl control(face, host);
    const lab::Inputs before = face.inputs;
    control.LoadScenario("{\"format\": \"rosoj-scenario\", \"version\": 9}");
    ASSERT_TRUE(face.message);
    EXPECT_STREQ(face.message->key, "error.scenario.version");
    EXPECT_EQ(face.inputs, before);
    // A value that only a field refuses is shown at that field.
    control.LoadScenario(R"({"format": "rosoj-scenario", "method": "wait", "mode": "demo", "k": -5,
                             "blocks": 3, "p": 99, "delay": 10, "seed": 1})");
    ASSERT_TRUE(face.inputError);
    EXPECT_EQ(face.inputError->field, lab::Field::K);
}

// Side by side, one Step is a slot of line time for all three, each lane has its own figures,
// and each run that ends is a row of the journal.
TEST_F(LabControlTest, TheThreeMethodsSideBySideStepTogether)
{
    lab::LabControl control(face, host);
    control.SetSideBySide(true);
    EXPECT_FALSE(control.CurrentControls().full);
    control.Step();
    ASSERT_NE(control.Lanes(), nullptr);
    const std::int64_t slot = control.Shown()->Timing().length;
    EXPECT_EQ(control.Lanes()->Clock(), slot);
    for (std::size_t lane = 0; lane < lab::kLanes; ++lane)
        EXPECT_EQ(control.Lanes()->Lane(lane).Counts().sent, 1) << lane; // each sent its first block
    EXPECT_FALSE(control.LanePanel(2).empty());
    const std::size_t rows = control.CurrentJournal().Rows().size();
    StepToTheEnd(control);
    EXPECT_EQ(control.State(), lab::RunState::Completed);
    ASSERT_EQ(control.CurrentJournal().Rows().size(), rows + lab::kLanes);
    for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
        const lab::JournalRow& row = control.CurrentJournal().Rows()[rows + lane];
        EXPECT_EQ(row.run.method, sim::kMethods[lane]);
        EXPECT_EQ(row.counts, control.Lanes()->Lane(lane).Counts());
        EXPECT_TRUE(row.completed);
    }
    // Waiting costs the most line time on the same seed.
    EXPECT_GT(control.Lanes()->Lane(0).Counts().time, control.Lanes()->Lane(2).Counts().time);
    control.SetSideBySide(false);
    control.Step();
    EXPECT_EQ(control.Lanes(), nullptr);
}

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
    while (queue.RunOne()) {}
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
