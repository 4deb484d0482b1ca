// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an engine cuts a run into chunks of consecutive blocks, how far ahead they may be judged,
// and where the engine takes their verdicts from: the same for the window's run and for the
// methods' runs, and the same wherever the chunks are judged.

#include "sim/base/Jump.h"
#include "sim/channel/Rule.h"
#include "sim/engine/BlockJudge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace sim {

// A chunk takes some microseconds: short enough that a thread that runs takes over a late
// one's work in small pieces and that a stop is honoured at once, long against the hand-over.
// Its work is the positions its blocks' verdicts take, which where most blocks fail early are
// far fewer than their characters.
inline constexpr std::int64_t kDrawsPerChunk = 1 << 16;

inline std::int64_t BlocksPerChunk(const BlockJudge& judge) noexcept
{
    const double blocks = static_cast<double>(kDrawsPerChunk) / std::max(judge.ExpectedPositions(), 1.0);
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(blocks), 1, kDrawsPerChunk);
}

// What a run's chunks are judged from: the rule, the block's data length and error parameter,
// and the generator state where chunk 0 begins. A page's worker sends them to its helpers, which
// make the same plan of them.
struct PlanInputs {
    Mode mode = Mode::Experiment;
    std::int32_t k = 0;
    std::int32_t p = 0;
    std::uint64_t start = 0;

    friend bool operator==(const PlanInputs&, const PlanInputs&) = default;
};

// A run's chunks: each holds BlocksPerChunk blocks, from the inputs' start on. Judging a chunk
// is a pure function of the inputs, so whoever makes a plan of the same inputs, a thread of the
// crew or a page's worker with a module of its own, gives any chunk the same verdicts, on any
// judging path.
class ChunkPlan {
public:
    explicit ChunkPlan(const PlanInputs& inputs, JudgePath path = JudgePath::Best)
        : inputs_(inputs),
          judge_(inputs.mode, inputs.k, inputs.p, path),
          perChunk_(sim::BlocksPerChunk(judge_)),
          chunkJump_(Power(judge_.BlockJump(), static_cast<std::uint64_t>(perChunk_)))
    {
    }

    const PlanInputs& Inputs() const noexcept { return inputs_; }
    std::uint64_t Start() const noexcept { return inputs_.start; }
    const BlockJudge& Judge() const noexcept { return judge_; }
    std::int64_t BlocksPerChunk() const noexcept { return perChunk_; }
    // A chunk's verdicts as bits, block i in bit i % 64 of word i / 64 (bits past the chunk are 0).
    std::size_t Words() const noexcept { return static_cast<std::size_t>((perChunk_ + 63) / 64); }

    // Writes chunk `chunk`'s Words() words, giving up between two of them once `goOn()` is false;
    // returns whether it wrote them all.
    template <class GoOn>
    bool Judge(std::int64_t chunk, std::uint64_t* words, GoOn&& goOn) const
    {
        std::uint64_t state = Power(chunkJump_, static_cast<std::uint64_t>(chunk))(inputs_.start);
        std::int64_t left = perChunk_;
        for (std::size_t w = 0; w < Words(); ++w, left -= 64) {
            if (!goOn())
                return false;
            words[w] = judge_.JudgeWord(state, static_cast<int>(std::min<std::int64_t>(64, left)));
        }
        return true;
    }
    void Judge(std::int64_t chunk, std::uint64_t* words) const
    {
        Judge(chunk, words, [] { return true; });
    }

private:
    PlanInputs inputs_;
    BlockJudge judge_;
    std::int64_t perChunk_;
    Leap chunkJump_; // the generator over one chunk
};

// Where an engine takes the verdicts of a run's chunks from, one after another from chunk 0:
// a crew of threads, which always has them, or the workers of a page, which may not have them
// yet.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;

    virtual const ChunkPlan& Plan() const noexcept = 0;
    // The next chunk's verdicts (Plan().Words() words), kept until the next call; or null when
    // they cannot be had now, and then the next call asks for the same chunk again. `chunksLeft`
    // is about how many chunks the run may still need from this one on: no more is judged ahead,
    // so that little is judged past the run's end.
    virtual const std::uint64_t* Next(std::int64_t chunksLeft) = 0;
};

// About how many chunks the run still needs: by the transmissions left, and by the receipts
// still needed at the rate seen so far, with a margin. A guess too small costs only some idle
// helper time near the end.
inline std::int64_t ChunksLeft(std::int64_t delivered, std::int64_t sent, std::int64_t needed, std::int64_t sentLeft,
                               std::int64_t perChunk) noexcept
{
    constexpr double kFar = 1 << 30; // beyond any window
    double left = std::min(kFar, static_cast<double>(sentLeft / perChunk) + 1);
    if (delivered > 0) {
        const double blocks = static_cast<double>(needed) * static_cast<double>(sent) / static_cast<double>(delivered);
        left = std::min(left, blocks * 1.25 / static_cast<double>(perChunk) + 2);
    }
    return static_cast<std::int64_t>(left);
}

} // namespace sim
