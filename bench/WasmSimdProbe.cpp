// SPDX-License-Identifier: GPL-3.0-or-later
// Whether WebAssembly's 128-bit SIMD judges the experiment's blocks faster than the page's scalar
// path. Built only as WebAssembly with SIMD (the target rosoj-simd-probe of build/wasm), and run
// by hand: node --no-experimental-fetch build/wasm/bin/rosoj-simd-probe.js
//
// Two layouts, a block to a lane, judge the same words as the scalar path, from the same tables:
//   i64x2  two 64-bit lanes; the generator's and the remainder's products are i64x2.mul.
//   i32x4  four 32-bit lanes; the generator's high word and the remainder's top 32 fraction bits
//          from 32-bit pieces (the top 32 bits of Lemire's fraction tell the remainders apart
//          for every divisor up to 2^31, whose classes lie at least 2^33 apart).
// x86-64 has no vector multiplication of 64-bit lanes below AVX-512 and WebAssembly none for the
// high half of a 32-bit product, so V8 builds each of these from several 32-bit
// multiplications and shuffles, where the scalar path spends one 64-bit multiplication. The
// probe prints each layout's speed beside the scalar path's and fails if a word's verdicts differ.

#include "sim/engine/BlockJudge.h"
#include "sim/method/Exchange.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

constexpr int kGroup = 8; // positions between tests of whether every lane has a hit

// Two blocks, two 64-bit lanes: bit i set when block i has a corrupted character.
unsigned CorruptedI64x2(const sim::JudgeTables& t, std::uint64_t first, std::uint64_t second)
{
    const v128_t base = wasm_i64x2_make(static_cast<std::int64_t>(first), static_cast<std::int64_t>(second));
    const v128_t reciprocal = wasm_i64x2_splat(static_cast<std::int64_t>(t.reciprocal));
    // (f - low) < width unsigned is (f + 2^63 - low) < (width ^ 2^63) signed.
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    const v128_t bias = wasm_i64x2_splat(static_cast<std::int64_t>(kSign - t.low));
    const v128_t limit = wasm_i64x2_splat(static_cast<std::int64_t>(t.width ^ kSign));
    v128_t hits = wasm_i64x2_splat(0);
    for (int lane = 0; lane < t.positions; lane += kGroup) {
        const int end = static_cast<int>(std::min<std::int64_t>(lane + kGroup, t.positions));
        for (int j = lane; j < end; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const v128_t raised =
                wasm_i64x2_add(wasm_i64x2_mul(wasm_i64x2_splat(static_cast<std::int64_t>(t.multiplier[at])), base),
                               wasm_i64x2_splat(static_cast<std::int64_t>(t.addend[at])));
            const v128_t fraction = wasm_i64x2_add(
                wasm_i64x2_mul(reciprocal, wasm_u64x2_shr(raised, static_cast<std::uint32_t>(t.valueShift))), bias);
            hits = wasm_v128_or(hits, wasm_i64x2_lt(fraction, limit));
        }
        if (wasm_i64x2_all_true(hits))
            break;
    }
    return static_cast<unsigned>(wasm_i64x2_bitmask(hits));
}

// The high words of four 64-bit products given as their even and odd pairs.
v128_t HighWords(v128_t even, v128_t odd)
{
    return wasm_i32x4_shuffle(even, odd, 1, 3, 5, 7);
}

