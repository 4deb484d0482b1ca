// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's run control, the same for the desktop program and the page: Start, Pause/Resume,
// Step, Stop, the pace, and the full run on a worker. A face implements LabView (its timer,
// what its controls enable, where it shows errors) and a FullRunHost, forwards its controls'
// actions here, and paints the figures, the diagram and the chart from the getters below.
//
//   Idle --Start--> Running <--Pause/Resume--> Paused      Step: one transmission, then Paused
//     |                |                          |
//     `--Full--> Full  `--N delivered-------------+--> Completed;  Stop: Stopped
//                  `--ended, or Stop at once--------> Completed / Stopped
//
// Start, Step from a finished run, and Full begin a new run from the inputs; bad input is
// shown and changes nothing else.
#include "lab/core/Chart.h"
#include "lab/core/Figures.h"
#include "lab/core/FullRun.h"
#include "lab/core/History.h"
#include "lab/core/Session.h"
#include "lab/core/Setup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lab {

enum class RunState : std::uint8_t { Idle, Running, Paused, Full, Completed, Stopped };

class LabView {
public:
    virtual Inputs ReadInputs() const = 0;
    // While on, the face calls LabControl::Tick every `milliseconds`.
    virtual void SetTicking(bool on, int milliseconds) = 0;
    virtual void ShowState(RunState state) = 0;
    virtual void ShowSeed(std::int64_t seed) = 0;
    virtual void ShowInputError(const InputError& error) = 0;
    virtual void ShowError(std::u16string_view message) = 0;
    // The figures or the history changed; a face repaints at its own rate.
    virtual void RunChanged() = 0;

protected:
    ~LabView() = default;
};

// Where a full run goes. Its callbacks reach the UI thread in order, `ended` or `failed` last,
// and never after Stop returned.
struct FullRunCallbacks {
    std::function<void(const sim::MethodCounts&)> progress;
    std::function<void(const Snapshot&)> ended;
    std::function<void(const std::u16string&)> failed;
};

class FullRunHost {
public:
    virtual ~FullRunHost() = default;
    virtual void Launch(const Setup& setup, FullRunCallbacks callbacks) = 0;
    // Ends the launched run at once: the state it ended in, as far as the host knows it.
    virtual Snapshot Stop() = 0;
};

class LabControl {
public:
    LabControl(LabView& view, FullRunHost& host);
    ~LabControl();

    void Start();
    void Step();
    void PauseOrResume();
    void Stop();
    void Full();
    void Tick();
    void SetPace(int milliseconds); // 1 to 1000
    // The inputs changed: the chart follows them.
    void InputsChanged();

    RunState State() const noexcept { return state_; }
    int Pace() const noexcept { return pace_; }
    // The run shown: none before the first.
    const Setup* Shown() const noexcept { return shown_ ? &*shown_ : nullptr; }
    const History& Recent() const noexcept { return session_ ? session_->Recent() : recent_; }
    Figures CurrentFigures() const;
    const Chart& CurrentChart() const noexcept { return chart_; }

private:
    std::optional<Setup> Begin();
    void Finish(RunState state);
    void Ended(const Snapshot& snapshot, RunState state);
    void Show(const sim::MethodCounts& counts);

    LabView& view_;
    FullRunHost& host_;
    RunState state_ = RunState::Idle;
    int pace_ = 200;
    std::optional<Setup> shown_;
    std::unique_ptr<RunFigures> figures_;
    std::unique_ptr<Session> session_; // a paced run
    History recent_;                    // a full run's last transmissions
    sim::MethodCounts counts_;
    Chart chart_;
};

} // namespace lab
