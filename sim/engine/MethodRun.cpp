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

// The verdicts come from the engine's crew, a chunk at a time, and the method folds them, or,
// for a log, takes them one by one; the generator then jumps over exactly the transmissions
// the method took.
template <class MethodState>
MethodOutcome JudgeChunks(const MethodRunParameters& parameters, MethodState& method, const EngineOptions& options,
                          const TransmissionLog& log)
{
    const BlockJudge judge(parameters.mode, parameters.k, parameters.p, options.path);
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
            if (m.Done()) // nothing to send: no crew to start
                return MethodOutcome{m.Counts(), true};
            return JudgeChunks(parameters, m, options, log);
        },
        method);
}

} // namespace sim
