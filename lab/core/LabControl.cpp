// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/LabControl.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/method/RunPolicy.h"

#include <algorithm>
#include <cmath>

namespace lab {
namespace {

// The chart needs only the rule, p and R of the inputs; k and N may still be wrong.
std::optional<ChartSetting> SettingOf(const Inputs& inputs)
{
    const std::optional<std::int64_t> delay = ReadDelay(inputs.delay);
    if (!delay)
        return std::nullopt;
    try {
        return ChartSetting{inputs.mode, sim::ConvertInput(sim::Input::ErrorParameter, WithoutBlanks(inputs.p)),
                            *delay};
    } catch (const sim::Exception&) {
        return std::nullopt;
    }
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
    InputsChanged();
}

LabControl::~LabControl()
{
    if (state_ == RunState::Full)
        host_.Stop();
}

void LabControl::InputsChanged()
{
    const Inputs inputs = view_.ReadInputs();
    if (const auto setting = SettingOf(inputs))
        chart_.Follow(*setting);
    const auto read = ReadSetup(inputs, 0);
    preview_ = std::holds_alternative<Setup>(read) ? std::optional(std::get<Setup>(read)) : std::nullopt;
    const bool stale = shown_ && !SetsUp(inputs, *shown_);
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
    controls.step = !full && !(Finished(state_) && !stale_);
    controls.stop = going || full;
    controls.full = !full;
    // The log is made again from the seed up to the transmissions shown, so it waits for a full
    // run to end, when its count is known.
    controls.exportLog = shown_.has_value() && !full;
    controls.inputs = !going && !full;
    return controls;
}

std::optional<Setup> LabControl::Begin()
{
    const auto read = ReadSetup(view_.ReadInputs(), sim::ClockSeconds());
    if (const auto* error = std::get_if<InputError>(&read)) {
        view_.ShowInputError(*error);
        return std::nullopt;
    }
    if (state_ == RunState::Full)
        host_.Stop();
    const Setup& setup = std::get<Setup>(read);
    shown_ = setup;
    stale_ = false;
    figures_ = std::make_unique<RunFigures>(setup);
    session_.reset();
    recent_.Clear();
    tally_ = {};
    view_.ShowSeed(setup.run.seed);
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
    session_ = std::make_unique<Session>(*setup);
    SetState(RunState::Running);
    view_.SetTicking(true, pace_);
    view_.RunChanged();
}

void LabControl::Tick()
{
    if (state_ != RunState::Running || !session_)
        return;
    session_->Step();
    Show(session_->CurrentTally());
    if (session_->Done())
        Finish(RunState::Completed);
}

void LabControl::Step()
{
    if (!CurrentControls().step)
        return;
    if (state_ == RunState::Idle || Finished(state_) || !session_) {
        const auto setup = Begin();
        if (!setup)
            return;
        session_ = std::make_unique<Session>(*setup);
    }
    if (state_ != RunState::Paused) {
        view_.SetTicking(false, pace_);
        SetState(RunState::Paused);
    }
    session_->Step();
    Show(session_->CurrentTally());
    if (session_->Done())
        Finish(RunState::Completed);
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
        Ended(host_.Stop(), RunState::Stopped);
        return;
    }
    if (state_ == RunState::Running || state_ == RunState::Paused)
        Finish(RunState::Stopped);
}

void LabControl::Full()
{
    const auto read = ReadSetup(view_.ReadInputs(), sim::ClockSeconds());
    if (const auto* error = std::get_if<InputError>(&read)) {
        view_.ShowInputError(*error);
        return;
    }
    const sim::MethodRunParameters& run = std::get<Setup>(read).run;
    if (const auto refusal =
            sim::RefusalOf(run.mode, run.k, run.p, static_cast<std::int32_t>(run.blocks), run.method, run.delay)) {
        view_.ShowMessage(RefusalMessage(*refusal, language_));
        return;
    }
    const auto setup = Begin();
    if (!setup)
        return;
    view_.SetTicking(false, pace_);
    SetState(RunState::Full);
    view_.RunChanged();
    try {
        host_.Launch(*setup,
                     {[this](const Tally& tally) { Show(tally); },
                      [this](const Snapshot& snapshot) {
                          Ended(snapshot, snapshot.completed ? RunState::Completed : RunState::Stopped);
                      },
                      [this](const std::u16string& message) {
                          state_ = RunState::Stopped;
                          view_.SetTicking(false, pace_);
                          view_.ShowState(state_);
                          view_.RunChanged();
                          view_.ShowError(message);
                      }});
    } catch (...) {
        SetState(RunState::Stopped);
        view_.RunChanged();
        view_.ShowError(sim::MessageOf(std::current_exception()));
    }
}

void LabControl::SetPace(int milliseconds)
{
    pace_ = std::clamp(milliseconds, 1, 1000);
    if (state_ == RunState::Running)
        view_.SetTicking(true, pace_);
}

void LabControl::ClearJournal()
{
    journal_.Clear();
    view_.JournalChanged();
}

void LabControl::RestoreJournal(std::string_view csv)
{
    Journal kept = Journal::FromCsv(csv);
    for (const JournalRow& row : journal_.Rows())
        kept.Add(row);
    journal_ = std::move(kept);
    view_.JournalChanged();
}

Figures LabControl::CurrentFigures() const
{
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
    recent_.Clear();
    for (const Mark& mark : snapshot.recent)
        recent_.Add(mark);
    tally_ = snapshot.tally;
    Finish(state);
}

void LabControl::Finish(RunState state)
{
    view_.SetTicking(false, pace_);
    if (shown_) {
        const Setup& setup = *shown_;
        const Figures figures = CurrentFigures();
        if (state == RunState::Completed)
            chart_.AddMeasured({setup.run.mode, setup.run.p, setup.run.delay}, setup.run.method, setup.run.k,
                               figures.throughput, setup.run.blocks);
        journal_.Add(JournalRowOf(setup, figures, state == RunState::Completed));
    }
    SetState(state);
    view_.RunChanged();
    view_.JournalChanged();
}

} // namespace lab
