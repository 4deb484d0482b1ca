// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run control: Start, the timer's tick, Pause, the speed slider and the Stop action, which
// ends every run. The window's handlers forward to it; it drives the window through the small
// interfaces of RunViews.h, so the sequencing (restart, a stop during an experiment, the
// hand-back of a completed experiment, a failed Start) runs the same with a fake window.
//
// Demonstration: each tick makes one exchange on the UI thread until N blocks are delivered;
// the tick after that performs the Stop action. Experiment: a worker thread makes the
// exchanges back to back, its display changes reach the UI through a DisplayBuffer, and on
// completion it has the timer enabled, whose next tick performs the Stop action.
//
// Only one sequence of steps works on the run record at a time: a Start while a worker runs
// first stops the worker and waits for its block to end (the worker never waits for the UI,
// so this cannot deadlock); an experiment Start switches the demonstration timer off.

#include "sim/method/RunRecord.h"
#include "sim/run/DisplayBuffer.h"
#include "sim/run/ExperimentHost.h"
#include "sim/run/RunViews.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sim {

inline constexpr int kDemonstrationInterval = 500;
inline constexpr int kExperimentInterval = 1;
inline constexpr int kDisplayPeriod = 16; // the UI applies an experiment's changes at most ~60 times a second
inline constexpr std::u16string_view kPauseCaption = u"Пауза";
inline constexpr std::u16string_view kResumeCaption = u"Возобновить";

// The timer's interval for a slider position: the position in ms, 0 taken as 1.
constexpr int SliderInterval(int position) noexcept
{
    return position == 0 ? 1 : position;
}

class RunControl {
public:
    explicit RunControl(RunViews views); // experiments on a thread of this process
    RunControl(RunViews views, ExperimentHost& host);
    ~RunControl(); // ends a running worker first
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    void Start();
    void Tick();
    void Pause();
    void SliderMoved(int position);
    void StopAction();

    // Before the window goes: stop a running worker and wait for its block to end.
    void Shutdown();

    const RunRecord& Record() const noexcept { return record_; }
    bool WorkerRunning() const noexcept { return host_.Running(); }

private:
    std::int32_t ReadInput(Input input) const;
    void CheckInputs() const; // throws for the first input that does not convert
    void EndWorker();
    void StartExperiment();
    void OnDisplayChanged(std::uint64_t run);
    void OnCompleted(std::uint64_t run);
    void OnWorkerFailed(std::uint64_t run, const std::u16string& message);
    void ApplyPending(std::uint64_t run);

    RunViews views_;
    std::unique_ptr<ThreadHost> ownHost_;
    ExperimentHost& host_;
    RunRecord record_;
    DisplayBuffer buffer_;
    std::uint64_t lastRun_ = 0;
    std::uint64_t liveRun_ = 0; // the experiment whose changes the display takes; 0 for none
};

} // namespace sim
