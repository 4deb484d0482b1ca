#include "tools/batch/BatchRun.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "sim/engine/Engine.h"
#include "sim/method/RunPolicy.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"

#include <limits>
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

} // namespace

std::int32_t ReadParameter(std::string_view text)
{
    return sim::StrToInt(sim::FromUtf8(text));
}

std::int32_t ReadDataLength(std::string_view text)
{
    return sim::ConvertInput(sim::Input::DataLength, sim::FromUtf8(text));
}

void MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps, unsigned engineThreads,
             sim::TraceSink& trace)
{
    sim::ThreadGenerator().Seed(seed);
    if (mode == sim::Mode::Experiment) {
        sim::EngineOptions options;
        options.threads = engineThreads;
        options.fewerThreadsIfRefused = true; // as the sweep goes on with the threads it gets
        options.maxSteps = maxSteps;
        sim::RunEngine(record, trace, options);
    } else {
        while (record.Nrec.load() < record.N && record.StepNo < maxSteps && !record.StopRequest.load())
            sim::ExchangeStep(record, mode, trace);
    }
}

void Run(const RunOptions& options, std::ostream& out)
{
    if (!options.maxSteps) {
        if (const auto why = sim::WhyNotRun(options.mode, options.k, options.p, options.blocks))
            throw RefusedRun("--k " + std::to_string(options.k) + ", --p " + std::to_string(options.p) + ": " + *why +
                             "; bound the run with --max-steps");
    }

    sim::RunRecord record;
    record.N = options.blocks;
    record.k = options.k;
    record.p = options.p;
    sim::LastExchanges exchanges;
    MakeRun(record, options.mode, options.seed, options.maxSteps.value_or(std::numeric_limits<std::int64_t>::max()), 0,
            exchanges);

    out << "delivered=" << record.Nrec.load() << " rerequests=" << record.Nrep.load() << " steps=" << record.StepNo
        << '\n';
    if (options.trace)
        PrintTrace(exchanges.Table(), out);
}

} // namespace batch
