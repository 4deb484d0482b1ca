// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/Experiment.h"

#include "sim/base/Random.h"
#include "sim/engine/Engine.h"

#include <algorithm>

namespace sim {
namespace {

// Keeps the latest display state on the worker and hands it over when the UI wants it.
class BufferedTrace final : public TraceSink {
public:
    // BufferedTrace keeps its own DisplayState on the worker, gathering each shown exchange and
    // the bar's maximum. The engine asks Wanted and calls HandOver through EngineOptions. HandOver
    // stamps the progress position, publishes, and notifies the UI only when Publish reports it
    // has not been told yet. The local changes are then cleared, so each hand-over carries only
    // what is new. RunExperiment seeds the generator, builds the trace and runs the engine on the
    // caller's record.
    BufferedTrace(DisplayBuffer& buffer, const ExperimentRun& run) : buffer_(buffer), run_(run) { state_.run = run.id; }

    void SetMaximum(std::int32_t maximum) { state_.progressMaximum = maximum; }

    void Show(std::int64_t step, const BlockTrace& block) override { state_.exchanges.Show(step, block); }

    bool Wanted() const noexcept { return buffer_.Wanted(); }

    void HandOver(const RunRecord& record)
    {
        // The bar continues from where it stood: with progressBase 100 and 30 blocks delivered,
        // the position is 130.
        state_.progressPosition = run_.progressBase + record.Nrec.load(std::memory_order_relaxed);
        if (buffer_.Publish(state_) && run_.notify)
            run_.notify();
        state_.ClearChanges();
    }

private:
    DisplayBuffer& buffer_;
    const ExperimentRun& run_;
    DisplayState state_;
};

} // namespace

EngineEnd RunExperiment(RunRecord& record, DisplayBuffer& buffer, const ExperimentRun& run)
{
    SeedRandom();
    BufferedTrace trace(buffer, run);
    // A negative N gives a maximum of 0.
    trace.SetMaximum(std::max(record.N, 0));
    EngineOptions options;
    // The lambdas hold trace by reference, which stays valid because RunEngine returns before
    // trace goes out of scope.
    options.wanted = [&trace] { return trace.Wanted(); };
    options.shown = [&trace](const RunRecord& shown) { trace.HandOver(shown); };
    return RunEngine(record, trace, options);
}

} // namespace sim
