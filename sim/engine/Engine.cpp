// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/Engine.h"

#include "sim/base/Jump.h"
#include "sim/base/Random.h"
#include "sim/engine/BlockJudge.h"
#include "sim/engine/ChunkPlan.h"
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
Taken CountInOrder(const Crew& crew, std::int64_t needed, std::int64_t stepsLeft)
{
    WaitMethod wait(needed, {});
    const std::int64_t blocks = wait.Fold({crew.DeliveredBits(), crew.BlocksPerChunk()}, stepsLeft);
    return {blocks, wait.Counts().delivered};
}

// Remember the last `count` blocks taken, as the step would have shown them: their digits follow
// from the receipts before each, their repeats from the verdict before each.
void RememberLastBlocks(RecentExchanges& recent, std::int64_t count, const Crew& crew, const Taken& taken,
                        const RunRecord& record, Mode mode, const BlockJudge& judge, std::uint64_t chunkStart)
{
    const std::int64_t first = std::max<std::int64_t>(0, taken.blocks - count);
    std::int64_t deliveredBefore = record.Nrec.load(std::memory_order_relaxed) + taken.delivered;
    for (std::int64_t b = first; b < taken.blocks; ++b)
        deliveredBefore -= crew.Delivered(b);
    bool repeat = first == 0 ? record.ErrorFlag : !crew.Delivered(first - 1);
    std::uint64_t draws = Power(judge.BlockJump(), static_cast<std::uint64_t>(first))(chunkStart);
    for (std::int64_t b = first; b < taken.blocks; ++b) {
        const bool corrupted = !crew.Delivered(b);
        recent.Show(record.StepNo + b, MakeBlockTrace(mode, record, deliveredBefore, repeat, Unpack(draws), corrupted));
        deliveredBefore += !corrupted;
        repeat = corrupted;
        draws = judge.BlockJump()(draws);
    }
}

// Commit the taken blocks to the run record and the thread's generator, as the plain loop's
// steps would have left them; returns the generator state after them.
std::uint64_t Commit(RunRecord& record, const Crew& crew, const Taken& taken, const BlockJudge& judge,
                     std::uint64_t chunkStart)
{
    record.AddCounts(static_cast<std::int32_t>(taken.delivered), taken.blocks - taken.delivered);
    record.StepNo += taken.blocks;
    if (taken.blocks > 0)
        record.ErrorFlag = !crew.Delivered(taken.blocks - 1);
    const std::uint64_t state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken.blocks))(chunkStart);
    ThreadGenerator() = Generator(Unpack(state));
    return state;
}

} // namespace

EngineEnd RunEngine(RunRecord& record, TraceSink& trace, const EngineOptions& options)
{
    const BlockJudge judge(options.mode, record.k, record.p, options.path);
    const std::int64_t perChunk = BlocksPerChunk(judge);
    std::uint64_t state = Pack(ThreadGenerator().State());
    Crew crew(judge, CrewThreads(options.threads), perChunk, state, options.fewerThreadsIfRefused);

    std::int64_t stepsLeft = options.maxSteps;
    // The steps of this call only: earlier ones were shown already.
    const std::int64_t recentCount = std::max<std::int64_t>(options.recent, 0);
    RecentExchanges recent(static_cast<std::size_t>(recentCount));
    const auto show = [&] {
        recent.ShowTo(trace);
        if (options.shown)
            options.shown(record);
    };

    for (std::int64_t chunk = 0;; ++chunk) {
        const std::int64_t needed = std::int64_t{record.N} - record.Nrec.load(std::memory_order_relaxed);
        if (needed <= 0 || stepsLeft <= 0) {
            show();
            return needed <= 0 ? EngineEnd::Completed : EngineEnd::StepLimit;
        }

        crew.Take(chunk,
                  ChunksLeft(record.Nrec.load(std::memory_order_relaxed), record.StepNo, needed, stepsLeft, perChunk));
        const Taken taken = CountInOrder(crew, needed, stepsLeft);
        RememberLastBlocks(recent, recentCount, crew, taken, record, options.mode, judge, state);
        state = Commit(record, crew, taken, judge, state);
        stepsLeft -= taken.blocks;

        if (record.StopRequest.load(std::memory_order_acquire)) {
            record.StopRequest.store(false, std::memory_order_relaxed);
            return EngineEnd::Stopped;
        }
        if (options.progress)
            options.progress(record.Nrec.load(std::memory_order_relaxed));
        if (options.wanted && options.wanted())
            show();
    }
}

} // namespace sim
