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
#include <utility>

namespace batch {
namespace {

// Writes one line per trace row, with tab-separated fields: the row's index, the sender's cell and
// the receiver's cell, converted to UTF-8.
void PrintTrace(const sim::TraceTable& table, std::ostream& out)
{
    for (int row = 0; row < sim::kTraceRows; ++row) {
        out << row << '\t' << sim::ToUtf8(table.Cell(sim::Station::Sender, row)) << '\t'
            << sim::ToUtf8(table.Cell(sim::Station::Receiver, row)) << '\n';
    }
}

sim::MethodRunParameters ParametersOf(const RunOptions& options)
{
    // An absent method or delay falls back to wait and 0 through Method() and Delay(). An absent
    // --max-steps becomes INT64_MAX, which in practice means no bound on transmissions.
    return {.method = options.Method(),
            .mode = options.mode,
            .blocks = options.blocks,
            .k = options.k,
            .p = options.p,
            .delay = options.Delay(),
            .maxSent = options.maxSteps.value_or(INT64_MAX),
            .seed = options.seed,
            .mechanics = options.mechanics};
}

// The mechanics' options given, as a refusal names them: "--window, --lose".
std::string MechanicsOptions(const sim::Mechanics& mechanics)
{
    // The order of this table fixes the order of the names in the message.
    const std::pair<const char*, bool> given[] = {
        {"--window", mechanics.window.has_value()},    {"--modulo", mechanics.modulo.has_value()},
        {"--answer-p", mechanics.answerP.has_value()}, {"--timeout", mechanics.timer.has_value()},
        {"--corrupt", !mechanics.corrupt.empty()},     {"--lose", !mechanics.lose.empty()}};
    std::string names;
    for (const auto& [name, isGiven] : given) {
        if (isGiven)
            (names += names.empty() ? "" : ", ") += name;
    }
    return names;
}

// What a refusal of the whole run is about: k and p, and the settings of the mechanics given.
std::string RunSettings(const RunOptions& options)
{
    const sim::Mechanics& mechanics = options.mechanics;
    // For example, k 5, p 99 and window 4 with no other mechanics settings give "--k 5, --p 99,
    // --window 4".
    std::string text = "--k " + std::to_string(options.k) + ", --p " + std::to_string(options.p);
    const std::pair<const char*, std::optional<std::int64_t>> settings[] = {{"--window", mechanics.window},
                                                                            {"--modulo", mechanics.modulo},
                                                                            {"--answer-p", mechanics.answerP},
                                                                            {"--timeout", mechanics.timer}};
    for (const auto& [name, value] : settings) {
        if (value)
            text += std::string(", ") + name + " " + std::to_string(*value);
    }
    return text;
}

// The options that do not go together, and a run that would take too long.
void Check(const RunOptions& options)
{
    // This counts as timed only for a method other than wait or a delay above 0. It is narrower
    // than RunOptions::Timed, which is also true for an explicitly given wait or 0, or for any
    // mechanics.
    const bool timed = options.Method() != sim::Method::Wait || options.Delay() > 0;
    if (const auto why = sim::WhyNotDataLength(options.Method(), options.Delay(), options.k))
        throw RefusedRun("--k " + std::to_string(options.k) + ": " + *why);
    // The trace refusals are checked before the settings fault. A --trace run with mechanics is
    // therefore refused for --trace, not for its settings.
    if (options.trace && timed)
        throw RefusedRun("--trace shows the window's tables of stop-and-wait, which know no delay: it takes only "
                         "--method wait and --delay 0; for the other runs, --log gives every transmission");
    if (options.trace && !options.mechanics.Ideal())
        throw RefusedRun(MechanicsOptions(options.mechanics) +
                         ": --trace shows the window's tables of stop-and-wait, which know no window, numbers, lost "
                         "answers, timer or chosen faults; with them, --log gives every transmission");
    if (options.trace && options.log)
        throw RefusedRun("--trace and --log: choose one; the trace shows the window's tables after the last step, "
                         "the log every transmission");
    if (const auto fault = sim::SettingsFaultOf(options.Method(), options.Delay(), options.mechanics))
        throw RefusedRun(sim::WhyNotSettings(*fault));
    // Only an unbounded run is asked whether it could end. Giving --max-steps lifts that refusal.
    if (!options.maxSteps) {
        if (const auto why = sim::WhyNotRun(ParametersOf(options)))
            throw RefusedRun(RunSettings(options) + ": " + *why + "; bound the run with --max-steps");
    }
}

// A run of a method: its time and the counts in 64 bits, which the bound on its transmissions
// keeps from overflowing.
sim::RunEnd RunMethod(const RunOptions& options, std::ostream& out, const TransmissionLog& log,
                      const RunProgressFunction& progress)
{
    sim::RunWatch watch;
    // The hooks are set only for callbacks that were given. They capture the callbacks by
    // reference, which is valid only for the duration of this call.
    if (log)
        watch.log = [&log](const sim::Transmission& transmission, const sim::MethodCounts&) { log(transmission); };
    if (progress)
        watch.progress = [&progress](const sim::MethodCounts& counts) { progress(counts.delivered); };
    const sim::MethodOutcome outcome = sim::RunMethod(ParametersOf(options), watch);
    const sim::MethodCounts& counts = outcome.counts;
    // Hitting the time limit throws after the run, and the counts line is not written. A
    // runtime_error is thrown here, not a RefusedRun.
    if (outcome.end == sim::RunEnd::TimeLimit)
        throw std::runtime_error("after " + std::to_string(counts.sent) +
                                 " transmissions the run's time would pass 2^63 - 1 character times, the most that "
                                 "its count holds; bound the run with --max-steps");
    // A run that reaches this function only through a log keeps the window's line format, with the
    // transmissions reported under "steps".
    if (!options.Timed()) {
        out << "delivered=" << counts.delivered << " rerequests=" << counts.rerequests << " steps=" << counts.sent
            << '\n';
        return outcome.end;
    }
    out << "delivered=" << counts.delivered << " rerequests=" << counts.rerequests << " sent=" << counts.sent
        << " discarded=" << counts.discarded << " time=" << counts.time;
    if (!options.mechanics.Ideal())
        out << " misdelivered=" << counts.misdelivered << " lost=" << counts.lost << " timeouts=" << counts.timeouts;
    out << '\n';
    return outcome.end;
}

// The window's own run, on the window's engine: the record and its last exchanges, for --trace.
sim::EngineEnd MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps,
                       sim::TraceSink& trace, const RunProgressFunction& progress)
{
    // Seeding the thread's generator before the engine starts makes the seed decide the engine's
    // draws.
    sim::ThreadGenerator().Seed(seed);
    sim::EngineOptions options;
    options.mode = mode;
    // If the system refuses some threads, the engine continues with fewer threads instead of
    // failing the run.
    options.fewerThreadsIfRefused = true;
    options.maxSteps = maxSteps;
    options.progress = progress;
    return sim::RunEngine(record, trace, options);
}

} // namespace

