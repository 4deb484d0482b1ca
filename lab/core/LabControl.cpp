// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/LabControl.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/channel/Odds.h"

#include <algorithm>

namespace lab {
namespace {

// The chart needs only the rule, p and R of the inputs; k and N may still be wrong.
std::optional<ChartSetting> SettingOf(const Inputs& inputs)
{
    const std::optional<std::int64_t> delay = ReadDelay(inputs.delay);
    if (!delay)
        return std::nullopt;
    try {
        return ChartSetting{inputs.mode, sim::ConvertInput(sim::Input::ErrorParameter, inputs.p), *delay};
    } catch (const sim::Exception&) {
        return std::nullopt;
    }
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
    if (const auto setting = SettingOf(view_.ReadInputs()))
        chart_.Follow(*setting);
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
    figures_ = std::make_unique<RunFigures>(setup);
    session_.reset();
    recent_.Clear();
    counts_ = {};
    view_.ShowSeed(setup.run.seed);
    InputsChanged();
    return setup;
}

void LabControl::Start()
{
    const auto setup = Begin();
    if (!setup)
        return;
    session_ = std::make_unique<Session>(*setup);
    state_ = RunState::Running;
    view_.ShowState(state_);
    view_.SetTicking(true, pace_);
    view_.RunChanged();
}

void LabControl::Tick()
{
    if (state_ != RunState::Running || !session_)
        return;
    session_->Step();
    Show(session_->Counts());
    if (session_->Done())
        Finish(RunState::Completed);
}

void LabControl::Step()
{
    if (state_ == RunState::Full)
        return;
    if (!session_ || session_->Done() || state_ == RunState::Idle || state_ == RunState::Completed ||
        state_ == RunState::Stopped) {
        const auto setup = Begin();
        if (!setup)
            return;
        session_ = std::make_unique<Session>(*setup);
    }
    if (state_ != RunState::Paused) {
        state_ = RunState::Paused;
        view_.SetTicking(false, pace_);
        view_.ShowState(state_);
    }
    session_->Step();
    Show(session_->Counts());
    if (session_->Done())
        Finish(RunState::Completed);
}

void LabControl::PauseOrResume()
{
    if (state_ == RunState::Running) {
        state_ = RunState::Paused;
        view_.SetTicking(false, pace_);
    } else if (state_ == RunState::Paused) {
        state_ = RunState::Running;
        view_.SetTicking(true, pace_);
    } else {
        return;
    }
    view_.ShowState(state_);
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
    const auto setup = Begin();
    if (!setup)
        return;
    if (sim::NeverDelivers(setup->run.mode, setup->run.k, setup->run.p)) {
        view_.ShowInputError({Field::P, "error.never", {}, {}});
        return;
    }
    state_ = RunState::Full;
    view_.SetTicking(false, pace_);
    view_.ShowState(state_);
    view_.RunChanged();
    try {
        host_.Launch(*setup,
                     {[this](const sim::MethodCounts& counts) { Show(counts); },
                      [this](const Snapshot& snapshot) {
                          Ended(snapshot, snapshot.completed ? RunState::Completed : RunState::Stopped);
                      },
                      [this](const std::u16string& message) {
                          Finish(RunState::Stopped);
                          view_.ShowError(message);
                      }});
    } catch (...) {
        Finish(RunState::Stopped);
        view_.ShowError(sim::MessageOf(std::current_exception()));
    }
}

void LabControl::SetPace(int milliseconds)
{
    pace_ = std::clamp(milliseconds, 1, 1000);
    if (state_ == RunState::Running)
        view_.SetTicking(true, pace_);
}

Figures LabControl::CurrentFigures() const
{
    return figures_ ? figures_->Of(counts_) : Figures{};
}

void LabControl::Show(const sim::MethodCounts& counts)
{
    counts_ = counts;
    view_.RunChanged();
}

void LabControl::Ended(const Snapshot& snapshot, RunState state)
{
    recent_.Clear();
    for (const Mark& mark : snapshot.recent)
        recent_.Add(mark);
    counts_ = snapshot.counts;
    Finish(state);
}

void LabControl::Finish(RunState state)
{
    state_ = state;
    view_.SetTicking(false, pace_);
    if (state == RunState::Completed && shown_) {
        const Setup& setup = *shown_;
        chart_.AddMeasured({setup.run.mode, setup.run.p, setup.run.delay}, setup.run.method, setup.run.k,
                           CurrentFigures().throughput);
    }
    view_.ShowState(state_);
    view_.RunChanged();
}

} // namespace lab
