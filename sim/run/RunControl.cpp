#include "sim/run/RunControl.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/run/Experiment.h"

#include <algorithm>

namespace sim {
namespace {

// The demonstration's step writes the grids itself.
class DirectTrace final : public TraceSink {
public:
    explicit DirectTrace(RunWindow& window) : window_(window) {}
    void Show(int group, const BlockTrace& block) override { WriteGroup(window_, group, RenderBlock(block)); }

private:
    RunWindow& window_;
};

} // namespace

RunControl::RunControl(RunWindow& window) : window_(window), ownHost_(std::make_unique<ThreadHost>()), host_(*ownHost_)
{
}

RunControl::RunControl(RunWindow& window, ExperimentHost& host) : window_(window), host_(host) {}

RunControl::~RunControl()
{
    Shutdown();
}

std::int32_t RunControl::ReadInput(Input input) const
{
    return ConvertInput(input, window_.InputText(input));
}

void RunControl::ReadInputs() const
{
    ReadInput(Input::BlockCount);
    ReadInput(Input::ErrorParameter);
    ReadInput(Input::DataLength);
}

void RunControl::Start()
{
    if (host_.Running()) {
        // The worker owns the record while it runs: a bad input must leave it alone.
        ReadInputs();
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

    if (window_.DemonstrationSelected()) {
        window_.SetTimerInterval(kDemonstrationInterval);
        window_.SetTimerEnabled(true);
        window_.SetPauseEnabled(true);
        window_.SetStopEnabled(true);
        return;
    }
    // No demonstration tick may step the record beside the worker.
    window_.SetTimerEnabled(false);
    window_.SetPauseEnabled(false);
    window_.SetTimerInterval(kExperimentInterval);
    window_.SetStopEnabled(true);
    StartExperiment();
}

void RunControl::StartExperiment()
{
    record_.StopRequest.store(false);
    const std::uint64_t run = ++lastRun_;
    liveRun_ = run;
    buffer_.Reset();
    ExperimentRun experiment;
    experiment.id = run;
    experiment.progressBase = window_.ProgressPosition();
    experiment.notify = [this, run] { window_.PostToUi([this, run] { OnDisplayChanged(run); }); };
    ExperimentCallbacks callbacks;
    callbacks.completed = [this, run] { window_.PostToUi([this, run] { OnCompleted(run); }); };
    callbacks.failed = [this, run](const std::u16string& message) {
        window_.PostToUi([this, run, message] { OnWorkerFailed(run, message); });
    };
    host_.Launch(record_, buffer_, std::move(experiment), std::move(callbacks));
}

void RunControl::EndWorker()
{
    record_.StopRequest.store(true);
    liveRun_ = 0;
    host_.Join();
    buffer_.Reset();
}

void RunControl::Tick()
{
    if (record_.Nrec.load() < record_.N) {
        DirectTrace trace(window_);
        ExchangeStep(record_, Mode::Demonstration, trace);
    } else {
        StopAction();
    }
}

void RunControl::Pause()
{
    if (window_.PauseCaption() == kPauseCaption) {
        window_.SetPauseCaption(kResumeCaption);
        window_.SetTimerEnabled(false);
    } else {
        window_.SetPauseCaption(kPauseCaption);
        window_.SetTimerEnabled(true);
    }
}

void RunControl::SliderMoved(int position)
{
    window_.SetTimerInterval(SliderInterval(position));
}

void RunControl::StopAction()
{
    record_.StopRequest.store(true);
    liveRun_ = 0; // nothing the stopped worker still produces reaches the display or the timer
    window_.SetTimerEnabled(false);
    window_.SetPauseEnabled(false);
    // One read of the pair, so the dialog and the status bar show the same counts.
    window_.Report(MakeReport(record_.ReadCounts()));
    window_.SetStopEnabled(false);
    window_.SetProgressPosition(0);
    ClearTrace(window_);
}

void RunControl::Shutdown()
{
    if (host_.Running())
        EndWorker();
}

void RunControl::ApplyPending(std::uint64_t run)
{
    DisplayState state = buffer_.Take();
    if (state.run != run || run != liveRun_)
        return;
    if (state.progressMaximum)
        window_.SetProgressMaximum(*state.progressMaximum);
    for (std::size_t g = 0; g < state.groups.size(); ++g) {
        if (state.groups[g])
            WriteGroup(window_, static_cast<int>(g), RenderBlock(*state.groups[g]));
    }
    if (state.progressPosition)
        window_.SetProgressPosition(*state.progressPosition);
}

void RunControl::OnDisplayChanged(std::uint64_t run)
{
    if (run != liveRun_)
        return;
    ApplyPending(run);
    window_.PostToUiAfter(kDisplayPeriod, [this] { buffer_.Reopen(); });
}

void RunControl::OnCompleted(std::uint64_t run)
{
    if (run != liveRun_)
        return; // stopped or restarted meanwhile: that run is reported once, or not at all
    ApplyPending(run);
    window_.SetTimerEnabled(true);
}

void RunControl::OnWorkerFailed(std::uint64_t run, const std::u16string& message)
{
    if (run != liveRun_)
        return;
    ApplyPending(run);
    window_.ShowError(message);
    StopAction();
}

} // namespace sim
