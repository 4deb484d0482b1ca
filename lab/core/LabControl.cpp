// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/LabControl.h"

#include "lab/core/Scenarios.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/method/RunPolicy.h"

#include <algorithm>
#include <cmath>

namespace lab {
namespace {

// The chart needs only the rule, p, R and the mechanics of the inputs; k and N may still be wrong.
std::optional<ChartSetting> SettingOf(const Inputs& inputs)
{
    // The chart's setting comes from the delay, the mechanics and p. An error in any of them gives
    // no setting, and the chart keeps its last one.
    const std::optional<std::int64_t> delay = ReadDelay(inputs.delay);
    const auto mechanics = ReadMechanics(inputs);
    if (!delay || !std::holds_alternative<sim::Mechanics>(mechanics))
        return std::nullopt;
    ChartSetting setting{inputs.mode, 0, *delay, std::get<sim::Mechanics>(mechanics)};
    // Chosen faults are cleared, so a chart point stands for the line's own errors, not a
    // lesson's.
    setting.mechanics.corrupt.clear();
    setting.mechanics.lose.clear();
    try {
        // The conversion throws sim::Exception on a bad p. The catch turns that into no setting.
        setting.p = sim::ConvertInput(sim::Input::ErrorParameter, WithoutBlanks(inputs.p));
    } catch (const sim::Exception&) {
        return std::nullopt;
    }
    return setting;
}

// How a run that did not deliver its N blocks ended, when no one stopped it.
std::optional<Message> EndMessage(sim::RunEnd end)
{
    // Only a stuck run and a run that hit the time limit get a message. A completed or stopped run
    // needs none.
    switch (end) {
    case sim::RunEnd::Stuck:
        return Message{"run.stuck", {}};
    case sim::RunEnd::TimeLimit:
        return Message{"run.time.limit", {}};
    case sim::RunEnd::StepLimit: // the lab sets no step limit
    case sim::RunEnd::Completed:
    case sim::RunEnd::Stopped:
        break;
    }
    return std::nullopt;
}

// The runner's refusal in the lab's words.
Message RefusalMessage(const sim::Refusal& refusal, Language language)
{
    switch (refusal.why) {
    case sim::Refusal::Why::NeverDelivers:
        return {"error.never", {}};
    case sim::Refusal::Why::TimeOverflow:
        return {"error.overflow", {Significant(refusal.transmissions, 3, language)}};
    case sim::Refusal::Why::AnswersNeverArrive:
        return {"error.answers.never", {}};
    case sim::Refusal::Why::CanStick:
        return {"error.stick", {}};
    case sim::Refusal::Why::NotKnown:
        return {"error.unknown", {}};
    case sim::Refusal::Why::TooManyTransmissions:
    case sim::Refusal::Why::TooLong:
        break;
    }
    // Where a block hardly ever arrives, its chance says more than numbers of transmissions past
    // any reading.
    if (!std::isfinite(refusal.seconds) || refusal.seconds > 1e9)
        return {"error.hopeless.intact", {Whole(std::lround(refusal.log10Intact))}};
    // Transmissions are shown in three significant digits, and the time in hours in two: 7200
    // seconds shows as 2.
    return {"error.hopeless",
            {Significant(refusal.transmissions, 3, language), Significant(refusal.seconds / 3600, 2, language)}};
}

bool Finished(RunState state) noexcept
{
    return state == RunState::Completed || state == RunState::Stopped;
}

} // namespace

LabControl::LabControl(LabView& view, FullRunHost& host) : view_(view), host_(host)
{
    // The first call reads the view's inputs, so the chart and the preview follow them from the
    // start.
    InputsChanged();
}

LabControl::~LabControl()
{
    // A full run still going is stopped, because its callbacks hold this control.
    if (state_ == RunState::Full)
        host_.Stop();
}

Inputs LabControl::CurrentInputs() const
{
    Inputs inputs = view_.ReadInputs();
    // Faults chosen during a run live here, not in the view's fields, and are added to every
    // reading of the inputs.
    inputs.faults = faults_;
    return inputs;
}

bool LabControl::InputsSetUpShown(const Inputs& inputs) const
{
    // A single run is compared by SetsUp. Lanes match only when side-by-side is still on, a seed
    // is given, and each lane's run equals the lane shown.
    if (!lanes_)
        return SetsUp(inputs, *shown_);
    if (!sideBySide_ || WithoutBlanks(inputs.seed).empty())
        return false;
    const auto read = ReadLanes(inputs, 0);
    const auto* setups = std::get_if<std::array<Setup, kLanes>>(&read);
    if (!setups)
        return false;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        if (!((*setups)[lane].run == lanes_->Lane(lane).Parameters().run))
            return false;
    return true;
}

void LabControl::InputsChanged()
{
    const Inputs inputs = CurrentInputs();
    if (const auto setting = SettingOf(inputs))
        chart_.Follow(*setting);
    const auto read = ReadSetup(inputs, 0);
    preview_ = std::holds_alternative<Setup>(read) ? std::optional(std::get<Setup>(read)) : std::nullopt;
    // Inputs are stale when a run is shown that they would not set up again. ShowState is called
    // only when staleness flips, because Step's availability depends on it.
    const bool stale = shown_ && !InputsSetUpShown(inputs);
    if (stale != stale_) {
        stale_ = stale;
        view_.ShowState(state_); // Step's claim on the finished run goes with it
    }
    view_.RunChanged();
}

void LabControl::SetLanguage(Language language)
{
    language_ = language;
    view_.RunChanged();
}

Controls LabControl::CurrentControls() const
{
    const bool full = state_ == RunState::Full;
    const bool going = state_ == RunState::Running || state_ == RunState::Paused;
    Controls controls;
    controls.start = !full;
    controls.pause = going;
    // Step is refused only over a finished run whose inputs still set it up. Once the inputs
    // change, Step begins a new run.
    controls.step = !full && !(Finished(state_) && !stale_);
    controls.stop = going || full;
    controls.full = !full && !sideBySide_;
    // The log is made again from the seed up to the transmissions shown, so it waits for a full
    // run to end, when its count is known.
    controls.exportLog = shown_.has_value() && !full && !lanes_;
    controls.inputs = !going && !full;
    // Faults are chosen for what comes next, so only between steps, where the student sees it.
    const bool stepping = state_ == RunState::Paused && session_ && !session_->Done();
    controls.corruptNext = stepping;
    // Losing a transmission needs a timer, since nothing else would make A send it again.
    controls.loseNext = stepping && session_->Parameters().run.mechanics.timer.has_value();
    controls.clearFaults = controls.inputs && !faults_.Empty();
    controls.saveScenario = shown_.has_value() && !full;
    return controls;
}

std::optional<Setup> LabControl::Begin()
{
    const Inputs inputs = CurrentInputs();
    // The clock is read once and passed to the reader, and is used when the inputs give no seed.
    const std::int64_t clock = sim::ClockSeconds();
    std::optional<std::array<Setup, kLanes>> lanes;
    Setup setup;
    if (sideBySide_) {
        const auto read = ReadLanes(inputs, clock);
        // On an input error, the error is shown and nothing about the current run changes.
        if (const auto* error = std::get_if<InputError>(&read)) {
            view_.ShowInputError(*error);
            return std::nullopt;
        }
        lanes = std::get<std::array<Setup, kLanes>>(read);
        setup = (*lanes)[0];
    } else {
        const auto read = ReadSetup(inputs, clock);
        if (const auto* error = std::get_if<InputError>(&read)) {
            view_.ShowInputError(*error);
            return std::nullopt;
        }
        setup = std::get<Setup>(read);
    }
    // A full run is stopped before its state is replaced; the snapshot it returns is not used.
    if (state_ == RunState::Full)
        host_.Stop();
    shown_ = setup;
    stale_ = false;
    figures_ = std::make_unique<RunFigures>(setup);
    // The session is dropped here; Start and Step make a new one only for a single run.
    session_.reset();
    lanes_.reset();
    laneFigures_.clear();
    if (lanes) {
        lanes_ = std::make_unique<SideBySide>(*lanes);
        for (const Setup& lane : *lanes)
            laneFigures_.emplace_back(lane);
    }
    recent_.Clear();
    tally_ = {};
    view_.ShowSeed(setup.run.seed);
    // InputsChanged runs after shown_ is set, so staleness is judged against the new run, and the
    // seed shown is the one drawn.
    InputsChanged();
    return setup;
}

void LabControl::SetState(RunState state)
{
    state_ = state;
    view_.ShowState(state_);
}

void LabControl::Start()
{
    const auto setup = Begin();
    if (!setup)
        return;
    if (!lanes_)
        session_ = std::make_unique<Session>(*setup);
    SetState(RunState::Running);
    view_.SetTicking(true, pace_);
    view_.RunChanged();
}

// One transmission of the paced run, or one slot of line time side by side.
void LabControl::Advance()
{
    // Side by side, the step and the end come from the lanes, and no session exists.
    if (lanes_) {
        lanes_->Step();
        view_.RunChanged();
        if (lanes_->Done())
            Finish(RunState::Completed);
        return;
    }
    session_->Step();
    Show(session_->CurrentTally());
    if (session_->Done()) {
        const bool completed = session_->Completed();
        Finish(completed ? RunState::Completed : RunState::Stopped);
        if (!completed)
            view_.ShowMessage(*EndMessage(session_->Stuck() ? sim::RunEnd::Stuck : sim::RunEnd::TimeLimit));
    }
}

void LabControl::Tick()
{
    // A tick that arrives after a pause, a stop or a full launch does nothing.
    if (state_ != RunState::Running || (!session_ && !lanes_))
        return;
    Advance();
}

void LabControl::Step()
{
    if (!CurrentControls().step)
        return;
    // With no run, a finished run or an empty session, Step begins a new run first. A finished run
    // comes here only when stale, by the check in CurrentControls.
    if (state_ == RunState::Idle || Finished(state_) || (!session_ && !lanes_)) {
        const auto setup = Begin();
        if (!setup)
            return;
        if (!lanes_)
            session_ = std::make_unique<Session>(*setup);
    }
    // Coming from Running or from a fresh start, the ticks stop and the run is paused, so each
    // Step advances exactly one transmission.
    if (state_ != RunState::Paused) {
        view_.SetTicking(false, pace_);
        SetState(RunState::Paused);
    }
    Advance();
}

void LabControl::PauseOrResume()
{
    if (state_ == RunState::Running) {
        view_.SetTicking(false, pace_);
        SetState(RunState::Paused);
    } else if (state_ == RunState::Paused) {
        view_.SetTicking(true, pace_);
        SetState(RunState::Running);
    }
}

void LabControl::Stop()
{
    if (state_ == RunState::Full) {
        // The host's snapshot is always taken as stopped, even if the run had just completed.
        Ended(host_.Stop(), RunState::Stopped);
        return;
    }
    if (state_ == RunState::Running || state_ == RunState::Paused)
        Finish(RunState::Stopped);
}

void LabControl::Full()
{
    if (sideBySide_)
        return;
    const auto read = ReadSetup(CurrentInputs(), sim::ClockSeconds());
    if (const auto* error = std::get_if<InputError>(&read)) {
        view_.ShowInputError(*error);
        return;
    }
    // The refusal is checked before Begin, so a refused run leaves the run shown and its state
    // untouched.
    if (const auto refusal = sim::RefusalOf(std::get<Setup>(read).run)) {
        view_.ShowMessage(RefusalMessage(*refusal, language_));
        return;
    }
    const auto setup = Begin();
    if (!setup)
        return;
    // Ticks stop because the host's thread advances the run, and Tick's guard ignores the Full
    // state.
    view_.SetTicking(false, pace_);
    SetState(RunState::Full);
    view_.RunChanged();
    try {
        host_.Launch(*setup,
                     {[this](const Tally& tally) { Show(tally); },
                      [this](const Snapshot& snapshot) {
                          Ended(snapshot, snapshot.Completed() ? RunState::Completed : RunState::Stopped);
                          if (const auto message = EndMessage(snapshot.end))
                              view_.ShowMessage(*message);
                      },
                      [this](const std::u16string& message) {
                          // On failure, the state is set directly rather than through Finish, so
                          // the run gets no journal row and no chart point.
                          state_ = RunState::Stopped;
                          view_.SetTicking(false, pace_);
                          view_.ShowState(state_);
                          view_.RunChanged();
                          view_.ShowError(message);
                      }});
    } catch (...) {
        // If Launch itself throws, the run ends as stopped and the error is shown.
        SetState(RunState::Stopped);
        view_.RunChanged();
        view_.ShowError(sim::MessageOf(std::current_exception()));
    }
}

void LabControl::SetPace(int milliseconds)
{
    // The pace is kept between 1 and 1000 ms: 0 becomes 1 and 5000 becomes 1000. The ticking is
    // restarted only while a paced run runs.
    pace_ = std::clamp(milliseconds, 1, 1000);
    if (state_ == RunState::Running)
        view_.SetTicking(true, pace_);
}

void LabControl::CorruptNext()
{
    if (!CurrentControls().corruptNext)
        return;
    session_->CorruptNext();
    // shown_ takes the session's parameters, which now include the fault. A saved scenario and the
    // journal row then carry it, and faults_ keeps it for the next reading of the inputs.
    shown_ = session_->Parameters();
    faults_.corrupt = shown_->run.mechanics.corrupt;
    view_.ShowState(state_);
    view_.RunChanged();
}

void LabControl::LoseNext()
{
    if (!CurrentControls().loseNext)
        return;
    session_->LoseNext();
    shown_ = session_->Parameters();
    // Same as CorruptNext, for the lose list.
    faults_.lose = shown_->run.mechanics.lose;
    view_.ShowState(state_);
    view_.RunChanged();
}

void LabControl::ClearFaults()
{
    if (!CurrentControls().clearFaults)
        return;
    faults_ = {};
    // InputsChanged runs because without the faults the inputs may no longer set up the run shown.
    InputsChanged();
    view_.ShowState(state_);
}

void LabControl::SetSideBySide(bool on)
{
    // The switch is refused while a run is going or a full run is on, and when it would not
    // change.
    if (!CurrentControls().inputs || on == sideBySide_)
        return;
    sideBySide_ = on;
    InputsChanged();
    view_.ShowState(state_);
}

std::optional<std::string> LabControl::ScenarioText() const
{
    if (!shown_)
        return std::nullopt;
    return lab::ScenarioText(*shown_);
}

void LabControl::LoadScenario(std::string_view text)
{
    if (!CurrentControls().inputs)
        return;
    const auto read = InputsOfScenario(text);
    // A scenario that cannot be read shows its message and leaves the inputs as they were.
    if (const auto* message = std::get_if<Message>(&read)) {
        view_.ShowMessage(*message);
        return;
    }
    const Inputs& inputs = std::get<Inputs>(read);
    // Faults come from the scenario, because they are not among the view's fields.
    faults_ = inputs.faults;
    view_.ShowInputs(inputs);
    InputsChanged();
    view_.ShowState(state_);
    // A value the lab's fields do not take is shown at its field at once.
    const auto setup = ReadSetup(CurrentInputs(), 0);
    if (const auto* error = std::get_if<InputError>(&setup))
        view_.ShowInputError(*error);
}

std::optional<StationsView> LabControl::CurrentStations() const
{
    if (!session_)
        return std::nullopt;
    return StationsOf(*session_);
}

std::vector<FigureLine> LabControl::LanePanel(std::size_t lane) const
{
    // With no lanes, or a lane past kLanes, the panel is made from no parameters and empty
    // figures.
    if (!lanes_ || lane >= kLanes)
        return RunLines(nullptr, {}, language_);
    const Session& session = lanes_->Lane(lane);
    return RunLines(&session.Parameters(), laneFigures_[lane].Of(session.CurrentTally()), language_);
}

void LabControl::ClearJournal()
{
    journal_.Clear();
    view_.JournalChanged();
}

void LabControl::RestoreJournal(std::string_view csv)
{
    // Rows read from the CSV come first, and the rows already in this session's journal follow
    // them.
    Journal kept = Journal::FromCsv(csv);
    for (const JournalRow& row : journal_.Rows())
        kept.Add(row);
    journal_ = std::move(kept);
    view_.JournalChanged();
}

Figures LabControl::CurrentFigures() const
{
    // Before any run there are no RunFigures, so empty figures are given.
    return figures_ ? figures_->Of(tally_) : Figures{};
}

std::vector<FigureLine> LabControl::RunPanel() const
{
    return RunLines(Shown(), CurrentFigures(), language_);
}

std::vector<FigureLine> LabControl::PreviewPanel() const
{
    return PreviewLines(preview_, language_);
}

void LabControl::Show(const Tally& tally)
{
    tally_ = tally;
    view_.RunChanged();
}

void LabControl::Ended(const Snapshot& snapshot, RunState state)
{
    // The history is replaced by the snapshot's marks, oldest first, so the diagram shows how the
    // full run ended.
    recent_.Clear();
    for (const Mark& mark : snapshot.recent)
        recent_.Add(mark);
    tally_ = snapshot.tally;
    Finish(state);
}

void LabControl::Finish(RunState state)
{
    view_.SetTicking(false, pace_);
    // Every finished run gets a journal row. Only a completed run with no chosen faults adds a
    // measured point to the chart.
    const auto record = [this](const Setup& setup, const Figures& figures, bool completed) {
        // A run with chosen faults measures the lesson, not the line.
        const sim::Mechanics& mechanics = setup.run.mechanics;
        if (completed && mechanics.corrupt.empty() && mechanics.lose.empty())
            chart_.AddMeasured({setup.run.mode, setup.run.p, setup.run.delay, mechanics}, setup.run.method,
                               setup.run.k, figures.throughput, setup.run.blocks);
        journal_.Add(JournalRowOf(setup, figures, completed));
    };
    if (lanes_) {
        // Each lane is recorded with its own completion, whatever state the control ends in.
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const Session& session = lanes_->Lane(lane);
            record(session.Parameters(), laneFigures_[lane].Of(session.CurrentTally()), session.Completed());
        }
    } else if (shown_) {
        // A single run counts as completed only when it ends in the Completed state.
        record(*shown_, CurrentFigures(), state == RunState::Completed);
    }
    SetState(state);
    view_.RunChanged();
    view_.JournalChanged();
}

} // namespace lab
