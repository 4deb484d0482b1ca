#include "tools/batch/BatchRun.h"

#include "sim/Convert.h"
#include "sim/Engine.h"
#include "sim/Exception.h"
#include "sim/Random.h"
#include "sim/RunControl.h"
#include "sim/RunRecord.h"
#include "sim/Text.h"
#include "sim/Trace.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace batch {
namespace {

// The largest value a draw can take; it takes every value from 0 up to it, since both
// generators run through all their states. Demonstration draws are Rand15 remainders, so they
// stay below 32768 whatever the divisor.
std::int64_t LargestDraw(const sim::CorruptionRule& rule)
{
    const std::int64_t largestRandom = rule.mode == sim::Mode::Demonstration ? 32767 : 2147483647;
    return std::min(rule.Remainders() - 1, largestRandom);
}

void PrintTrace(const sim::TraceTable& table, std::ostream& out)
{
    for (int row = 0; row < sim::kTraceRows; ++row) {
        out << row << '\t' << sim::ToUtf8(table.Cell(sim::Station::Sender, row)) << '\t'
            << sim::ToUtf8(table.Cell(sim::Station::Receiver, row)) << '\n';
    }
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

bool NeverDelivers(sim::Mode mode, std::int32_t k, std::int32_t p)
{
    if (sim::DrawCount(k) == 0)
        return false; // no draw, so every block is acknowledged
    const auto rule = sim::CorruptionRule::For(mode, p);
    const std::int64_t largest = LargestDraw(rule);
    return rule.HitsAmong(largest).Count() == largest + 1;
}

void MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps,
             unsigned engineThreads, sim::TraceSink& trace)
{
    sim::ThreadGenerator().Seed(seed);
    if (mode == sim::Mode::Experiment) {
        sim::EngineOptions options;
        options.threads = engineThreads;
        options.maxSteps = maxSteps;
        sim::RunEngine(record, trace, options);
    } else {
        while (record.Nrec.load() < record.N && record.StepNo < maxSteps)
            sim::ExchangeStep(record, mode, trace);
    }
}

void Run(const RunOptions& options, std::ostream& out)
{
    if (!options.maxSteps && options.blocks > 0 && NeverDelivers(options.mode, options.k, options.p))
        throw RefusedRun("every character is corrupted with --k " + std::to_string(options.k) + " and --p " +
                         std::to_string(options.p) +
                         " in this --mode, so no block is ever delivered; bound the run with --max-steps");

    sim::RunRecord record;
    record.N = options.blocks;
    record.k = options.k;
    record.p = options.p;
    sim::LastExchanges exchanges;
    MakeRun(record, options.mode, options.seed, options.maxSteps.value_or(std::numeric_limits<std::int64_t>::max()),
            0, exchanges);

    out << "delivered=" << record.Nrec.load() << " rerequests=" << record.Nrep.load() << " steps=" << record.StepNo
        << '\n';
    if (options.trace)
        PrintTrace(exchanges.Table(), out);
}

} // namespace batch
