// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Random.h"
#include "tests/support/FixedClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Random, SeedingAtOneSecond)
{
    sim::Generator g;
    g.Seed(1);
    // Seed(1) leaves s at 1 · 22695477 + 1 = 22695478, one 32-bit step past the seed value, with h
    // cleared to 0.
    EXPECT_EQ(g.State(), (sim::RandomState{22695478u, 0u})); // the discarded draw was 346

    // Each copy starts from the same seeded state, so the Rand15 and Rand31 sequences are both
    // checked from the seed.
    sim::Generator fifteen = g;
    std::vector<int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(fifteen.Rand15());
    EXPECT_EQ(values, (std::vector<int>{130, 10982, 1090, 11656, 7117}));

    sim::Generator thirtyOne = g;
    values.clear();
    for (int i = 0; i < 3; ++i)
        values.push_back(thirtyOne.Rand31());
    EXPECT_EQ(values, (std::vector<int>{1410184549, 672584604, 1915668986}));
}

TEST(Random, SeedTakesTheLowThirtyTwoBitsOfTheClock)
{
    sim::Generator wide, narrow;
    // The value (5 << 32) + 1 has 1 as its low word, so it must seed exactly as Seed(1) does.
    wide.Seed((std::int64_t{5} << 32) + 1);
    narrow.Seed(1);
    EXPECT_EQ(wide.State(), narrow.State());
    sim::Generator negative;
    negative.Seed(-1); // 0xFFFFFFFF: s wraps, h stays 0
    EXPECT_EQ(negative.State(), (sim::RandomState{0xFFFFFFFFu * 22695477u + 1u, 0u}));
}

TEST(Random, Rand15LeavesTheHighWordAndRand31ContinuesFromTheLowWord)
{
    // Rand15 steps only the low word by s · 22695477 + 1 and leaves h at 99.
    sim::Generator g(sim::RandomState{7u, 99u});
    g.Rand15();
    EXPECT_EQ(g.State().h, 99u);
    EXPECT_EQ(g.State().s, 7u * 22695477u + 1u);

    // Rand31 steps the whole 64-bit value: check one step by 128-bit arithmetic.
    const sim::RandomState before = g.State();
    // Joins h as the high word and s as the low word; the mask on the next line truncates the
    // product to 64 bits, as the generator's wraparound does.
    const unsigned __int128 full = (static_cast<unsigned __int128>(before.h) << 32 | before.s);
    const unsigned __int128 next = (full * 0x0000015A00004E35ull + 1u) & ~std::uint64_t{0};
    const int value = g.Rand31();
    EXPECT_EQ(g.State().s, static_cast<std::uint32_t>(next));
    EXPECT_EQ(g.State().h, static_cast<std::uint32_t>(next >> 32));
    // Rand31's result is the new high word with its top bit cleared, so it is never negative.
    EXPECT_EQ(value, static_cast<int>(static_cast<std::uint32_t>(next >> 32) & 0x7FFFFFFFu));
}

TEST(Random, RandomNRangesAndZero)
{
    const struct {
        std::int32_t n;
        std::int32_t below; // every result lies in [0, below)
    } cases[] = {{1, 1}, {2, 2}, {100, 100}, {-1, 1}, {-100, 100}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        sim::Generator g;
        g.Seed(12345);
        sim::Generator reference = g;
        for (int i = 0; i < 1000; ++i) {
            const std::int32_t r = g.RandomN(c.n);
            ASSERT_GE(r, 0) << c.n;
            ASSERT_LT(r, c.below) << c.n;
            // A copy drawing Rand31 in step shows that RandomN takes one draw per call and returns
            // Rand31() % n. C++ gives a remainder the sign of its dividend, so the result is never
            // negative, even for negative n.
            ASSERT_EQ(r, reference.Rand31() % c.n) << c.n;
        }
    }
    sim::Generator g;
    const sim::RandomState before = g.State();
    // With n = 0 no remainder can be taken, and RandomN returns 0 without drawing.
    EXPECT_EQ(g.RandomN(0), 0);
    EXPECT_EQ(g.State(), before); // no draw
}

TEST(RandomOnThreads, EachThreadHasItsOwnStateSeededFromTheClock)
{
    // Holding the clock at second 1 makes SeedRandom give the state that Seed(1) gave in the first
    // test.
    const FixedClock clock(1);
    sim::SeedRandom();
    const sim::RandomState mine = sim::ThreadGenerator().State();
    EXPECT_EQ(mine, (sim::RandomState{22695478u, 0u}));

    sim::RandomState fresh, seeded;
    // A new thread starts from {1, 0}, the unseeded state. Reseeding and drawing there must leave
    // the main thread's generator untouched.
    std::thread([&] {
        fresh = sim::ThreadGenerator().State();
        sim::SeedRandom();
        for (int i = 0; i < 10; ++i)
            sim::ThreadGenerator().Rand31();
        seeded = sim::ThreadGenerator().State();
    }).join();

    EXPECT_EQ(fresh, (sim::RandomState{1u, 0u}));
    EXPECT_NE(seeded, mine);
    EXPECT_EQ(sim::ThreadGenerator().State(), mine); // the other thread's draws left ours alone
    // 130 is the first Rand15 value after Seed(1), as in the first test.
    EXPECT_EQ(sim::ThreadGenerator().Rand15(), 130);
}

} // namespace
