#include "sim/Engine.h"

#include "sim/BlockJudge.h"
#include "sim/Crew.h"
#include "sim/Jump.h"
#include "sim/Random.h"

#include <algorithm>
#include <array>
#include <thread>

namespace sim {
namespace {

// A chunk takes some tens of microseconds; a round of four chunks per thread lets a running
// thread take over a late one's share in small pieces, and still lasts well under a millisecond.
// The first rounds are smaller (one chunk, then doubling), so that a short run does not judge
// many blocks past its end.
constexpr std::int64_t kDrawsPerChunk = 1 << 16;
constexpr int kChunksPerThread = 4;

unsigned ThreadsFor(const EngineOptions& options)
{
    if (options.threads != 0)
        return options.threads;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max(1u, cores / std::max(1u, options.runsAtOnce));
}

// The row groups' latest exchanges, kept across rounds for the display.
class RecentBlocks {
public:
    explicit RecentBlocks(std::int64_t firstStep) : first_(firstStep), latest_(firstStep - 1) {}

    void Remember(const BlockTrace& block, std::int64_t step)
    {
        groups_[static_cast<std::size_t>(RowGroup(step))] = block;
        latest_ = step;
    }

    // Oldest first, as the plain loop would have written them.
    void ShowTo(TraceSink& trace) const
    {
        for (std::int64_t step = std::max(first_, latest_ - (kRowGroups - 1)); step <= latest_; ++step)
            trace.Show(RowGroup(step), groups_[static_cast<std::size_t>(RowGroup(step))]);
    }

private:
    std::array<BlockTrace, kRowGroups> groups_;
    std::int64_t first_; // the first step of this call: earlier ones were shown already
    std::int64_t latest_;
};

// The blocks of a round that the run takes, from its first: the run ends at the block that
// brings the N-th receipt or uses up the steps left, and nothing after it counts.
struct Taken {
    std::int64_t blocks = 0;
    std::int64_t delivered = 0;
};

// Count in order: whole chunks while they cannot hold the end, then block by block.
Taken CountInOrder(const Crew& round, std::int64_t needed, std::int64_t stepsLeft)
{
    Taken taken;
    const std::int64_t perChunk = round.BlocksPerChunk();
    for (int c = 0; c < round.Chunks(); ++c) {
        const std::int64_t inChunk = round.DeliveredInChunk(c);
        if (taken.delivered + inChunk < needed && taken.blocks + perChunk <= stepsLeft) {
            taken.blocks += perChunk;
            taken.delivered += inChunk;
            continue;
        }
        const std::int64_t end = taken.blocks + perChunk;
        while (taken.blocks < end && taken.delivered < needed && taken.blocks < stepsLeft)
            taken.delivered += round.Delivered(taken.blocks++);
        break;
    }
    return taken;
}

// Remember the last (up to kRowGroups) blocks taken, as the step would have shown them: their
// digits follow from the receipts before each, their repeats from the verdict before each.
void RememberLastBlocks(RecentBlocks& recent, const Crew& round, const Taken& taken, const RunRecord& record,
                        const BlockJudge& judge, std::uint64_t roundStart)
{
    const std::int64_t first = std::max<std::int64_t>(0, taken.blocks - kRowGroups);
    std::int64_t deliveredBefore = record.Nrec.load(std::memory_order_relaxed) + taken.delivered;
    for (std::int64_t b = first; b < taken.blocks; ++b)
        deliveredBefore -= round.Delivered(b);
    bool repeat = first == 0 ? record.ErrorFlag : !round.Delivered(first - 1);
    for (std::int64_t b = first; b < taken.blocks; ++b) {
        const bool corrupted = !round.Delivered(b);
        const RandomState draws = Unpack(Power(judge.BlockJump(), static_cast<std::uint64_t>(b))(roundStart));
        recent.Remember(MakeBlockTrace(Mode::Experiment, record, deliveredBefore, repeat, draws, corrupted),
                        record.StepNo + b);
        deliveredBefore += !corrupted;
        repeat = corrupted;
    }
}

// Commit the taken prefix to the run record and the thread's generator, as the plain loop's
// steps would have left them; returns the generator state after it.
std::uint64_t Commit(RunRecord& record, const Crew& round, const Taken& taken, const BlockJudge& judge,
                     std::uint64_t roundStart)
{
    record.AddCounts(static_cast<std::int32_t>(taken.delivered), taken.blocks - taken.delivered);
    record.StepNo += taken.blocks;
    if (taken.blocks > 0)
        record.ErrorFlag = !round.Delivered(taken.blocks - 1);
    const std::uint64_t state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken.blocks))(roundStart);
    ThreadGenerator() = Generator(Unpack(state));
    return state;
}

} // namespace

EngineEnd RunEngine(RunRecord& record, TraceSink& trace, const EngineOptions& options)
{
    const BlockJudge judge(record.k, record.p, options.path);
    const unsigned threads = std::min(ThreadsFor(options), Crew::kMaxThreads);
    const std::int64_t perChunk =
        std::clamp<std::int64_t>(kDrawsPerChunk / std::max<std::int64_t>(judge.Positions(), 1), 1, kDrawsPerChunk);
    Crew round(judge, threads, perChunk, static_cast<int>(kChunksPerThread * threads));

    std::uint64_t state = Pack(ThreadGenerator().State());
    std::int64_t stepsLeft = options.maxSteps;
    std::int64_t chunks = 1;
    RecentBlocks recent(record.StepNo);
    const auto show = [&] {
        recent.ShowTo(trace);
        if (options.shown)
            options.shown(record);
    };

    for (;;) {
        const std::int64_t needed = std::int64_t{record.N} - record.Nrec.load(std::memory_order_relaxed);
        if (needed <= 0 || stepsLeft <= 0) {
            show();
            return needed <= 0 ? EngineEnd::Completed : EngineEnd::StepLimit;
        }

        round.JudgeRound(state, static_cast<int>(std::min(chunks, (stepsLeft - 1) / perChunk + 1)));
        chunks = std::min<std::int64_t>(2 * chunks, round.MaxChunks());
        const Taken taken = CountInOrder(round, needed, stepsLeft);
        RememberLastBlocks(recent, round, taken, record, judge, state);
        state = Commit(record, round, taken, judge, state);
        stepsLeft -= taken.blocks;

        if (record.StopRequest.load(std::memory_order_acquire)) {
            record.StopRequest.store(false, std::memory_order_relaxed);
            return EngineEnd::Stopped;
        }
        if (options.wanted && options.wanted())
            show();
    }
}

} // namespace sim
