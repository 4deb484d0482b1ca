// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/FullRun.h"

#include "lab/core/Figures.h"

#include "sim/base/Random.h"
#include "sim/engine/MethodRun.h"

namespace lab {

Snapshot RunFull(const Setup& setup, const std::atomic<bool>* stop, const Progress& progress,
                 const FullRunOptions& run)
{
    using Clock = std::chrono::steady_clock;
    sim::ThreadGenerator().Seed(setup.seed);
    const sim::LineTiming timing = setup.Timing();
    sim::MethodCounts counts;
    History history;
    Clock::time_point due = Clock::now() + run.every;
    const sim::TransmissionLog log = [&](const sim::Transmission& transmission) {
        history.Add({transmission, counts.sent, std::nullopt});
        Count(counts, transmission, setup.run.method, timing);
        // The clock is read once in a few thousand transmissions: it costs more than one.
        if (progress && (counts.sent & 4095) == 0 && Clock::now() >= due) {
            progress(counts, history);
            due = Clock::now() + run.every;
        }
    };
    sim::EngineOptions options;
    options.threads = run.threads;
    options.stop = stop;
    options.fewerThreadsIfRefused = true;
    const sim::MethodOutcome outcome = sim::RunMethod(setup.run, options, log);
    return {outcome.counts, history.Copy(), outcome.completed};
}

} // namespace lab
