// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block test of the AVX-512 paths: eight draws to a register. Included by the two paths'
// files after each has chosen its instruction set; `Ifma` makes the remainders' fractions with
// 52-bit fused multiplications, which need divisors below 2^21 (JudgeTables::narrow). The
// including file has <immintrin.h>, <algorithm>, <bit>, <cmath> and <utility> in before its pragma.

#include "sim/engine/BlockJudge.h"
#include "sim/engine/JudgeLoop.h"

namespace sim {
namespace {

constexpr int kLanes = 8;

// The corruption test of eight draws, its constants held in registers.
template <bool Ifma>
class LaneTest {
public:
    explicit LaneTest(const JudgeTables& tables)
        : reciprocal_(Broadcast(Ifma ? tables.reciprocal52 : tables.reciprocal)),
          // IFMA's multiplication adds to an accumulator: starting it at -F(lo) saves the
          // subtraction, and the 64-bit sum is the same as that of the 52-bit product minus F(lo).
          low_(Broadcast(Ifma ? 0 - tables.low52 : tables.low)),
          width_(Broadcast(Ifma ? tables.width52 : tables.width))
    {
    }

    // The lanes among `lanes` whose draw corrupts its character, from the raised generator
    // states of Rand31's draws (bits 33 to 63 are the draws' values).
    __mmask8 Hits(__m512i raised, __mmask8 lanes) const noexcept
    {
        // The zero-masked shift: GCC 12 warns that the plain one's undefined filler "may be used
        // uninitialized".
        const __m512i value = _mm512_maskz_srli_epi64(0xFF, raised, 33);
        __m512i offset;
        if constexpr (Ifma)
            offset = _mm512_madd52lo_epu64(low_, value, reciprocal_);
        else
            offset = _mm512_sub_epi64(_mm512_mullo_epi64(value, reciprocal_), low_);
        return _mm512_mask_cmplt_epu64_mask(lanes, offset, width_);
    }

private:
    static __m512i Broadcast(std::uint64_t value) noexcept { return _mm512_set1_epi64(static_cast<long long>(value)); }

    __m512i reciprocal_;
    __m512i low_;
    __m512i width_;
};

// The lanes of register `v` of a group of `inGroup` positions that lie inside it.
constexpr __mmask8 LanesIn(int inGroup, int v) noexcept
{
    const int left = inGroup - v * kLanes;
    return static_cast<__mmask8>(left >= kLanes ? 0xFF : (1u << left) - 1);
}

// Blocks of at most kTable positions, in `Vectors` registers: the maps to every position stay in
// registers for all the blocks of a word, and the loop over the registers unrolls.
//
// The hits are tested once, after the last register, unless a block is likely to be corrupted
// early: then also after `Early` registers, where at least three blocks in four already show a
// hit, so that the branch is mostly guessed right and most blocks skip the rest of the work. A
// test after each register would branch where the first corrupted character falls, which the
// processor cannot predict, and a wrong guess costs more than the work saved.
template <bool Ifma, int Vectors, int Early>
class ShortBlock {
public:
    explicit ShortBlock(const JudgeTables& tables)
        : test_(tables), lastLanes_(LanesIn(static_cast<int>(tables.positions), Vectors - 1))
    {
        for (int v = 0; v < Vectors; ++v) {
            multiplier_[v] = _mm512_load_si512(&tables.multiplier[static_cast<std::size_t>(v * kLanes)]);
            addend_[v] = _mm512_load_si512(&tables.addend[static_cast<std::size_t>(v * kLanes)]);
        }
    }

