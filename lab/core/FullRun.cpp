// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/FullRun.h"

#include "sim/engine/Crew.h"

namespace lab {

// The first progress call is due one `every` after construction. due_ reads every_, which the
// class declares, and so initializes, before it.
FullRun::FullRun(const Setup& setup, sim::ChunkSource& verdicts, Progress progress, const FullRunOptions& options)
    : progress_(std::move(progress)),
      every_(options.every),
      due_(Clock::now() + every_),
      marker_(setup.run.method),
      run_(setup.run, verdicts, {.threads = options.threads})
{
}

void FullRun::Log(const sim::Transmission& transmission, const sim::MethodCounts& counts)
{
    history_.Add(marker_.Next(transmission, counts));
    tally_.Add(transmission, counts);
    // The clock is read once in a few thousand transmissions: it costs more than one.
    if (progress_ && (counts.sent & 4095) == 0 && Clock::now() >= due_) {
        progress_(tally_.Now(), history_);
        due_ = Clock::now() + every_;
    }
}

std::optional<Snapshot> FullRun::Advance(const std::atomic<bool>* stop)
{
    sim::RunWatch watch;
    watch.log = [this](const sim::Transmission& transmission, const sim::MethodCounts& counts) {
        Log(transmission, counts);
    };
    watch.stop = stop;
    // Each transmission the run takes goes through Log. When the verdicts run out, the empty
    // result is passed on, and the marker, history and tally keep their state for the next call.
    const std::optional<sim::MethodOutcome> outcome = run_.Advance(watch);
    if (!outcome)
        return std::nullopt;
    return Snapshot{{outcome->counts, tally_.Now().settled}, history_.Copy(), outcome->end};
}

Snapshot RunFull(const Setup& setup, const std::atomic<bool>* stop, const Progress& progress,
                 const FullRunOptions& options)
{
    sim::Crew crew(sim::BlocksPlan(setup.run), sim::CrewThreads(options.threads), true);
    // The optional is dereferenced because the crew built here is the verdict source, and the run
    // is taken to end within this one Advance.
    return *FullRun(setup, crew, progress, options).Advance(stop);
}

} // namespace lab
