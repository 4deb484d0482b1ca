// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Judging a block, corrupted or not, from the generator state before its draws, without making
// the draws one after another.
//
// Every draw of a block is one affine map of the block's start state (Jump.h), so the draws do
// not wait for each other: they are computed side by side in vector registers where the
// processor has the instructions (eight positions of a block to an AVX-512 register, or one
// position of four or eight blocks to an AVX2 register), and a block's verdict is known at its
// first corrupted character. The way of computing them is a path; the best one the processor offers
// is chosen at run time, and tests can force each one. Both rules are judged so: the
// experiment's Rand31 draws and the demonstration's Rand15 draws.

#include "sim/base/Jump.h"
#include "sim/channel/Rule.h"

#include <array>
#include <cstdint>

namespace sim {

enum class JudgePath : std::uint8_t {
    Best,       // the widest of the others that the processor offers
    Scalar,     // 64-bit multiplications, any processor (the page's WebAssembly too)
    Avx2,       // four (Rand31) or eight (Rand15) draws to a 256-bit register, a block to a lane
    Avx512,     // eight draws to a 512-bit register (F, DQ, VL)
    Avx512Ifma, // as Avx512, with 52-bit fused multiplications for the remainders of small divisors
};

// Whether this processor (and operating system) can run `path`; Best and Scalar always.
bool Supported(JudgePath path) noexcept;

// What every path works from: the corruption test of one draw and the maps from a block's
// start state to its positions.
//
// Each position's map is scaled so that its result, the position's raised state, has the draw's
// value in its top bits: a shift by `valueShift` takes it out. For Rand31 that is the doubled
// state (31 value bits); for Rand15 the state times 2^33, whose top 15 bits are the value and
// which the high word, which Rand15 leaves alone, cannot reach.
//
// A draw corrupts its character when its remainder modulo d = |p + 1| lies in one interval
// [lo, hi] (the rule's wrapped comparison makes it an interval). The remainder is found without
// a division by Lemire's direct remainder computation ("fastmod", Lemire, Kaser and Kurz,
// 2019): for a value v of b bits, f = ceil(2^64 / d) * v mod 2^64 is the fraction v / d scaled to
// 2^64, and v mod d = floor(f * d / 2^64). So "remainder in [lo, hi]" is "f in [F(lo), F(hi + 1))"
// with F(r) = ceil(r * 2^64 / d): one multiplication, one subtraction and one unsigned
// comparison per draw. With 52 fraction bits instead of 64 it stays exact for Rand31's values
// and divisors below 2^21, which fits the 52-bit multiplications of IFMA.
struct JudgeTables {
    static constexpr int kTable = 64; // positions reached straight from a block's start state

    enum class Verdict : std::uint8_t { Drawn, Intact, Corrupted };

    std::int64_t positions = 0;       // k + 6 draws, none when that is not positive
    Verdict verdict = Verdict::Drawn; // Intact or Corrupted: the same for every block, no draw needed
    Leap block;                       // the generator over one whole block
    Affine table;                     // the generator over kTable positions (right in the bits it moves)
    std::uint64_t valueShift = 33;    // from a raised state to the draw's value
    std::uint64_t reciprocal = 0;     // ceil(2^64 / d)
    std::uint64_t low = 0;            // F(lo)
    std::uint64_t width = 0;          // F(hi + 1) - F(lo), modulo 2^64
    bool narrow = false;              // the 52-bit fraction is exact too (Rand31)
    std::uint64_t reciprocal52 = 0;
    std::uint64_t low52 = 0;
    std::uint64_t width52 = 0;
    double hitChance = 0; // of one draw
    // Position j + 1 of a group of kTable, raised, is multiplier[j] * S + addend[j] (modulo 2^64)
    // for the state S before the group.
    alignas(64) std::array<std::uint64_t, kTable> multiplier{};
    alignas(64) std::array<std::uint64_t, kTable> addend{};

    // Rand15's state and values fit 32-bit lanes, twice as many to a register: position j + 1's
    // low word is multiplier32[j] * s + addend32[j] (modulo 2^32) for the low word s before the
    // group, and its draw corrupts when reciprocal32 * value - low32 < width32 (modulo 2^32). For
    // divisors up to 2^15 that is the remainder's test with 32 fraction bits, exact for 15-bit
    // values; a larger divisor leaves every value its own remainder, and the test compares the
    // value, scaled by 2^17.
    bool rand15 = false;
    // The generator over 0 to 8 whole blocks: where a block goes to a lane, the lanes' start
    // states come from their first one's at once, with no chain of one block after another.
    std::array<Affine, 9> blocksAhead{};
    std::uint32_t reciprocal32 = 0;
    std::uint32_t low32 = 0;
    std::uint32_t width32 = 0;
    alignas(32) std::array<std::uint32_t, kTable> multiplier32{};
    alignas(32) std::array<std::uint32_t, kTable> addend32{};

    JudgeTables(Mode mode, std::int32_t k, std::int32_t p);
};

// Judges up to 64 consecutive blocks: bit i of the result is set when block i is delivered;
// `state` moves from the start of the first block to the end of the last one.
using WordJudge = std::uint64_t (*)(const JudgeTables& tables, std::uint64_t& state, int count);

class BlockJudge {
public:
    // Throws std::invalid_argument for a path the processor cannot run.
    BlockJudge(Mode mode, std::int32_t k, std::int32_t p, JudgePath path = JudgePath::Best);

    Leap BlockJump() const noexcept { return tables_.block; }
    std::int64_t Positions() const noexcept { return tables_.positions; }
    // The positions a block's verdict takes on average: up to its first corrupted character.
    double ExpectedPositions() const noexcept;
    std::uint64_t JudgeWord(std::uint64_t& state, int count) const
    {
        // The paths move the state by the block's affine map alone, which leaves the bits that
        // the draws do not change wrong: they are put back once a word.
        const std::uint64_t kept = state & ~tables_.block.moved;
        const std::uint64_t delivered = judge_(tables_, state, count);
        state = (state & tables_.block.moved) | kept;
        return delivered;
    }

private:
    JudgeTables tables_;
    WordJudge judge_;
};

// The vector paths, each in its own file (built for x86-64 only); each may run only where
// Supported says so. Each picks a judge made for the rule (AVX2) or the block's length (AVX-512,
// Rand31's draws only: Rand15's go to the AVX2 path there too).
WordJudge Avx2Judge(const JudgeTables& tables);
WordJudge Avx512Judge(const JudgeTables& tables);
WordJudge Avx512IfmaJudge(const JudgeTables& tables);

} // namespace sim
