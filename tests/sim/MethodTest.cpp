// SPDX-License-Identifier: GPL-3.0-or-later
// The methods' state machines against the plain slot-by-slot loop, transmission by transmission
// and folded over runs of verdicts cut at random places; and the loop itself against the
// window's run where the methods must be that run.

#include "sim/method/Methods.h"
#include "tests/support/PlainExperiment.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using sim::Method;

using sim::AnyMethod;
using sim::MakeMethod;

// Judges transmissions one after another with the plain draws.
class Line {
public:
    explicit Line(const reference::SlotCase& c)
        : rule_(sim::CorruptionRule::For(c.mode, c.p)), length_(sim::DrawCount(c.k))
    {
        generator_.Seed(c.seed);
    }
    bool Intact()
    {
        bool corrupted = false;
        for (std::int64_t j = 0; j < length_; ++j)
            corrupted |= rule_.Corrupts(generator_);
        return !corrupted;
    }
    sim::Generator& Generator() { return generator_; }

private:
    sim::CorruptionRule rule_;
    std::int64_t length_;
    sim::Generator generator_;
};

reference::SlotRun Transmitted(const reference::SlotCase& c)
{
    AnyMethod method = MakeMethod(c.method, c.blocks, sim::LineTiming::For(c.k, c.delay));
    Line line(c);
    reference::SlotRun run;
    std::visit(
        [&](auto& m) {
            while (!m.Done() && static_cast<std::int64_t>(run.log.size()) < c.maxSent)
                run.log.push_back(m.Transmit(line.Intact()));
            run.counts = m.Counts();
        },
        method);
    run.generator = line.Generator().State();
    return run;
}

// Folds verdicts handed over in pieces of random sizes, as the engine's chunks would come.
reference::SlotRun Folded(const reference::SlotCase& c, std::mt19937_64& random)
{
    AnyMethod method = MakeMethod(c.method, c.blocks, sim::LineTiming::For(c.k, c.delay));
    Line line(c);
    reference::SlotRun run;
    std::visit(
        [&](auto& m) {
            std::int64_t sent = 0;
            while (!m.Done() && sent < c.maxSent) {
                const std::int64_t size = std::uniform_int_distribution<std::int64_t>(1, 300)(random);
                const sim::Generator before = line.Generator();
                std::vector<std::uint64_t> words(static_cast<std::size_t>((size + 63) / 64));
                for (std::int64_t i = 0; i < size; ++i)
                    words[static_cast<std::size_t>(i / 64)] |= std::uint64_t{line.Intact()} << (i % 64);
                const std::int64_t taken = m.Fold({words.data(), size}, c.maxSent - sent);
                ASSERT_TRUE(taken == size || m.Done() || sent + taken == c.maxSent) << taken << " of " << size;
                sent += taken;
                line.Generator() = before; // the generator moves only over what was taken
                for (std::int64_t i = 0; i < taken; ++i)
                    line.Intact();
            }
            run.counts = m.Counts();
        },
        method);
    run.generator = line.Generator().State();
    return run;
}

std::vector<reference::SlotCase> RandomCases(std::mt19937_64& random, int count)
{
    constexpr std::int32_t kParameters[] = {99, 199, 499, 999, 1999, 4999, 9999, 19999, 49999, 99999};
    std::vector<reference::SlotCase> cases;
    for (int i = 0; i < count; ++i) {
        reference::SlotCase c;
        c.method = sim::kMethods[random() % 3];
        c.mode = random() % 4 == 0 ? sim::Mode::Demonstration : sim::Mode::Experiment;
        c.k = static_cast<std::int32_t>(random() % 25);
        c.p = kParameters[random() % std::size(kParameters)];
        c.blocks =
            random() % 5 == 0 ? static_cast<std::int64_t>(random() % 400) : static_cast<std::int64_t>(random() % 12);
        const std::int64_t length = c.k + 6;
        switch (random() % 4) {
        case 0:
            c.delay = 0;
            break;
        case 1:
            c.delay = static_cast<std::int64_t>(random() % (4 * length));
            break;
        case 2:
            c.delay = static_cast<std::int64_t>(random() % 20) * length;
            break; // whole slots
        default:
            c.delay = static_cast<std::int64_t>(random() % 5000);
            break;
        }
        c.seed = static_cast<std::int64_t>(random() % 100000);
        if (random() % 4 == 0)
            c.maxSent = static_cast<std::int64_t>(random() % 200);
        cases.push_back(c);
    }
    return cases;
}

std::string Describe(const reference::SlotCase& c)
{
    return std::string(sim::MethodName(c.method)) + " mode=" + (c.mode == sim::Mode::Demonstration ? "demo" : "exp") +
        " N=" + std::to_string(c.blocks) + " k=" + std::to_string(c.k) + " p=" + std::to_string(c.p) +
        " R=" + std::to_string(c.delay) + " seed=" + std::to_string(c.seed) + " max=" + std::to_string(c.maxSent);
}

