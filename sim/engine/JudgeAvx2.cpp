// SPDX-License-Identifier: GPL-3.0-or-later
// The judging path for AVX2. Each lane of a register is a block of its own and the positions go
// one by one for all the register's blocks, which stop together once each has a corrupted
// character: short blocks fill every lane, no block pays for a start of its own, and where blocks
// fail early little is drawn past their first corrupted characters.
//
// The experiment's Rand31 draws take 64-bit lanes, four to a register. AVX2 has no 64-bit
// multiplication or unsigned comparison, so a product is put together from 32 x 32-bit products
// and the comparison is made signed after flipping the sign bits. The demonstration's Rand15
// draws take 32-bit lanes, eight to a register: its state and its remainders' test fit 32 bits
// (JudgeTables).

#include "sim/engine/BlockJudge.h"

// Everything from outside comes in before the target pragma, so that no shared inline function
// is compiled for instructions that other callers' processors may lack.
#include <immintrin.h>

#include <algorithm>

#pragma GCC target("avx2")

namespace sim {
namespace {

long long Signed(std::uint64_t value) noexcept
{
    return static_cast<long long>(value);
}

__m256i Broadcast64(std::uint64_t value) noexcept
{
    return _mm256_set1_epi64x(Signed(value));
}

__m256i Broadcast32(std::uint32_t value) noexcept
{
    return _mm256_set1_epi32(static_cast<int>(value));
}

// The low 64 bits of a * b in each 64-bit lane, with `aHigh` the high words of `a` and `bHigh`
// those of `b`, each in the low half of its lane.
__m256i Multiply64(__m256i a, __m256i aHigh, __m256i b, __m256i bHigh) noexcept
{
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(aHigh, b), _mm256_mul_epu32(a, bHigh));
    return _mm256_add_epi64(_mm256_mul_epu32(a, b), _mm256_slli_epi64(cross, 32));
}

// Rand31's blocks, four to a register: a group's start states and their high words.
class Rand31Lanes {
public:
    static constexpr int kLanes = 4;

    struct Group {
        __m256i state;
        __m256i high;
    };

    explicit Rand31Lanes(const JudgeTables& tables)
        : tables_(tables),
          reciprocal_(Broadcast64(tables.reciprocal)),
          reciprocalHigh_(Broadcast64(tables.reciprocal >> 32)),
          low_(Broadcast64(tables.low)),
          sign_(Broadcast64(std::uint64_t{1} << 63)),
          width_(_mm256_xor_si256(Broadcast64(tables.width), sign_)),
          tableA_(Broadcast64(tables.table.a)),
          tableAHigh_(Broadcast64(tables.table.a >> 32)),
          tableC_(Broadcast64(tables.table.c))
    {
        const auto& ahead = tables.blocksAhead;
        aheadA_ = _mm256_setr_epi64x(Signed(ahead[0].a), Signed(ahead[1].a), Signed(ahead[2].a), Signed(ahead[3].a));
        aheadAHigh_ = _mm256_srli_epi64(aheadA_, 32);
        aheadC_ = _mm256_setr_epi64x(Signed(ahead[0].c), Signed(ahead[1].c), Signed(ahead[2].c), Signed(ahead[3].c));
    }

    // The lanes' blocks from the state before the first one: lane i starts i blocks further on.
    Group StartsFrom(std::uint64_t first) const noexcept
    {
        const __m256i state =
            _mm256_add_epi64(Multiply64(aheadA_, aheadAHigh_, Broadcast64(first), Broadcast64(first >> 32)), aheadC_);
        return {state, _mm256_srli_epi64(state, 32)};
    }

    // All ones in the lanes whose draw at `position` of the group corrupts its character.
    __m256i Hits(const Group& group, std::size_t position) const noexcept
    {
        const std::uint64_t a = tables_.multiplier[position];
        const __m256i raised = _mm256_add_epi64(
            Multiply64(Broadcast64(a), Broadcast32(static_cast<std::uint32_t>(a >> 32)), group.state, group.high),
            Broadcast64(tables_.addend[position]));
        const __m256i value = _mm256_srli_epi64(raised, 33);
        const __m256i fraction = _mm256_add_epi64(_mm256_mul_epu32(value, reciprocal_),
                                                  _mm256_slli_epi64(_mm256_mul_epu32(value, reciprocalHigh_), 32));
        const __m256i offset = _mm256_xor_si256(_mm256_sub_epi64(fraction, low_), sign_);
        return _mm256_cmpgt_epi64(width_, offset);
    }

    Group Next(const Group& group) const noexcept
    {
        const __m256i state = _mm256_add_epi64(Multiply64(tableA_, tableAHigh_, group.state, group.high), tableC_);
        return {state, _mm256_srli_epi64(state, 32)};
    }