    bool operator()(const JudgeTables&, std::uint64_t start) const noexcept
    {
        const __m512i base = _mm512_set1_epi64(static_cast<long long>(start));
        __mmask8 hits = 0;
#pragma GCC unroll 8
        for (int v = 0; v < Vectors; ++v) {
            const __m512i raised = _mm512_add_epi64(_mm512_mullo_epi64(multiplier_[v], base), addend_[v]);
            hits |= test_.Hits(raised, v + 1 == Vectors ? lastLanes_ : 0xFF);
            if (v + 1 == Early && hits != 0)
                return true;
        }
        return hits != 0;
    }

private:
    LaneTest<Ifma> test_;
    __mmask8 lastLanes_;
    __m512i multiplier_[Vectors];
    __m512i addend_[Vectors];
};

// The groups of a block after its first, from the block's start state: one test of the hits
// per group of kTable positions.
template <bool Ifma>
bool CorruptedAfterFirstGroup(const JudgeTables& tables, const LaneTest<Ifma>& test, std::uint64_t start) noexcept
{
    std::uint64_t state = tables.table(start);
    for (std::int64_t first = JudgeTables::kTable; first < tables.positions; first += JudgeTables::kTable) {
        const __m512i base = _mm512_set1_epi64(static_cast<long long>(state));
        const int inGroup = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions - first));
        __mmask8 hits = 0;
        for (int v = 0; v * kLanes < inGroup; ++v) {
            const __m512i a = _mm512_load_si512(&tables.multiplier[static_cast<std::size_t>(v * kLanes)]);
            const __m512i c = _mm512_load_si512(&tables.addend[static_cast<std::size_t>(v * kLanes)]);
            hits |= test.Hits(_mm512_add_epi64(_mm512_mullo_epi64(a, base), c), LanesIn(inGroup, v));
        }
        if (hits != 0)
            return true;
        state = tables.table(state);
    }
    return false;
}

// Blocks of more than kTable positions: the first group of kTable positions as a short block of
// kVectors registers is judged, with its early test (most blocks that fail at all fail there);
// then the later groups.
inline constexpr int kVectors = JudgeTables::kTable / kLanes;

template <bool Ifma, int Early>
class LongBlock {
public:
    explicit LongBlock(const JudgeTables& tables) : first_(tables), test_(tables) {}

    bool operator()(const JudgeTables& tables, std::uint64_t start) const noexcept
    {
        return first_(tables, start) || CorruptedAfterFirstGroup(tables, test_, start);
    }

private:
    ShortBlock<Ifma, kVectors, Early> first_; // its last register is full: kTable lanes
    LaneTest<Ifma> test_;
};

// The start states of a word's `count` blocks, and `state` moved past the last one. Four chains
// go side by side, each a jump of four blocks: where most blocks fail early, one chain of a
// multiplication and an addition a block would take longer than judging them.
inline void BlockStarts(const JudgeTables& tables, std::uint64_t& state, int count, std::uint64_t (&starts)[64])
{
    constexpr int kChains = 4;
    const Affine jump = tables.blocksAhead[kChains];
    std::uint64_t chain[kChains];
    for (int c = 0; c < kChains; ++c)
        chain[c] = tables.blocksAhead[static_cast<std::size_t>(c)](state);
    for (int i = 0; i < count; i += kChains)
        for (int c = 0; c < kChains; ++c) {
            starts[i + c] = chain[c];
            chain[c] = jump(chain[c]);
        }
    // The chains end at the next whole four blocks: past the last one but for a chunk's last word.
    state = count % kChains == 0 ? chain[0] : Power(tables.block.map, static_cast<std::uint64_t>(count))(state);
}

