// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/BlockJudge.h"

#include "sim/channel/Odds.h"
#include "sim/engine/JudgeLoop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sim {
namespace {

// F(r) = ceil(r * 2^bits / d) for 0 <= r < d.
std::uint64_t ScaledBound(std::int64_t r, std::uint64_t d, int bits)
{
    const unsigned __int128 scaled = static_cast<unsigned __int128>(r) << bits;
    return static_cast<std::uint64_t>((scaled + d - 1) / d);
}

// The draw that leaves the generator at the raised state `raised` corrupts its character.
bool Hits(const JudgeTables& tables, std::uint64_t raised) noexcept
{
    const std::uint64_t fraction = tables.reciprocal * (raised >> tables.valueShift);
    return fraction - tables.low < tables.width;
}

struct ScalarBlock {
    bool operator()(const JudgeTables& tables, std::uint64_t start) const noexcept
    {
        constexpr int kGroup = 8;
        std::uint64_t base = start;
        for (std::int64_t first = 0; first < tables.positions; first += JudgeTables::kTable) {
            const int inTable = static_cast<int>(std::min<std::int64_t>(JudgeTables::kTable, tables.positions - first));
            for (int lane = 0; lane < inTable; lane += kGroup) {
                // Two branches so that a whole group has a trip count known at compile time: the
                // compiler unrolls it into eight independent multiplications that overlap in the
                // pipeline, where the last, shorter group of a block needs a counted loop.
                bool hit = false;
                if (inTable - lane >= kGroup) {
                    for (int j = lane; j < lane + kGroup; ++j)
                        hit |= Hits(tables,
                                    tables.multiplier[static_cast<std::size_t>(j)] * base +
                                        tables.addend[static_cast<std::size_t>(j)]);
                } else {
                    for (int j = lane; j < inTable; ++j)
                        hit |= Hits(tables,
                                    tables.multiplier[static_cast<std::size_t>(j)] * base +
                                        tables.addend[static_cast<std::size_t>(j)]);
                }
                if (hit)
                    return true;
            }
            base = tables.table(base);
        }
        return false;
    }
};

std::uint64_t JudgeWordScalar(const JudgeTables& tables, std::uint64_t& state, int count)
{
    return JudgeBlocks(tables, state, count, ScalarBlock{});
}

// Every block has the same verdict: only the generator moves.
std::uint64_t JudgeWordFixed(const JudgeTables& tables, std::uint64_t& state, int count)
{
    state = Power(tables.block.map, static_cast<std::uint64_t>(count))(state);
    if (tables.verdict == JudgeTables::Verdict::Corrupted)
        return 0;
    return count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

#if defined(__x86_64__)
bool CpuHasAvx512() noexcept
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl");
}
#endif

WordJudge WordJudgeFor(JudgePath path, const JudgeTables& tables)
{
    if (tables.verdict != JudgeTables::Verdict::Drawn)
        return &JudgeWordFixed;
    switch (path) {
    case JudgePath::Best:
        for (const JudgePath widest : {JudgePath::Avx512Ifma, JudgePath::Avx512, JudgePath::Avx2})
            if (Supported(widest))
                return WordJudgeFor(widest, tables);
        return &JudgeWordScalar;
    case JudgePath::Scalar:
        return &JudgeWordScalar;
#if defined(__x86_64__)
    case JudgePath::Avx2:
        return Avx2Judge(tables);
    case JudgePath::Avx512:
    case JudgePath::Avx512Ifma:
        // Rand15's draws fit the 32-bit lanes of the AVX2 path, which every AVX-512 processor has.
        if (tables.rand15)
            return Avx2Judge(tables);
        if (path == JudgePath::Avx512)
            return Avx512Judge(tables);
        // Divisors from 2^21 on need all 64 fraction bits, which IFMA does not multiply.
        return tables.narrow ? Avx512IfmaJudge(tables) : Avx512Judge(tables);
#else
    default:
        break; // Supported keeps the vector paths from being asked for here
#endif
    }
    return &JudgeWordScalar;
}

} // namespace

