// SPDX-License-Identifier: GPL-3.0-or-later
// The judging path for AVX2: four draws to a register. AVX2 has no 64-bit multiplication or
// unsigned comparison, so the state's product is put together from three 32 x 32-bit products
// and the comparison is made signed after flipping the sign bits.

#include "sim/engine/BlockJudge.h"

// Everything from outside comes in before the target pragma, so that no shared inline function
// is compiled for instructions that other callers' processors may lack.
#include <immintrin.h>

#include <algorithm>

#pragma GCC target("avx2")

#include "sim/engine/JudgeLoop.h"

namespace sim {
namespace {

struct Avx2Block {
    bool operator()(const JudgeTables& tables, std::uint64_t start) const noexcept
    {
        constexpr int kLanes = 4;
        const __m256i reciprocal = _mm256_set1_epi64x(static_cast<long long>(tables.reciprocal));
        const __m256i reciprocalHigh = _mm256_set1_epi64x(static_cast<long long>(tables.reciprocal >> 32));
        const __m256i low = _mm256_set1_epi64x(static_cast<long long>(tables.low));
        const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{1} << 63));
        const __m256i width = _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(tables.width)), sign);
        const __m256i shift = _mm256_set1_epi64x(static_cast<long long>(tables.valueShift));

        std::uint64_t base = start;
        bool corrupted = false;
        // The loop tests the position count first: a block of up to kTable positions leaves it
        // without a branch on its verdict.
        for (std::int64_t first = 0; first < tables.positions && !corrupted; first += JudgeTables::kTable) {
            const __m256i baseLow = _mm256_set1_epi64x(static_cast<long long>(base));
            const __m256i baseHigh = _mm256_set1_epi64x(static_cast<long long>(base >> 32));
            const int inTable = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions - first));
            // One test for a table's group of positions, as on the AVX-512 path (JudgeAvx512.h).
            int hits = 0;
            for (int lane = 0; lane < inTable; lane += kLanes) {
                const __m256i a = _mm256_load_si256(
                    reinterpret_cast<const __m256i*>(&tables.multiplier[static_cast<std::size_t>(lane)]));
                const __m256i c =
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(&tables.addend[static_cast<std::size_t>(lane)]));
                const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), baseLow),
                                                       _mm256_mul_epu32(a, baseHigh));
                const __m256i raised =
                    _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(a, baseLow), _mm256_slli_epi64(cross, 32)), c);
                const __m256i value = _mm256_srlv_epi64(raised, shift);
                const __m256i fraction =
                    _mm256_add_epi64(_mm256_mul_epu32(value, reciprocal),
                                     _mm256_slli_epi64(_mm256_mul_epu32(value, reciprocalHigh), 32));
                const __m256i offset = _mm256_xor_si256(_mm256_sub_epi64(fraction, low), sign);
                int laneHits = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(width, offset)));
                if (inTable - lane < kLanes)
                    laneHits &= (1 << (inTable - lane)) - 1; // the lanes past the block's end
                hits |= laneHits;
            }
            corrupted = hits != 0;
            base = tables.table(base);
        }
        return corrupted;
    }
};

std::uint64_t JudgeWordAvx2(const JudgeTables& tables, std::uint64_t& state, int count)
{
    return JudgeBlocks(tables, state, count, Avx2Block{});
}

// The demonstration's draws in 32-bit lanes: Rand15 steps a 32-bit state, and its 15-bit values
// have their remainders' test in 32 bits (JudgeTables), so no 64-bit product is needed. Each
// lane is a block of its own, eight side by side, and the positions go one by one for all eight:
// short blocks fill every lane, and where blocks fail early the eight stop together once each has
// a corrupted character.
class Rand15Lanes {
public:
    static constexpr int kLanes = 8;

    explicit Rand15Lanes(const JudgeTables& tables)
        : tables_(tables), reciprocal_(Broadcast(tables.reciprocal32)), low_(Broadcast(tables.low32)),
          sign_(Broadcast(0x80000000u)), width_(_mm256_xor_si256(Broadcast(tables.width32), sign_)),
          valueMask_(Broadcast(0x7FFFu)), tableA_(Broadcast(static_cast<std::uint32_t>(tables.table.a))),
          tableC_(Broadcast(static_cast<std::uint32_t>(tables.table.c)))
    {
    }

    // The lanes whose block, from low word `s`, has a corrupted character: all ones in each.
    __m256i Corrupted(__m256i s) const noexcept
    {
        __m256i hits = _mm256_setzero_si256();
        for (std::int64_t first = 0; first < tables_.positions; first += JudgeTables::kTable) {
            const int inTable = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables_.positions - first));
            for (int j = 0; j < inTable; j += kLanes) {
                const int end = std::min(j + kLanes, inTable);
                for (int i = j; i < end; ++i)
                    hits = _mm256_or_si256(hits, Hits(s, static_cast<std::size_t>(i)));
                if (_mm256_movemask_ps(_mm256_castsi256_ps(hits)) == 0xFF)
                    return hits;
            }
            s = _mm256_add_epi32(_mm256_mullo_epi32(tableA_, s), tableC_);
        }
        return hits;
    }

private:
    static __m256i Broadcast(std::uint32_t value) noexcept { return _mm256_set1_epi32(static_cast<int>(value)); }

    __m256i Hits(__m256i s, std::size_t position) const noexcept
    {
        const __m256i state = _mm256_add_epi32(_mm256_mullo_epi32(Broadcast(tables_.multiplier32[position]), s),
                                               Broadcast(tables_.addend32[position]));
        const __m256i value = _mm256_and_si256(_mm256_srli_epi32(state, 16), valueMask_);
        const __m256i offset = _mm256_xor_si256(_mm256_sub_epi32(_mm256_mullo_epi32(value, reciprocal_), low_), sign_);
        return _mm256_cmpgt_epi32(width_, offset);
    }

    const JudgeTables& tables_;
    __m256i reciprocal_;
    __m256i low_;
    __m256i sign_;
    __m256i width_;
    __m256i valueMask_;
    __m256i tableA_;
    __m256i tableC_;
};

std::uint64_t JudgeWordAvx2Rand15(const JudgeTables& tables, std::uint64_t& state, int count)
{
    alignas(32) std::uint32_t starts[64] = {};
    std::uint64_t start = state;
    for (int i = 0; i < count; ++i) {
        starts[i] = static_cast<std::uint32_t>(start);
        start = tables.block.map(start); // JudgeWord puts back the bits it must not move
    }
    state = start;
    const Rand15Lanes lanes(tables);
    std::uint64_t delivered = 0;
    for (int i = 0; i < count; i += Rand15Lanes::kLanes) {
        const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(&starts[i]));
        const auto corrupted = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes.Corrupted(s))));
        delivered |= std::uint64_t{~corrupted & 0xFFu} << i;
    }
    return count == 64 ? delivered : delivered & ((std::uint64_t{1} << count) - 1);
}

} // namespace

WordJudge Avx2Judge(const JudgeTables& tables)
{
    return tables.rand15 ? &JudgeWordAvx2Rand15 : &JudgeWordAvx2;
}

} // namespace sim
