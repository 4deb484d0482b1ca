// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/RunControl.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/run/Experiment.h"

#include <algorithm>

namespace sim {

// RunControl owns the run record and display buffer and drives either demonstration ticks on the
// UI thread or a worker through the host. Each experiment gets a fresh run number. liveRun_ names
// the only run whose callbacks, posted to the UI thread, may still touch the window. StopAction
// and EndWorker set it to 0, which turns later posts from a stopped run into no-ops. On the UI
// thread ApplyPending takes the buffer and applies the bar and exchanges. Start must stop and join
// any worker before it resets the record.
RunControl::RunControl(RunViews views) : views_(views), ownHost_(std::make_unique<ThreadHost>()), host_(*ownHost_) {}

// host_ is held by reference, so the host passed here must outlive this RunControl.
RunControl::RunControl(RunViews views, ExperimentHost& host) : views_(views), host_(host) {}

RunControl::~RunControl()
{
    Shutdown();
}

std::int32_t RunControl::ReadInput(Input input) const
{
    return ConvertInput(input, views_.controls.InputText(input));
}

void RunControl::CheckInputs() const
{
    ReadInput(Input::BlockCount);
    ReadInput(Input::ErrorParameter);
    ReadInput(Input::DataLength);
}

void RunControl::Start()
{
    if (host_.Running()) {
        // The worker owns the record while it runs: a bad input must leave it alone.
        CheckInputs();
        // Only after all three inputs convert is the worker stopped and joined, so the record
        // below is no longer shared.
        EndWorker();
    }
    SeedRandom();
    record_.Nrep.store(0);
    record_.N = ReadInput(Input::BlockCount);
    record_.p = ReadInput(Input::ErrorParameter);
    record_.k = ReadInput(Input::DataLength);
    record_.StepNo = 0;
    record_.Nrec.store(0);
    record_.ErrorFlag = false;

    if (views_.controls.DemonstrationSelected()) {
        views_.controls.SetTimerInterval(kDemonstrationInterval);
        views_.controls.SetTimerEnabled(true);
        views_.controls.SetPauseEnabled(true);
        views_.controls.SetStopEnabled(true);
        return;
    }
    // No demonstration tick may step the record beside the worker.
    views_.controls.SetTimerEnabled(false);
    views_.controls.SetPauseEnabled(false);
    views_.controls.SetTimerInterval(kExperimentInterval);
    // A worker the system cannot start leaves nothing to stop.
    StartExperiment();
    views_.controls.SetStopEnabled(true);
}

void RunControl::StartExperiment()
{
    record_.StopRequest.store(false);
    // Pre-increment makes the first run 1, leaving 0 free to mean no live run.
    const std::uint64_t run = ++lastRun_;
    liveRun_ = run;
    // With no worker running, clears anything left from an earlier run and reopens Wanted for the
    // new one.
    buffer_.Reset();
    ExperimentRun experiment;
    experiment.id = run;
    experiment.progressBase = views_.controls.ProgressPosition();
    // Each lambda carries its run number by value so that, on the UI thread, a late post can be
    // checked against liveRun_.
    experiment.notify = [this, run] { views_.ui.PostToUi([this, run] { OnDisplayChanged(run); }); };
    ExperimentCallbacks callbacks;
    callbacks.completed = [this, run] { views_.ui.PostToUi([this, run] { OnCompleted(run); }); };
    callbacks.failed = [this, run](const std::u16string& message) {
        views_.ui.PostToUi([this, run, message] { OnWorkerFailed(run, message); });
    };
    host_.Launch(record_, buffer_, std::move(experiment), std::move(callbacks));
}

void RunControl::EndWorker()
{
    // Requests the stop and drops liveRun_ before joining; the buffer is reset only after the
    // join, when nothing can publish into it any more.
    record_.StopRequest.store(true);
    liveRun_ = 0;
    host_.Join();
    buffer_.Reset();
}

void RunControl::Tick()
{
    // After a completed experiment the timer is re-enabled with Nrec already at N, so its first
    // tick takes the Stop branch.
    if (record_.Nrec.load() < record_.N) {
        TableTrace trace(views_.trace, views_.trace.ShownLength()); // the demonstration's step writes the grids itself
        ExchangeStep(record_, Mode::Demonstration, trace);
    } else {
        StopAction();
    }
}

void RunControl::Pause()
{
    // The caption doubles as the pause state: Pause stops the timer, Resume starts it again.
    if (views_.controls.PauseCaption() == kPauseCaption) {
        views_.controls.SetPauseCaption(kResumeCaption);
        views_.controls.SetTimerEnabled(false);
    } else {
        views_.controls.SetPauseCaption(kPauseCaption);
        views_.controls.SetTimerEnabled(true);
    }
}

void RunControl::SliderMoved(int position)
{
    views_.controls.SetTimerInterval(SliderInterval(position));
}

void RunControl::StopAction()
{
    record_.StopRequest.store(true);
    liveRun_ = 0; // nothing the stopped worker still produces reaches the display or the timer
    views_.controls.SetTimerEnabled(false);
    views_.controls.SetPauseEnabled(false);
    // One read of the pair, so the dialog and the status bar show the same counts.
    views_.report.Report(MakeReport(record_.ReadCounts()));
    views_.controls.SetStopEnabled(false);
    // Reset so the next run's progressBase starts from 0.
    views_.controls.SetProgressPosition(0);
    ClearTrace(views_.trace);
}

void RunControl::Shutdown()
{
    if (host_.Running())
        EndWorker();
}

void RunControl::ApplyPending(std::uint64_t run)
{
    DisplayState state = buffer_.Take();
    // Take runs first in every case, so a stale state is cleared from the buffer as well as
    // ignored.
    if (state.run != run || run != liveRun_)
        return;
    if (state.progressMaximum)
        views_.controls.SetProgressMaximum(*state.progressMaximum);
    TableTrace trace(views_.trace, views_.trace.ShownLength());
    state.exchanges.ShowTo(trace);
    if (state.progressPosition)
        views_.controls.SetProgressPosition(*state.progressPosition);
}

void RunControl::OnDisplayChanged(std::uint64_t run)
{
    if (run != liveRun_)
        return;
    ApplyPending(run);
    // The buffer stays closed to the worker for about 16 ms, which keeps updates near 60 a second.
    views_.ui.PostToUiAfter(kDisplayPeriod, [this] { buffer_.Reopen(); });
}

void RunControl::OnCompleted(std::uint64_t run)
{
    if (run != liveRun_)
        return; // stopped or restarted meanwhile: that run is reported once, or not at all
    ApplyPending(run);
    // The next tick sees Nrec at N and performs the Stop action.
    views_.controls.SetTimerEnabled(true);
}

void RunControl::OnWorkerFailed(std::uint64_t run, const std::u16string& message)
{
    if (run != liveRun_)
        return;
    // The display shows the last state before the error box, and StopAction then reports the
    // counts reached.
    ApplyPending(run);
    views_.report.ShowError(message);
    StopAction();
}

} // namespace sim
