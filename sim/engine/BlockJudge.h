// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Judging an experiment's block, corrupted or not, from the generator state before its draws,
// without making the draws one after another.
//
// Every draw of a block is one affine map of the block's start state (Jump.h), so the draws do
// not wait for each other: they are computed side by side, eight or four to a vector register
// where the processor has the instructions, and the block's verdict is known at its first
// corrupted character. The way of computing them is a path; the best one the processor offers
// is chosen at run time, and tests can force each one.

#include "sim/base/Jump.h"

#include <array>
#include <cstdint>

namespace sim {

enum class JudgePath : std::uint8_t {
    Best,       // the widest of the others that the processor offers
    Scalar,     // 64-bit multiplications, any processor (the page's WebAssembly too)
    Avx2,       // four draws to a 256-bit register
    Avx512,     // eight draws to a 512-bit register (F, DQ, VL)
    Avx512Ifma, // as Avx512, with 52-bit fused multiplications for the remainders of small divisors
};

// Whether this processor (and operating system) can run `path`; Best and Scalar always.
bool Supported(JudgePath path) noexcept;

// What every path works from: the corruption test of one draw and the maps from a block's
// start state to its positions.
//
// A draw corrupts its character when its remainder modulo d = |p + 1| lies in one interval
// [lo, hi] (the rule's wrapped comparison makes it an interval). The remainder is found without
// a division by Lemire's direct remainder computation ("fastmod", Lemire, Kaser and Kurz,
// 2019): for a 31-bit value v, f = ceil(2^64 / d) * v mod 2^64 is the fraction v / d scaled to
// 2^64, and v mod d = floor(f * d / 2^64). So "remainder in [lo, hi]" is "f in [F(lo), F(hi + 1))"
// with F(r) = ceil(r * 2^64 / d): one multiplication, one subtraction and one unsigned
// comparison per draw. With 52 fraction bits instead of 64 it stays exact for divisors below
// 2^21 (31 value bits plus 21 divisor bits), which fits the 52-bit multiplications of IFMA.
struct JudgeTables {
    static constexpr int kTable = 64; // positions reached straight from a block's start state

    enum class Verdict : std::uint8_t { Drawn, Intact, Corrupted };

    std::int64_t positions = 0;       // k + 6 draws, none when that is not positive
    Verdict verdict = Verdict::Drawn; // Intact or Corrupted: the same for every block, no draw needed
    Affine block;                     // the generator over one whole block
    Affine table;                     // the generator over kTable positions
    std::uint64_t reciprocal = 0;     // ceil(2^64 / d)
    std::uint64_t low = 0;            // F(lo)
    std::uint64_t width = 0;          // F(hi + 1) - F(lo), modulo 2^64
    bool narrow = false;              // d below 2^21: the 52-bit fraction is exact too
    std::uint64_t reciprocal52 = 0;
    std::uint64_t low52 = 0;
    std::uint64_t width52 = 0;
    double hitChance = 0; // of one draw: (hi - lo + 1) / d
    // Position j + 1 of a group of kTable, doubled, is multiplier[j] * S + addend[j] for the state
    // S before the group. Doubled (modulo 2^64), the state has Rand31's value in its top 31 bits,
    // where one shift takes it out.
    alignas(64) std::array<std::uint64_t, kTable> multiplier{};
    alignas(64) std::array<std::uint64_t, kTable> addend{};

    JudgeTables(std::int32_t k, std::int32_t p);
};

// Judges up to 64 consecutive blocks: bit i of the result is set when block i is delivered;
// `state` moves from the start of the first block to the end of the last one.
using WordJudge = std::uint64_t (*)(const JudgeTables& tables, std::uint64_t& state, int count);

class BlockJudge {
public:
    // Throws std::invalid_argument for a path the processor cannot run.
    BlockJudge(std::int32_t k, std::int32_t p, JudgePath path = JudgePath::Best);

    Affine BlockJump() const noexcept { return tables_.block; }
    std::int64_t Positions() const noexcept { return tables_.positions; }
    // The positions a block's verdict takes on average: up to its first corrupted character.
    double ExpectedPositions() const noexcept;
    std::uint64_t JudgeWord(std::uint64_t& state, int count) const { return judge_(tables_, state, count); }

private:
    JudgeTables tables_;
    WordJudge judge_;
};

// The vector paths, each in its own file (built for x86-64 only); each may run only where
// Supported says so. The AVX-512 ones pick a judge made for the block's length.
std::uint64_t JudgeWordAvx2(const JudgeTables& tables, std::uint64_t& state, int count);
WordJudge Avx512Judge(const JudgeTables& tables);
WordJudge Avx512IfmaJudge(const JudgeTables& tables);

} // namespace sim
