// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/Engine.h"

#include "sim/base/Jump.h"
#include "sim/base/Random.h"
#include "sim/engine/Crew.h"
#include "sim/method/Methods.h"

#include <algorithm>

namespace sim {
namespace {

// The blocks of a chunk that the run takes, from its first: the run ends at the block that
// brings the N-th receipt or uses up the steps left, and nothing after it counts.
struct Taken {
    std::int64_t blocks = 0;
    std::int64_t delivered = 0;
};

// Count in order, by the wait method's own fold over the chunk's verdicts.
Taken CountInOrder(Verdicts chunk, std::int64_t needed, std::int64_t stepsLeft)
{
    WaitMethod wait(needed, {});
    const std::int64_t blocks = wait.Fold(chunk, stepsLeft);
    return {blocks, wait.Counts().delivered};
}

// Remember the last `count` blocks taken, as the step would have shown them: their digits follow
// from the receipts before each, their repeats from the verdict before each.
void RememberLastBlocks(RecentExchanges& recent, std::int64_t count, Verdicts chunk, const Taken& taken,
                        const RunRecord& record, Mode mode, const BlockJudge& judge, std::uint64_t chunkStart)
{
    const std::int64_t first = std::max<std::int64_t>(0, taken.blocks - count);
    std::int64_t deliveredBefore = record.Nrec.load(std::memory_order_relaxed) + taken.delivered;
    for (std::int64_t b = first; b < taken.blocks; ++b)
        deliveredBefore -= chunk.Intact(b);
    bool repeat = first == 0 ? record.ErrorFlag : !chunk.Intact(first - 1);
    std::uint64_t draws = Power(judge.BlockJump(), static_cast<std::uint64_t>(first))(chunkStart);
    for (std::int64_t b = first; b < taken.blocks; ++b) {
        const bool corrupted = !chunk.Intact(b);
        recent.Show(record.StepNo + b, MakeBlockTrace(mode, record, deliveredBefore, repeat, Unpack(draws), corrupted));
        deliveredBefore += !corrupted;
        repeat = corrupted;
        draws = judge.BlockJump()(draws);
    }
}

// Commit the taken blocks to the run record and the thread's generator, as the plain loop's
// steps would have left them; returns the generator state after them.
std::uint64_t Commit(RunRecord& record, Verdicts chunk, const Taken& taken, const BlockJudge& judge,
                     std::uint64_t chunkStart)
{
    record.AddCounts(static_cast<std::int32_t>(taken.delivered), taken.blocks - taken.delivered);
    record.StepNo += taken.blocks;
    if (taken.blocks > 0)
        record.ErrorFlag = !chunk.Intact(taken.blocks - 1);
    const std::uint64_t state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken.blocks))(chunkStart);
    ThreadGenerator() = Generator(Unpack(state));
    return state;
}

} // namespace

ChunkPlan EnginePlan(const RunRecord& record, const EngineOptions& options)
{
    return ChunkPlan({options.mode, record.k, record.p, Pack(ThreadGenerator().State())}, options.path);
}

EngineEnd RunEngine(RunRecord& record, TraceSink& trace, const EngineOptions& options)
{
    Crew crew(EnginePlan(record, options), CrewThreads(options.threads), options.fewerThreadsIfRefused);
    return RunEngine(record, trace, crew, options);
}

EngineEnd RunEngine(RunRecord& record, TraceSink& trace, ChunkSource& verdicts, const EngineOptions& options)
{
    const BlockJudge& judge = verdicts.Plan().Judge();
    const std::int64_t perChunk = verdicts.Plan().BlocksPerChunk();
    std::uint64_t state = Pack(ThreadGenerator().State());

    std::int64_t stepsLeft = options.maxSteps;
    // The steps of this call only: earlier ones were shown already.
    const std::int64_t recentCount = std::max<std::int64_t>(options.recent, 0);
    RecentExchanges recent(static_cast<std::size_t>(recentCount));
    const auto show = [&] {
        recent.ShowTo(trace);
        if (options.shown)
            options.shown(record);
    };
    const auto stopRequested = [&record] {
        if (!record.StopRequest.load(std::memory_order_acquire))
            return false;
        record.StopRequest.store(false, std::memory_order_relaxed);
        return true;
    };

    for (;;) {
        const std::int64_t needed = std::int64_t{record.N} - record.Nrec.load(std::memory_order_relaxed);
        if (needed <= 0 || stepsLeft <= 0) {
            show();
            return needed <= 0 ? EngineEnd::Completed : EngineEnd::StepLimit;
        }

        const std::uint64_t* bits = verdicts.Next(
            ChunksLeft(record.Nrec.load(std::memory_order_relaxed), record.StepNo, needed, stepsLeft, perChunk));
        if (bits == nullptr) {
            if (stopRequested())
                return EngineEnd::Stopped;
            show();
            return EngineEnd::Waiting;
        }
        const Verdicts chunk{bits, perChunk};
        const Taken taken = CountInOrder(chunk, needed, stepsLeft);
        RememberLastBlocks(recent, recentCount, chunk, taken, record, options.mode, judge, state);
        state = Commit(record, chunk, taken, judge, state);
        stepsLeft -= taken.blocks;

        if (stopRequested())
            return EngineEnd::Stopped;
        if (options.progress)
            options.progress(record.Nrec.load(std::memory_order_relaxed));
        if (options.wanted && options.wanted())
            show();
    }
}

} // namespace sim