    static int Mask(__m256i hits) noexcept { return _mm256_movemask_pd(_mm256_castsi256_pd(hits)); }

private:
    const JudgeTables& tables_;
    __m256i reciprocal_;
    __m256i reciprocalHigh_;
    __m256i low_;
    __m256i sign_;
    __m256i width_;
    __m256i tableA_;
    __m256i tableAHigh_;
    __m256i tableC_;
    __m256i aheadA_;
    __m256i aheadAHigh_;
    __m256i aheadC_;
};

// Rand15's blocks, eight to a register: a group's start low words.
class Rand15Lanes {
public:
    static constexpr int kLanes = 8;

    using Group = __m256i;

    explicit Rand15Lanes(const JudgeTables& tables)
        : tables_(tables),
          reciprocal_(Broadcast32(tables.reciprocal32)),
          low_(Broadcast32(tables.low32)),
          sign_(Broadcast32(0x80000000u)),
          width_(_mm256_xor_si256(Broadcast32(tables.width32), sign_)),
          valueMask_(Broadcast32(0x7FFFu)),
          tableA_(Broadcast32(static_cast<std::uint32_t>(tables.table.a))),
          tableC_(Broadcast32(static_cast<std::uint32_t>(tables.table.c)))
    {
        alignas(32) std::uint32_t a[kLanes];
        alignas(32) std::uint32_t c[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) {
            a[i] = static_cast<std::uint32_t>(tables.blocksAhead[i].a);
            c[i] = static_cast<std::uint32_t>(tables.blocksAhead[i].c);
        }
        aheadA_ = _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
        aheadC_ = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
    }

    Group StartsFrom(std::uint64_t first) const noexcept
    {
        return _mm256_add_epi32(_mm256_mullo_epi32(aheadA_, Broadcast32(static_cast<std::uint32_t>(first))), aheadC_);
    }

    __m256i Hits(Group s, std::size_t position) const noexcept
    {
        const __m256i state = _mm256_add_epi32(_mm256_mullo_epi32(Broadcast32(tables_.multiplier32[position]), s),
                                               Broadcast32(tables_.addend32[position]));
        const __m256i value = _mm256_and_si256(_mm256_srli_epi32(state, 16), valueMask_);
        const __m256i offset = _mm256_xor_si256(_mm256_sub_epi32(_mm256_mullo_epi32(value, reciprocal_), low_), sign_);
        return _mm256_cmpgt_epi32(width_, offset);
    }

    Group Next(Group s) const noexcept { return _mm256_add_epi32(_mm256_mullo_epi32(tableA_, s), tableC_); }

    static int Mask(__m256i hits) noexcept { return _mm256_movemask_ps(_mm256_castsi256_ps(hits)); }

private:
    const JudgeTables& tables_;
    __m256i reciprocal_;
    __m256i low_;
    __m256i sign_;
    __m256i width_;
    __m256i valueMask_;
    __m256i tableA_;
    __m256i tableC_;
    __m256i aheadA_;
    __m256i aheadC_;
};

// The lanes of one register whose block has a corrupted character, as bits.
template <class Lanes>
int CorruptedLanes(const Lanes& lanes, const JudgeTables& tables, typename Lanes::Group group) noexcept
{
    constexpr int kAll = (1 << Lanes::kLanes) - 1;
    // Positions between two looks at whether every lane is corrupted already: a look costs about
    // what a position does.
    constexpr int kBetweenLooks = 8;
    __m256i hits = _mm256_setzero_si256();
    for (std::int64_t first = 0; first < tables.positions; first += JudgeTables::kTable) {
        const int inTable = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions - first));
        for (int j = 0; j < inTable; j += kBetweenLooks) {
            const int end = std::min(j + kBetweenLooks, inTable);
            for (int i = j; i < end; ++i)
                hits = _mm256_or_si256(hits, lanes.Hits(group, static_cast<std::size_t>(i)));
            if (Lanes::Mask(hits) == kAll)
                return kAll;
        }
        group = lanes.Next(group);
    }
    return Lanes::Mask(hits);
}

template <class Lanes>
std::uint64_t JudgeAcross(const JudgeTables& tables, std::uint64_t& state, int count)
{
    const Lanes lanes(tables);
    const Affine nextGroup = tables.blocksAhead[Lanes::kLanes];
    constexpr unsigned kAll = (1u << Lanes::kLanes) - 1;
    std::uint64_t first = state;
    std::uint64_t delivered = 0;
    // Lanes past the word's last block judge blocks that are not its; their bits are cut off.
    for (int i = 0; i < count; i += Lanes::kLanes) {
        const auto corrupted = static_cast<unsigned>(CorruptedLanes(lanes, tables, lanes.StartsFrom(first)));
        delivered |= std::uint64_t{~corrupted & kAll} << i;
        first = nextGroup(first);
    }
    // JudgeWord puts back the bits that the maps must not move.
    state = count % Lanes::kLanes == 0 ? first : Power(tables.block.map, static_cast<std::uint64_t>(count))(state);
    return count == 64 ? delivered : delivered & ((std::uint64_t{1} << count) - 1);
}

} // namespace

WordJudge Avx2Judge(const JudgeTables& tables)
{
    return tables.rand15 ? &JudgeAcross<Rand15Lanes> : &JudgeAcross<Rand31Lanes>;
}

} // namespace sim
