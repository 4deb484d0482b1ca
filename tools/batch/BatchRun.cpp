// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/BatchRun.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "sim/engine/Engine.h"
#include "sim/engine/MethodRun.h"
#include "sim/method/RunPolicy.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace batch {
namespace {

void PrintTrace(const sim::TraceTable& table, std::ostream& out)
{
    for (int row = 0; row < sim::kTraceRows; ++row) {
        out << row << '\t' << sim::ToUtf8(table.Cell(sim::Station::Sender, row)) << '\t'
            << sim::ToUtf8(table.Cell(sim::Station::Receiver, row)) << '\n';
    }
}

// The options that do not go together, and a run that would take too long.
void Check(const RunOptions& options)
{
    const bool timed = options.Method() != sim::Method::Wait || options.Delay() > 0;
    if (const auto why = sim::WhyNotDataLength(options.Method(), options.Delay(), options.k))
        throw RefusedRun("--k " + std::to_string(options.k) + ": " + *why);
    if (options.trace && timed)
        throw RefusedRun("--trace shows the window's tables of stop-and-wait, which know no delay: it takes only "
                         "--method wait and --delay 0; for the other runs, --log gives every transmission");
    if (options.trace && options.log)
        throw RefusedRun("--trace and --log: choose one; the trace shows the window's tables after the last step, "
                         "the log every transmission");
    if (!options.maxSteps) {
        if (const auto why =
                sim::WhyNotRun(options.mode, options.k, options.p, options.blocks, options.Method(), options.Delay()))
            throw RefusedRun("--k " + std::to_string(options.k) + ", --p " + std::to_string(options.p) + ": " + *why +
                             "; bound the run with --max-steps");
    }
}

// A run of a method: its time and the counts in 64 bits, which the bound on its transmissions
// keeps from overflowing.
void RunMethod(const RunOptions& options, std::ostream& out, const TransmissionLog& log,
               const RunProgressFunction& progress)
{
    sim::RunWatch watch;
    if (log)
        watch.log = [&log](const sim::Transmission& transmission, const sim::MethodCounts&) { log(transmission); };
    if (progress)
        watch.progress = [&progress](const sim::MethodCounts& counts) { progress(counts.delivered); };
    const sim::MethodOutcome outcome = sim::RunMethod({.method = options.Method(),
                                                       .mode = options.mode,
                                                       .blocks = options.blocks,
                                                       .k = options.k,
                                                       .p = options.p,
                                                       .delay = options.Delay(),
                                                       .maxSent = options.maxSteps.value_or(INT64_MAX),
                                                       .seed = options.seed},
                                                      watch);
    const sim::MethodCounts& counts = outcome.counts;
    if (outcome.end == sim::RunEnd::TimeLimit)
        throw std::runtime_error("after " + std::to_string(counts.sent) +
                                 " transmissions the run's time would pass 2^63 - 1 character times, the most that "
                                 "its count holds; bound the run with --max-steps");
    if (!options.method && !options.delay) {
        out << "delivered=" << counts.delivered << " rerequests=" << counts.rerequests << " steps=" << counts.sent
            << '\n';
        return;
    }
    out << "delivered=" << counts.delivered << " rerequests=" << counts.rerequests << " sent=" << counts.sent
        << " discarded=" << counts.discarded << " time=" << counts.time << '\n';
}

// The window's own run, on the window's engine: the record and its last exchanges, for --trace.
void MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps, sim::TraceSink& trace,
             const RunProgressFunction& progress)
{
    sim::ThreadGenerator().Seed(seed);
    sim::EngineOptions options;
    options.mode = mode;
    options.fewerThreadsIfRefused = true;
    options.maxSteps = maxSteps;
    options.progress = progress;
    sim::RunEngine(record, trace, options);
}

} // namespace

std::int32_t ReadParameter(std::string_view text)
{
    return sim::StrToInt(sim::FromUtf8(text));
}

std::int32_t ReadDataLength(std::string_view text)
{
    return sim::ConvertInput(sim::Input::DataLength, sim::FromUtf8(text));
}

void Run(const RunOptions& options, std::ostream& out, const TransmissionLog& log, const RunProgressFunction& progress)
{
    Check(options);
    if (options.method || options.delay || options.log || log) {
        RunMethod(options, out, log, progress);
        return;
    }
    sim::RunRecord record;
    record.N = options.blocks;
    record.k = options.k;
    record.p = options.p;
    sim::LastExchanges exchanges;
    MakeRun(record, options.mode, options.seed, options.maxSteps.value_or(INT64_MAX), exchanges, progress);

    out << "delivered=" << record.Nrec.load() << " rerequests=" << record.Nrep.load() << " steps=" << record.StepNo
        << '\n';
    if (options.trace)
        PrintTrace(exchanges.Table(), out);
}

} // namespace batch
