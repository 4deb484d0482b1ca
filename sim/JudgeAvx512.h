#pragma once
// The block test of the AVX-512 paths: eight draws to a register. Included by the two paths'
// files after each has chosen its instruction set; `Ifma` makes the remainders' fractions with
// 52-bit fused multiplications, which need divisors below 2^21 (JudgeTables::narrow). The
// including file has <immintrin.h> and <algorithm> in before its pragma.

#include "sim/BlockJudge.h"

namespace sim {
namespace {

template <bool Ifma>
struct Avx512Block {
    bool operator()(const JudgeTables& tables, std::uint64_t start) const noexcept
    {
        constexpr int kLanes = 8;
        const __m512i valueMask = _mm512_set1_epi64(0x7FFFFFFF);
        const __m512i reciprocal =
            _mm512_set1_epi64(static_cast<long long>(Ifma ? tables.reciprocal52 : tables.reciprocal));
        const __m512i low = _mm512_set1_epi64(static_cast<long long>(Ifma ? tables.low52 : tables.low));
        const __m512i width = _mm512_set1_epi64(static_cast<long long>(Ifma ? tables.width52 : tables.width));

        std::uint64_t base = start;
        bool corrupted = false;
        // The loop tests the position count first: a block of up to kTable positions leaves it
        // without a branch on its verdict.
        for (std::int64_t first = 0; first < tables.positions && !corrupted; first += JudgeTables::kTable) {
            const __m512i baseState = _mm512_set1_epi64(static_cast<long long>(base));
            const int inTable = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions - first));
            // All the positions of a table's group are judged before one test of their hits: a
            // test after each register would branch where the first corrupted character falls,
            // which the processor cannot predict, and a wrong guess costs more than the work saved.
            __mmask8 hits = 0;
            for (int lane = 0; lane < inTable; lane += kLanes) {
                const __m512i a = _mm512_load_si512(&tables.multiplier[static_cast<std::size_t>(lane)]);
                const __m512i c = _mm512_load_si512(&tables.addend[static_cast<std::size_t>(lane)]);
                const __m512i state = _mm512_add_epi64(_mm512_mullo_epi64(a, baseState), c);
                // The zero-masked shift: GCC 12 warns that the plain one's undefined filler "may be
                // used uninitialized".
                const __m512i value = _mm512_and_si512(_mm512_maskz_srli_epi64(0xFF, state, 32), valueMask);
                __m512i fraction;
                if constexpr (Ifma)
                    fraction = _mm512_madd52lo_epu64(_mm512_setzero_si512(), value, reciprocal);
                else
                    fraction = _mm512_mullo_epi64(value, reciprocal);
                // Lanes past the block's end are masked off the comparison.
                const auto inBlock =
                    static_cast<__mmask8>(inTable - lane >= kLanes ? 0xFF : (1u << (inTable - lane)) - 1);
                hits |= _mm512_mask_cmplt_epu64_mask(inBlock, _mm512_sub_epi64(fraction, low), width);
            }
            corrupted = hits != 0;
            base = tables.table(base);
        }
        return corrupted;
    }
};

} // namespace
} // namespace sim
