// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/FullRun.h"

#include "sim/engine/MethodRun.h"

namespace lab {

Snapshot RunFull(const Setup& setup, const std::atomic<bool>* stop, const Progress& progress, const FullRunOptions& run)
{
    using Clock = std::chrono::steady_clock;
    History history;
    Marker marker(setup.run.method);
    Tallier tally;
    Clock::time_point due = Clock::now() + run.every;
    sim::RunWatch watch;
    watch.log = [&](const sim::Transmission& transmission, const sim::MethodCounts& counts) {
        history.Add(marker.Next(transmission, counts));
        tally.Add(transmission, counts);
        // The clock is read once in a few thousand transmissions: it costs more than one.
        if (progress && (counts.sent & 4095) == 0 && Clock::now() >= due) {
            progress(tally.Now(), history);
            due = Clock::now() + run.every;
        }
    };
    watch.stop = stop;
    const sim::MethodOutcome outcome = sim::RunMethod(setup.run, watch, {.threads = run.threads});
    return {{outcome.counts, tally.Now().settled}, history.Copy(), outcome.end};
}

} // namespace lab
