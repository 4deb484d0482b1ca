// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's run control, the same for the desktop program and the page: Start, Pause/Resume,
// Step, Stop, the pace, the full run on a worker, and the journal of runs. A face implements
// LabView (its timer, what its controls enable, where it shows messages) and a FullRunHost,
// forwards its controls' actions here, and paints the panels, the diagram and the chart from the
// getters below.
//
//   Idle --Start--> Running <--Pause/Resume--> Paused      Step: one transmission, then Paused
//     |                |                          |
//     `--Full--> Full  `--N delivered-------------+--> Completed;  Stop: Stopped
//                  `--ended, or Stop at once--------> Completed / Stopped
//
// Start and Full begin a new run from the inputs, and so does Step from Idle or once the inputs
// no longer set up the run shown; a finished run stays until then. The inputs cannot change a
// going run: the face keeps them read-only while Controls().inputs is off. Bad input is shown
// and changes nothing else; a full run that could never end, or would take far too long, is
// refused by the runner's rule (sim::RefusalOf). Every run that finishes or is stopped becomes
// a row of the journal.
#include "lab/core/Chart.h"
#include "lab/core/Figures.h"
#include "lab/core/Format.h"
#include "lab/core/FullRun.h"
#include "lab/core/History.h"
#include "lab/core/Journal.h"
#include "lab/core/Session.h"
#include "lab/core/Setup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lab {

enum class RunState : std::uint8_t { Idle, Running, Paused, Full, Completed, Stopped };

// Which of the face's controls can be used now.
struct Controls {
    bool start = true;
    bool pause = false;
    bool step = true;
    bool stop = false;
    bool full = true;
    bool exportLog = false; // the shown run's transmissions, once its count is known
    bool inputs = true;     // off while a run goes: its inputs are read-only
};

class LabView {
public:
    virtual Inputs ReadInputs() const = 0;
    // While on, the face calls LabControl::Tick every `milliseconds`.
    virtual void SetTicking(bool on, int milliseconds) = 0;
    // The state changed, and with it Controls().
    virtual void ShowState(RunState state) = 0;
    virtual void ShowSeed(std::int64_t seed) = 0;
    virtual void ShowInputError(const InputError& error) = 0;
    virtual void ShowMessage(const Message& message) = 0;
    virtual void ShowError(std::u16string_view message) = 0;
    // The figures, the history or the preview changed; a face repaints at its own rate.
    virtual void RunChanged() = 0;
    // A row was added or the journal cleared: a face shows it again and keeps it.
    virtual void JournalChanged() = 0;

protected:
    ~LabView() = default;
};

// Where a full run goes. Its callbacks reach the UI thread in order, `ended` or `failed` last,
// and never after Stop returned.
struct FullRunCallbacks {
    std::function<void(const Tally&)> progress;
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
    // The inputs changed: the preview and the chart follow them, and the run shown is marked
    // as the last run's when they no longer set it up.
    void InputsChanged();
    void SetLanguage(Language language);
    void ClearJournal();
    // A journal kept from before, as its CSV: its rows come before the ones this session adds.
    void RestoreJournal(std::string_view csv);

    RunState State() const noexcept { return state_; }
    Controls CurrentControls() const;
    Language CurrentLanguage() const noexcept { return language_; }
    int Pace() const noexcept { return pace_; }
    // The run shown: none before the first.
    const Setup* Shown() const noexcept { return shown_ ? &*shown_ : nullptr; }
    // The inputs no longer set up the run shown: its figures are the last run's.
    bool ShownIsStale() const noexcept { return stale_; }
    const History& Recent() const noexcept { return session_ ? session_->Recent() : recent_; }
    Figures CurrentFigures() const;
    std::vector<FigureLine> RunPanel() const;
    std::vector<FigureLine> PreviewPanel() const;
    const Chart& CurrentChart() const noexcept { return chart_; }
    const Journal& CurrentJournal() const noexcept { return journal_; }

private:
    std::optional<Setup> Begin();
    void Finish(RunState state);
    void Ended(const Snapshot& snapshot, RunState state);
    void Show(const Tally& tally);
    void SetState(RunState state);

    LabView& view_;
    FullRunHost& host_;
    RunState state_ = RunState::Idle;
    Language language_ = Language::Russian;
    int pace_ = 200;
    std::optional<Setup> shown_;
    bool stale_ = false;
    std::optional<Setup> preview_; // the inputs' run, when they can be read
    std::unique_ptr<RunFigures> figures_;
    std::unique_ptr<Session> session_; // a paced run
    History recent_;                   // a full run's last transmissions
    Tally tally_;
    Chart chart_;
    Journal journal_;
};

} // namespace lab
