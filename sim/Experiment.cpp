/*
 * Runs an experiment on the calling thread until it completes or is stopped. It seeds the thread's
 * generator from the clock and makes exchange steps until N blocks are delivered. Each step's
 * trace passes through BufferedTrace, which keeps the last block of each row group. That state is
 * published to the DisplayBuffer whenever the buffer asks, and once more when the run completes.
 */
#include "sim/Experiment.h"

#include "sim/Exchange.h"
#include "sim/Random.h"

#include <algorithm>

namespace sim {
namespace {

// Keeps the latest display state on the worker and hands it over when the UI wants it.
class BufferedTrace final : public TraceSink {
public:
    BufferedTrace(DisplayBuffer& buffer, const ExperimentRun& run) : buffer_(buffer), run_(run)
    {
        state_.run = run.id;
        position_ = run.progressBase;
    }

    void SetMaximum(std::int32_t maximum) { state_.progressMaximum = maximum; }
    // Overwrites the group's slot, so only the latest block of each group is published.
    void Show(int group, const BlockTrace& block) override { state_.groups[static_cast<std::size_t>(group)] = block; }
    void Advance() override { ++position_; }

    void FlushIfWanted()
    {
        if (buffer_.Wanted())
            Flush();
    }

    void Flush()
    {
        state_.progressPosition = position_;
        if (buffer_.Publish(state_) && run_.notify)
            run_.notify();
        state_.ClearChanges();
    }

private:
    DisplayBuffer& buffer_;
    const ExperimentRun& run_;
    DisplayState state_;
    std::int64_t position_ = 0;
};

} // namespace

ExperimentEnd RunExperiment(RunRecord& record, DisplayBuffer& buffer, const ExperimentRun& run)
{
    SeedRandom();
    BufferedTrace trace(buffer, run);
    trace.SetMaximum(std::max(record.N, 0));
    while (record.Nrec.load(std::memory_order_relaxed) < record.N) {
        ExchangeStep(record, Mode::Experiment, trace);
        if (record.StopRequest.load(std::memory_order_acquire)) {
            // Cleared so that the next run does not stop after its first step.
            record.StopRequest.store(false, std::memory_order_relaxed);
            return ExperimentEnd::Stopped;
        }
        trace.FlushIfWanted();
    }
    trace.Flush();
    return ExperimentEnd::Completed;
}

} // namespace sim
