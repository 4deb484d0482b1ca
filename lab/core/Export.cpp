// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Export.h"

#include "sim/engine/Crew.h"

#include <algorithm>

namespace lab {
namespace {

sim::MethodRunParameters UpTo(const Setup& setup, std::int64_t transmissions)
{
    // Caps the run at `transmissions` without ever raising its own maxSent.
    sim::MethodRunParameters run = setup.run;
    run.maxSent = std::min(run.maxSent, transmissions);
    return run;
}

} // namespace

LogWriter::LogWriter(const Setup& setup, std::int64_t transmissions,
                     const std::function<void(std::string_view)>& write, sim::ChunkSource& verdicts, unsigned threads)
    : csv_(write, setup.run.mechanics), run_(UpTo(setup, transmissions), verdicts, {.threads = threads})
{
}

std::optional<bool> LogWriter::Advance(const std::atomic<bool>* stop)
{
    sim::RunWatch watch;
    watch.log = [this](const sim::Transmission& transmission, const sim::MethodCounts&) { csv_.Add(transmission); };
    watch.stop = stop;
    const std::optional<sim::MethodOutcome> outcome = run_.Advance(watch);
    // No outcome means the verdicts have run out for now. The run keeps its place for the next
    // call.
    if (!outcome)
        return std::nullopt;
    if (outcome->end == sim::RunEnd::Stopped)
        return false;
    // Only a run that went to its end finishes the CSV; a stopped one is left as written so far.
    csv_.Finish();
    return true;
}

bool WriteLog(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              const std::atomic<bool>* stop, unsigned threads)
{
    // The crew makes verdicts from the plan the writer requires, and it outlives the writer, since
    // both live only for this call.
    sim::Crew crew(sim::BlocksPlan(setup.run), sim::CrewThreads(threads), true);
    return *LogWriter(setup, transmissions, write, crew, threads).Advance(stop);
}

} // namespace lab
