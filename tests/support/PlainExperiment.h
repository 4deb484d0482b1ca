// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The experiment as the plain step-by-step loop on the calling thread: the reference that the
// engine, the worker and the window must match to the last character.

#include "sim/base/Random.h"
#include "sim/method/Exchange.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"

#include <cstdint>
#include <limits>

namespace reference {

struct RunOutcome {
    std::int32_t delivered = 0;
    std::int64_t rerequests = 0;
    std::int64_t steps = 0;
    bool errorFlag = false;
    sim::RandomState generator; // the calling thread's generator after the run
    sim::TraceTable trace;

    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// What a run left in its record, the calling thread's generator and the trace.
inline RunOutcome OutcomeOf(const sim::RunRecord& record, const sim::LastExchanges& trace)
{
    return {record.Nrec.load(), record.Nrep.load(), record.StepNo, record.ErrorFlag, sim::ThreadGenerator().State(),
            trace.Table()};
}

// Sets a fresh record's parameters and seeds the calling thread's generator with `seed`.
inline void Prepare(sim::RunRecord& record, std::int32_t n, std::int32_t k, std::int32_t p, std::int64_t seed)
{
    record.N = n;
    record.k = k;
    record.p = p;
    sim::ThreadGenerator().Seed(seed);
}

// From the start that Prepare makes, steps of `mode`'s rule until N blocks are delivered or
// `maxSteps` steps were made.
inline RunOutcome PlainExperiment(std::int32_t n, std::int32_t k, std::int32_t p, std::int64_t seed,
                                  std::int64_t maxSteps = std::numeric_limits<std::int64_t>::max(),
                                  sim::Mode mode = sim::Mode::Experiment)
{
    sim::RunRecord record;
    Prepare(record, n, k, p, seed);
    sim::LastExchanges trace;
    while (record.Nrec.load() < record.N && record.StepNo < maxSteps)
        sim::ExchangeStep(record, mode, trace);
    return OutcomeOf(record, trace);
}

} // namespace reference
