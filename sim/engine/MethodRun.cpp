// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/MethodRun.h"

#include "sim/base/Jump.h"
#include "sim/base/Random.h"
#include "sim/engine/ChunkPlan.h"
#include "sim/engine/Crew.h"
#include "sim/method/Methods.h"

#include <variant>

namespace sim {
namespace {

template <Mode M, class MethodState>
MethodOutcome TransmitEach(const MethodRunParameters& parameters, MethodState& method, const EngineOptions& options,
                           const TransmissionLog& log)
{
    const CorruptionRule rule = CorruptionRule::For(parameters.mode, parameters.p);
    const std::int64_t draws = DrawCount(parameters.k);
    Generator& threadGenerator = ThreadGenerator();
    Generator generator = threadGenerator; // a local copy keeps the state in registers
    for (std::int64_t sent = 0; !method.Done() && sent < parameters.maxSent; ++sent) {
        if ((sent & 0xFFFF) == 0) {
            if (options.stop && options.stop->load(std::memory_order_relaxed))
                break;
            if (options.progress && sent > 0)
                options.progress(method.Counts().delivered);
        }
        const Transmission transmission = DrawAndTransmit<M>(method, rule, draws, generator);
        if (log)
            log(transmission);
    }
    threadGenerator = generator;
    return {method.Counts(), method.Done()};
}

// The verdicts come from the engine's crew, a chunk at a time, and the method folds them, or,
// for a log, takes them one by one; the generator then jumps over exactly the transmissions
// the method took.
template <class MethodState>
MethodOutcome JudgeChunks(const MethodRunParameters& parameters, MethodState& method, const EngineOptions& options,
                          const TransmissionLog& log)
{
    const BlockJudge judge(parameters.k, parameters.p, options.path);
    const std::int64_t perChunk = BlocksPerChunk(judge);
    std::uint64_t state = Pack(ThreadGenerator().State());
    Crew crew(judge, std::min(ThreadsFor(options), Crew::kMaxThreads), perChunk, state, options.fewerThreadsIfRefused);
    std::int64_t sentLeft = parameters.maxSent;
    for (std::int64_t chunk = 0; !method.Done() && sentLeft > 0; ++chunk) {
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            break;
        const MethodCounts counts = method.Counts();
        crew.Take(chunk,
                  ChunksLeft(counts.delivered, counts.sent, parameters.blocks - counts.delivered, sentLeft, perChunk));
        const Verdicts verdicts{crew.DeliveredBits(), perChunk};
        std::int64_t taken = 0;
        if (log) {
            for (const std::int64_t end = std::min(perChunk, sentLeft); taken < end && !method.Done(); ++taken)
                log(method.Transmit(verdicts.Intact(taken)));
        } else {
            taken = method.Fold(verdicts, sentLeft);
        }
        state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken))(state);
        sentLeft -= taken;
        if (options.progress)
            options.progress(method.Counts().delivered);
    }
    ThreadGenerator() = Generator(Unpack(state));
    return {method.Counts(), method.Done()};
}

} // namespace

MethodOutcome RunMethod(const MethodRunParameters& parameters, const EngineOptions& options, const TransmissionLog& log)
{
    AnyMethod method =
        MakeMethod(parameters.method, parameters.blocks, LineTiming::For(parameters.k, parameters.delay));
    return std::visit(
        [&](auto& m) {
            if (parameters.mode == Mode::Demonstration)
                return TransmitEach<Mode::Demonstration>(parameters, m, options, log);
            if (m.Done())
                return TransmitEach<Mode::Experiment>(parameters, m, options, log);
            return JudgeChunks(parameters, m, options, log);
        },
        method);
}

} // namespace sim
