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

} // namespace

std::uint64_t JudgeWordAvx2(const JudgeTables& tables, std::uint64_t& state, int count)
{
    return JudgeBlocks(tables, state, count, Avx2Block{});
}

} // namespace sim