TEST(Methods, TransmitAgreesWithThePlainLoopTransmissionForTransmission)
{
    std::mt19937_64 random(11);
    for (const reference::SlotCase& c : RandomCases(random, 600)) {
        const reference::SlotRun expected = reference::PlainSlots(c);
        const reference::SlotRun seen = Transmitted(c);
        ASSERT_EQ(seen.log, expected.log) << Describe(c);
        ASSERT_EQ(seen.counts, expected.counts) << Describe(c);
        ASSERT_EQ(seen.generator, expected.generator) << Describe(c);
    }
}

TEST(Methods, FoldAgreesWithThePlainLoopWhereverTheVerdictsAreCut)
{
    std::mt19937_64 random(12);
    for (const reference::SlotCase& c : RandomCases(random, 600)) {
        const reference::SlotRun expected = reference::PlainSlots(c);
        const reference::SlotRun seen = Folded(c, random);
        ASSERT_EQ(seen.counts, expected.counts) << Describe(c);
        ASSERT_EQ(seen.generator, expected.generator) << Describe(c);
    }
}

// With no round trip every answer is known before the next slot: each method is the window's
// run, with the same counts and the same draws.
TEST(Methods, WithoutDelayEachMethodIsTheWindowsRun)
{
    std::mt19937_64 random(13);
    for (const reference::SlotCase& generated : RandomCases(random, 300)) {
        reference::SlotCase c = generated;
        c.delay = 0;
        c.mode = sim::Mode::Experiment;
        c.blocks = std::min<std::int64_t>(c.blocks, 200);
        const reference::RunOutcome window =
            reference::PlainExperiment(static_cast<std::int32_t>(c.blocks), c.k, c.p, c.seed, c.maxSent);
        const reference::SlotRun run = reference::PlainSlots(c);
        ASSERT_EQ(run.counts.delivered, window.delivered) << Describe(c);
        ASSERT_EQ(run.counts.rerequests, window.rerequests) << Describe(c);
        ASSERT_EQ(run.counts.sent, window.steps) << Describe(c);
        ASSERT_EQ(run.counts.discarded, 0) << Describe(c);
        ASSERT_EQ(run.counts.time, window.steps * (c.k + 6)) << Describe(c);
        ASSERT_EQ(run.generator, window.generator) << Describe(c);
    }
}

// Small runs worked out by hand from a line whose verdicts are given.
TEST(Methods, HandWorkedRuns)
{
    struct Case {
        Method method;
        std::int64_t blocks;
        std::int64_t lag; // R = lag whole slots of L = 6
        std::vector<bool> verdicts;
        sim::MethodCounts counts;
    };
    const Case cases[] = {
        // 1 fails, the next h = 2 are dropped, A goes back: 1 2 3 | 1 2 3
        {Method::GoBack, 3, 2, {false, true, true, true, true, true}, {3, 1, 6, 2, 6 * 6 + 12}},
        // Near the end A has fewer blocks than h to send: slot 1 is 2, slot 2 idle, slot 3 is 1 again.
        {Method::GoBack, 2, 2, {false, true, true, true}, {2, 1, 4, 1, 5 * 6 + 12}},
        // 1 fails and is sent again in slot 3, after 2 and 3; last delivery in slot 3.
        {Method::Selective, 3, 2, {false, true, true, true}, {3, 1, 4, 0, 4 * 6 + 12}},
        // 1 fails in slot 0 and again in slot 3, 2 goes in slot 1, slots 2, 4 and 5 are idle.
        {Method::Selective, 2, 2, {false, true, false, true}, {2, 2, 4, 0, 7 * 6 + 12}},
        {Method::Wait, 2, 2, {false, true, true}, {2, 1, 3, 0, 3 * (6 + 12)}},
    };
    for (const Case& c : cases) {
        const sim::LineTiming timing = sim::LineTiming::For(0, c.lag * 6);
        AnyMethod method = MakeMethod(c.method, c.blocks, timing);
        std::visit(
            [&](auto& m) {
                for (const bool intact : c.verdicts) {
                    ASSERT_FALSE(m.Done()) << sim::MethodName(c.method);
                    m.Transmit(intact);
                }
                EXPECT_TRUE(m.Done()) << sim::MethodName(c.method);
                EXPECT_EQ(m.Counts(), c.counts) << sim::MethodName(c.method);
            },
            method);
    }
}

TEST(Methods, TimingAndNames)
{
    EXPECT_EQ(sim::LineTiming::For(5, 0).lag, 0);
    EXPECT_EQ(sim::LineTiming::For(5, 1).lag, 1);
    EXPECT_EQ(sim::LineTiming::For(5, 11).lag, 1);
    EXPECT_EQ(sim::LineTiming::For(5, 12).lag, 2);
    EXPECT_EQ(sim::LineTiming::For(0, sim::kMaxDelay).lag, (sim::kMaxDelay + 5) / 6);
    for (const Method method : sim::kMethods)
        EXPECT_EQ(sim::MethodNamed(sim::MethodName(method)), method);
    EXPECT_EQ(sim::MethodNamed("Wait"), std::nullopt);
}

} // namespace