// Four blocks, four 32-bit lanes.
unsigned CorruptedI32x4(const sim::JudgeTables& t, const std::uint64_t (&starts)[4])
{
    const auto low = [&](int i) { return static_cast<std::uint32_t>(starts[i]); };
    const auto high = [&](int i) { return static_cast<std::uint32_t>(starts[i] >> 32); };
    const v128_t baseLow = wasm_u32x4_make(low(0), low(1), low(2), low(3));
    const v128_t baseHigh = wasm_u32x4_make(high(0), high(1), high(2), high(3));
    const v128_t reciprocalLow = wasm_i32x4_splat(static_cast<std::int32_t>(t.reciprocal));
    const v128_t reciprocalHigh = wasm_i32x4_splat(static_cast<std::int32_t>(t.reciprocal >> 32));
    const std::uint64_t end = t.low + t.width; // F(d) = 2^64 wraps to 0
    const std::uint64_t top = t.low >> 32;
    const std::uint64_t width = (end == 0 ? std::uint64_t{1} << 32 : end >> 32) - top;
    const v128_t bias = wasm_i32x4_splat(static_cast<std::int32_t>(0x80000000u - static_cast<std::uint32_t>(top)));
    const v128_t limit = wasm_i32x4_splat(static_cast<std::int32_t>(static_cast<std::uint32_t>(width) ^ 0x80000000u));
    v128_t hits = wasm_i32x4_splat(0);
    for (int lane = 0; lane < t.positions; lane += kGroup) {
        const int stop = static_cast<int>(std::min<std::int64_t>(lane + kGroup, t.positions));
        for (int j = lane; j < stop; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const v128_t aLow = wasm_i32x4_splat(static_cast<std::int32_t>(t.multiplier[at]));
            const v128_t aHigh = wasm_i32x4_splat(static_cast<std::int32_t>(t.multiplier[at] >> 32));
            const v128_t cLow = wasm_i64x2_splat(static_cast<std::int64_t>(t.addend[at] & 0xFFFFFFFFu));
            const v128_t cHigh = wasm_i32x4_splat(static_cast<std::int32_t>(t.addend[at] >> 32));
            // high(a * s + c) = high(aLow * sLow + cLow) + aHigh * sLow + aLow * sHigh + cHigh
            const v128_t carried = HighWords(wasm_i64x2_add(wasm_u64x2_extmul_low_u32x4(baseLow, aLow), cLow),
                                             wasm_i64x2_add(wasm_u64x2_extmul_high_u32x4(baseLow, aLow), cLow));
            const v128_t cross = wasm_i32x4_add(wasm_i32x4_mul(aHigh, baseLow), wasm_i32x4_mul(aLow, baseHigh));
            const v128_t value = wasm_u32x4_shr(wasm_i32x4_add(carried, wasm_i32x4_add(cross, cHigh)),
                                                static_cast<std::uint32_t>(t.valueShift - 32));
            // the fraction's high word: high(rLow * v) + rHigh * v
            const v128_t fraction = wasm_i32x4_add(HighWords(wasm_u64x2_extmul_low_u32x4(value, reciprocalLow),
                                                             wasm_u64x2_extmul_high_u32x4(value, reciprocalLow)),
                                                   wasm_i32x4_add(wasm_i32x4_mul(value, reciprocalHigh), bias));
            hits = wasm_v128_or(hits, wasm_i32x4_lt(fraction, limit));
        }
        if (wasm_i32x4_all_true(hits))
            break;
    }
    return static_cast<unsigned>(wasm_i32x4_bitmask(hits));
}

// A word of 64 blocks: bit i set when block i is delivered.
std::uint64_t WordI64x2(const sim::JudgeTables& t, std::uint64_t& state)
{
    std::uint64_t delivered = 0;
    for (int i = 0; i < 64; i += 2) {
        const std::uint64_t first = state;
        const std::uint64_t second = t.block.map(first);
        state = t.block.map(second);
        delivered |= std::uint64_t{~CorruptedI64x2(t, first, second) & 3u} << i;
    }
    return delivered;
}

std::uint64_t WordI32x4(const sim::JudgeTables& t, std::uint64_t& state)
{
    std::uint64_t delivered = 0;
    for (int i = 0; i < 64; i += 4) {
        std::uint64_t starts[4];
        for (std::uint64_t& start : starts) {
            start = state;
            state = t.block.map(state);
        }
        delivered |= std::uint64_t{~CorruptedI32x4(t, starts) & 15u} << i;
    }
    return delivered;
}

struct Timed {
    double seconds;
    std::uint64_t digest; // of the delivered words and the final state
};

template <class Judge>
Timed Time(Judge judge, int words)
{
    Timed best{1e9, 0};
    for (int round = 0; round < 3; ++round) {
        std::uint64_t state = 20261217;
        std::uint64_t digest = 0;
        const auto begun = std::chrono::steady_clock::now();
        for (int w = 0; w < words; ++w)
            digest = digest * 0x9E3779B97F4A7C15u + judge(state);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
        best = {std::min(best.seconds, took.count()), digest ^ state};
    }
    return best;
}

} // namespace

int main()
{
    std::printf("path\tk\tp\twords\tseconds\tdraws_per_second\tagainst_scalar\n");
    bool agree = true;
    for (const auto [k, p, words] :
         {std::array{50, 99, 100000}, std::array{50, 9999, 20000}, std::array{50, 99999, 20000}}) {
        const sim::JudgeTables tables(sim::Mode::Experiment, k, p);
        const sim::BlockJudge scalar(sim::Mode::Experiment, k, p, sim::JudgePath::Scalar);
        const Timed base = Time([&](std::uint64_t& s) { return scalar.JudgeWord(s, 64); }, words);
        const Timed i64x2 = Time([&](std::uint64_t& s) { return WordI64x2(tables, s); }, words);
        const Timed i32x4 = Time([&](std::uint64_t& s) { return WordI32x4(tables, s); }, words);
        const double draws = static_cast<double>(words) * 64 * static_cast<double>(tables.positions);
        for (const auto& [name, timed] :
             {std::pair{"scalar", base}, std::pair{"i64x2", i64x2}, std::pair{"i32x4", i32x4}}) {
            std::printf("%s\t%d\t%d\t%d\t%.4f\t%.4g\t%.2f\n", name, k, p, words, timed.seconds, draws / timed.seconds,
                        base.seconds / timed.seconds);
            if (timed.digest != base.digest) {
                std::printf("%s judged other verdicts than the scalar path\n", name);
                agree = false;
            }
        }
    }
    return agree ? 0 : 1;
}
