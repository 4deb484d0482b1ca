// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/MethodRun.h"

#include "sim/base/Jump.h"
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
MethodOutcome JudgeChunks(const MethodRunParameters& parameters, MethodState& method, const RunWatch& watch,
                          Judging judging)
{
    const BlockJudge judge(parameters.mode, parameters.k, parameters.p, judging.path);
    const std::int64_t perChunk = BlocksPerChunk(judge);
    Generator seeded;
    seeded.Seed(parameters.seed);
    std::uint64_t state = Pack(seeded.State());
    Crew crew(judge, CrewThreads(judging.threads), perChunk, state, true);
    std::int64_t sentLeft = parameters.SentLimit();
    bool stopped = false;
    for (std::int64_t chunk = 0; !method.Done() && sentLeft > 0; ++chunk) {
        if (watch.stop && watch.stop->load(std::memory_order_relaxed)) {
            stopped = true;
            break;
        }
        const MethodCounts counts = method.Counts();
        crew.Take(chunk,
                  ChunksLeft(counts.delivered, counts.sent, parameters.blocks - counts.delivered, sentLeft, perChunk));
        const Verdicts verdicts{crew.DeliveredBits(), perChunk};
        std::int64_t taken = 0;
        if (watch.log) {
            for (const std::int64_t end = std::min(perChunk, sentLeft); taken < end && !method.Done(); ++taken) {
                const Transmission transmission = method.Transmit(verdicts.Intact(taken));
                watch.log(transmission, method.Counts());
            }
        } else {
            taken = method.Fold(verdicts, sentLeft);
        }
        state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken))(state);
        sentLeft -= taken;
        if (watch.progress)
            watch.progress(method.Counts());
    }
    MethodOutcome outcome{method.Counts(), RunEnd::Completed, Unpack(state)};
    if (stopped)
        outcome.end = RunEnd::Stopped;
    else if (!method.Done())
        outcome.end = parameters.SentLimit() == parameters.maxSent ? RunEnd::StepLimit : RunEnd::TimeLimit;
    return outcome;
}

} // namespace

MethodOutcome RunMethod(const MethodRunParameters& parameters, const RunWatch& watch, Judging judging)
{
    AnyMethod method = MakeMethod(parameters.method, parameters.blocks, parameters.Timing());
    return std::visit(
        [&](auto& m) {
            if (m.Done()) { // nothing to send: no crew to start
                Generator seeded;
                seeded.Seed(parameters.seed);
                return MethodOutcome{m.Counts(), RunEnd::Completed, seeded.State()};
            }
            return JudgeChunks(parameters, m, watch, judging);
        },
        method);
}

} // namespace sim
