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
//
// While a run is stepped, faults can be chosen for its next transmission and its next answer;
// they belong to the inputs from then on (a new run takes them again, until they are cleared),
// and a scenario keeps them with the run's inputs and seed. Side by side, the three methods run
// on one seed in step (SideBySide.h), each a lane with its own figures; a full run and chosen
// faults are for one method at a time.
#include "lab/core/Chart.h"
#include "lab/core/Figures.h"
#include "lab/core/Format.h"
#include "lab/core/FullRun.h"
#include "lab/core/History.h"
#include "lab/core/Journal.h"
#include "lab/core/Session.h"
#include "lab/core/Setup.h"
#include "lab/core/SideBySide.h"
#include "lab/core/Stations.h"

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
    bool inputs = true;     // off while a run goes: its inputs are read-only (scenarios and the
                            // side-by-side switch among them)
    bool corruptNext = false; // while one method's run is stepped
    bool loseNext = false;    // the same, where A has a timer to find a lost answer by
    bool clearFaults = false; // some chosen, and the inputs can change
    bool saveScenario = false; // a run is shown
};

class LabView {
public:
    // The inputs as typed and chosen; their faults are the control's own (ChosenFaults).
    virtual Inputs ReadInputs() const = 0;
    // A scenario was loaded: the face's controls take these inputs (all but the faults).
    virtual void ShowInputs(const Inputs& inputs) = 0;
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
    void CorruptNext();
    void LoseNext();
    void ClearFaults();
    // The three methods side by side from the next run on; not while a run goes.
    void SetSideBySide(bool on);
    // The shown run as a scenario; none before the first.
    std::optional<std::string> ScenarioText() const;
    // Sets the inputs from a scenario's text, or says why it is not one.
    void LoadScenario(std::string_view text);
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
    const Faults& ChosenFaults() const noexcept { return faults_; }
    // The stations between two transmissions of the paced run shown; none for a full run.
    std::optional<StationsView> CurrentStations() const;
    bool SideBySideOn() const noexcept { return sideBySide_; }
    // The side-by-side run shown, and each lane's panel; none unless one was started.
    const SideBySide* Lanes() const noexcept { return lanes_.get(); }
    std::vector<FigureLine> LanePanel(std::size_t lane) const;

private:
    Inputs CurrentInputs() const;
    bool InputsSetUpShown(const Inputs& inputs) const;
    void Advance();
    void StartLanes();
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
    Faults faults_;
    bool sideBySide_ = false;
    std::unique_ptr<SideBySide> lanes_; // a side-by-side run
    std::vector<RunFigures> laneFigures_;
};

} // namespace lab