// Where most blocks fail in their first register's positions, a block's branch on its verdict
// would be guessed wrong often: then a word's blocks are judged register by register across the
// blocks still standing. Each pass tests one register of the first group of every block that
// passed the registers before it, without a branch on the test, so that the work per block
// follows the chance that it is still intact. The few that pass the whole first group go on
// group by group as a long block does.
template <bool Ifma>
std::uint64_t JudgeFailingEarly(const JudgeTables& tables, std::uint64_t& state, int count)
{
    const LaneTest<Ifma> test(tables);
    std::uint64_t starts[64];
    BlockStarts(tables, state, count, starts);
    const int inGroup = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions));
    std::uint64_t standing = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    for (int v = 0; v * kLanes < inGroup && standing != 0; ++v) {
        const __m512i a = _mm512_load_si512(&tables.multiplier[static_cast<std::size_t>(v * kLanes)]);
        const __m512i c = _mm512_load_si512(&tables.addend[static_cast<std::size_t>(v * kLanes)]);
        const __mmask8 lanes = LanesIn(inGroup, v);
        for (std::uint64_t left = standing; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            const __m512i base = _mm512_set1_epi64(static_cast<long long>(starts[i]));
            const bool hit = test.Hits(_mm512_add_epi64(_mm512_mullo_epi64(a, base), c), lanes) != 0;
            standing &= ~(std::uint64_t{hit} << i);
        }
    }
    if (tables.positions <= JudgeTables::kTable)
        return standing;
    std::uint64_t delivered = 0;
    for (std::uint64_t left = standing; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        delivered |= std::uint64_t{!CorruptedAfterFirstGroup(tables, test, starts[i])} << i;
    }
    return delivered;
}

template <bool Ifma, int Vectors, int Early>
std::uint64_t JudgeShort(const JudgeTables& tables, std::uint64_t& state, int count)
{
    return JudgeBlocks(tables, state, count, ShortBlock<Ifma, Vectors, Early>(tables));
}

template <bool Ifma, int Early>
std::uint64_t JudgeLong(const JudgeTables& tables, std::uint64_t& state, int count)
{
    return JudgeBlocks(tables, state, count, LongBlock<Ifma, Early>(tables));
}

// The register after which a block of `vectors` registers is tested early: the first whose
// draws and those before hold a hit with a chance of at least 3/4; 0 for none before the last.
// Only 1, 2 and 4 are built: 3 becomes 4, and later ones are not worth a test.
inline int EarlyTest(const JudgeTables& tables, int vectors)
{
    const double intactLanes = std::pow(1 - tables.hitChance, kLanes);
    double intact = 1;
    for (int v = 1; v < vectors && v <= 4; ++v) {
        intact *= intactLanes;
        if (intact <= 0.25)
            return v == 3 ? (vectors > 4 ? 4 : 0) : v;
    }
    return 0;
}

// Chosen once per run: one judge per register count (1 to 8) and early test.
template <bool Ifma, int... Vectors>
WordJudge ChooseJudge(const JudgeTables& tables, std::integer_sequence<int, Vectors...>)
{
    // Half the blocks or more fail in the first register's positions, and at least two more
    // registers' work is saved for them.
    if (tables.positions > 2 * kLanes && std::pow(1 - tables.hitChance, kLanes) <= 0.5)
        return &JudgeFailingEarly<Ifma>;
    if (tables.positions > JudgeTables::kTable) {
        static constexpr WordJudge kLong[] = {&JudgeLong<Ifma, 0>, &JudgeLong<Ifma, 1>, &JudgeLong<Ifma, 2>,
                                              &JudgeLong<Ifma, 4>};
        const int early = EarlyTest(tables, kVectors);
        return kLong[early == 4 ? 3 : early];
    }
    static constexpr WordJudge kJudges[][4] = {{&JudgeShort<Ifma, Vectors + 1, 0>, &JudgeShort<Ifma, Vectors + 1, 1>,
                                                &JudgeShort<Ifma, Vectors + 1, 2>,
                                                &JudgeShort<Ifma, Vectors + 1, 4>}...};
    const int vectors = static_cast<int>((tables.positions + kLanes - 1) / kLanes);
    const int early = EarlyTest(tables, vectors);
    return kJudges[vectors - 1][early == 4 ? 3 : early];
}

template <bool Ifma>
WordJudge ChooseJudge(const JudgeTables& tables)
{
    return ChooseJudge<Ifma>(tables, std::make_integer_sequence<int, JudgeTables::kTable / kLanes>{});
}

} // namespace
} // namespace sim