bool Supported(JudgePath path) noexcept
{
    switch (path) {
    case JudgePath::Best:
    case JudgePath::Scalar:
        return true;
#if defined(__x86_64__)
    case JudgePath::Avx2:
        return __builtin_cpu_supports("avx2");
    case JudgePath::Avx512:
        return CpuHasAvx512();
    case JudgePath::Avx512Ifma:
        return CpuHasAvx512() && __builtin_cpu_supports("avx512ifma");
#endif
    default:
        return false;
    }
}

JudgeTables::JudgeTables(Mode mode, std::int32_t k, std::int32_t p) : positions(DrawCount(k))
{
    const CorruptionRule rule = CorruptionRule::For(mode, p);
    rand15 = mode == Mode::Demonstration;
    const Leap step = rule.Step();
    block = Power(step, static_cast<std::uint64_t>(positions));
    for (std::size_t n = 0; n < blocksAhead.size(); ++n)
        blocksAhead[n] = Power(block.map, n);
    table = Power(step.map, kTable);
    // Rand31's value is bits 32 to 62 of the state; Rand15's bits 16 to 30 of the low word.
    const int raise = rand15 ? 33 : 1;
    valueShift = rand15 ? 49 : 33;
    for (std::size_t j = 0; j < kTable; ++j) {
        const Affine toPosition = Power(step.map, j + 1);
        multiplier[j] = toPosition.a << raise;
        addend[j] = toPosition.c << raise;
        multiplier32[j] = static_cast<std::uint32_t>(toPosition.a);
        addend32[j] = static_cast<std::uint32_t>(toPosition.c);
    }
    if (rule.divisor == 0) {
        // Every draw is 0; RandomN(0) does not even move the generator.
        verdict = positions > 0 && rule.Hits(0) ? Verdict::Corrupted : Verdict::Intact;
        return;
    }

    // value % d of a non-negative value is value % |d|; |-2147483648| is 2^31.
    const std::int64_t divisor = rule.Remainders();
    const std::int64_t largest = rule.LargestDraw();
    const auto [lo, hi] = rule.HitsAmong(largest);
    if (positions == 0 || lo > hi) {
        verdict = Verdict::Intact;
        return;
    }
    if (lo == 0 && hi == largest) {
        verdict = Verdict::Corrupted;
        return;
    }
    const auto d = static_cast<std::uint64_t>(divisor);
    hitChance = CorruptionShare(mode, p).Value();
    reciprocal = ~std::uint64_t{0} / d + 1;
    low = ScaledBound(lo, d, 64);
    width = (hi + 1 == divisor ? 0 : ScaledBound(hi + 1, d, 64)) - low; // F(d) = 2^64 wraps to 0

    if (rand15) {
        constexpr std::uint64_t kOne32 = std::uint64_t{1} << 32;
        const bool own = d > 32768; // every value is its own remainder
        const auto scaled = [&](std::int64_t r) {
            return own ? static_cast<std::uint64_t>(r) << 17 : ScaledBound(r, d, 32);
        };
        reciprocal32 = static_cast<std::uint32_t>(own ? 1u << 17 : (kOne32 + d - 1) / d);
        low32 = static_cast<std::uint32_t>(scaled(lo));
        width32 = static_cast<std::uint32_t>((hi + 1 == divisor ? kOne32 : scaled(hi + 1)) - scaled(lo));
    }

    narrow = d < (std::uint64_t{1} << 21);
    if (narrow) {
        constexpr std::uint64_t kOne52 = std::uint64_t{1} << 52;
        reciprocal52 = (kOne52 + d - 1) / d;
        low52 = ScaledBound(lo, d, 52);
        width52 = (hi + 1 == divisor ? kOne52 : ScaledBound(hi + 1, d, 52)) - low52;
    }
}

double BlockJudge::ExpectedPositions() const noexcept
{
    return tables_.verdict == JudgeTables::Verdict::Drawn ? ExpectedDrawsLookedAt(tables_.hitChance, tables_.positions)
                                                          : 0;
}

BlockJudge::BlockJudge(Mode mode, std::int32_t k, std::int32_t p, JudgePath path) : tables_(mode, k, p)
{
    if (!Supported(path))
        throw std::invalid_argument("this processor cannot run the requested judging path");
    judge_ = WordJudgeFor(path, tables_);
}

} // namespace sim