std::int32_t ReadParameter(std::string_view text)
{
    return sim::StrToInt(sim::FromUtf8(text));
}

std::int32_t ReadDataLength(std::string_view text)
{
    // Unlike ReadParameter, this reads k through the data-length input, which applies the window's
    // upper limit on k.
    return sim::ConvertInput(sim::Input::DataLength, sim::FromUtf8(text));
}

sim::RunEnd Run(const RunOptions& options, std::ostream& out, const TransmissionLog& log,
                const RunProgressFunction& progress)
{
    // All refusals come before anything is written to out.
    Check(options);
    // A timed run, a log path or a log callback sends the run to the method runner. Anything else
    // runs on the window's engine, which is the only one that can give --trace its tables.
    if (options.Timed() || options.log || log)
        return RunMethod(options, out, log, progress);
    sim::RunRecord record;
    record.N = options.blocks;
    record.k = options.k;
    record.p = options.p;
    sim::LastExchanges exchanges;
    const sim::EngineEnd end =
        MakeRun(record, options.mode, options.seed, options.maxSteps.value_or(INT64_MAX), exchanges, progress);

    // Nrec and Nrep are atomic loads, while StepNo is read directly. The line has the same shape
    // as the untimed line in RunMethod.
    out << "delivered=" << record.Nrec.load() << " rerequests=" << record.Nrep.load() << " steps=" << record.StepNo
        << '\n';
    if (options.trace)
        PrintTrace(exchanges.Table(), out);
    // Any engine end other than StepLimit is reported as Completed.
    return end == sim::EngineEnd::StepLimit ? sim::RunEnd::StepLimit : sim::RunEnd::Completed;
}

} // namespace batch
