// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Exchange.h"
#include "sim/method/Trace.h"
#include "tests/support/RuleReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <vector>

namespace {

using sim::Mode;

// These tests cover one step of the block exchange. ExchangeStep draws one value per position of a
// k+6 block from the thread generator, with 15-bit draws in demonstration mode and 31-bit draws in
// experiment mode. It marks the positions the CorruptionRule hits, adds the block to Nrec or Nrep
// and hands it to a TraceSink with the StepNo it began at. Expected outcomes come from
// reference::Corrupted replayed on a copy of the generator and from RenderBlock's texts. The tests
// also probe DrawCount, CorruptionRule and RowGroup at wrapping extremes.
struct Shown {
    std::int64_t step;
    int group; // where the station table puts it
    sim::BlockTrace block;
};

// A trace sink that keeps every shown block, so tests can count and render them afterwards.
class RecordingSink final : public sim::TraceSink {
public:
    void Show(std::int64_t step, const sim::BlockTrace& block) override
    {
        // The row group is computed from the step passed in, the same value the station table
        // would use.
        shown.push_back({step, sim::RowGroup(step), block});
    }

    std::int64_t Receipts() const
    {
        // A block without corruption is shown as a receipt, so counting intact blocks counts
        // receipts.
        return std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return !s.block.corrupted; });
    }

    std::vector<Shown> shown;
};

// A run record ready for the first step of a run.
void Reset(sim::RunRecord& r, std::int32_t k, std::int32_t p, std::int32_t n = 100)
{
    r.N = n;
    r.k = k;
    r.p = p;
    r.Nrep = 0;
    r.Nrec = 0;
    r.StepNo = 0;
    r.ErrorFlag = false;
}

// The positions (from 1) that a block's draws corrupt, by the rule's words.
std::set<int> CorruptedPositions(sim::Generator g, Mode mode, std::int32_t k, std::int32_t p)
{
    std::set<int> positions;
    // This loop makes k+6 draws, so a k of -6 or lower draws nothing and yields an empty set.
    // Position j is numbered from 1, to match the '*' index plus one in the rendered receiver row.
    for (int j = 1; j <= k + 6; ++j) {
        const std::int64_t random = mode == Mode::Demonstration ? g.Rand15() : g.Rand31();
        if (reference::Corrupted(mode, p, random))
            positions.insert(j);
    }
    return positions;
}

TEST(Exchange, FirstStepOfARun)
{
    sim::RunRecord r;
    Reset(r, 5, 99);
    sim::ThreadGenerator().Seed(1);
    // This is the state before any draw; the step's trace must carry it so the draws can be
    // replayed.
    const sim::RandomState before = sim::ThreadGenerator().State();
    RecordingSink sink;
    sim::ExchangeStep(r, Mode::Demonstration, sink);

    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].group, 0);
    const sim::BlockTrace& block = sink.shown[0].block;
    EXPECT_FALSE(block.repeat);
    EXPECT_EQ(block.digit, u'1');
    // block.draws equals the generator state from before the step, not after it.
    EXPECT_EQ(block.draws, before);
    const sim::GroupTexts texts = sim::RenderBlock(block);
    // With k = 5, sender row 0 holds the k characters and row 1 the full 11-character block.
    // Demonstration p = 99 corrupts only draws of 92 and up, and this seed leaves the block
    // intact.
    EXPECT_EQ(texts.sender[0], u"ИИИИИ");
    EXPECT_EQ(texts.sender[1], u"ФАА1ИИИИИКК");
    EXPECT_EQ(texts.sender[1].size(), 11u);

    // Every one of the 11 positions got one draw.
    sim::Generator expected(before);
    // Eleven Rand15 calls on a copy must reach the same state, which proves exactly one draw per
    // position.
    for (int i = 0; i < 11; ++i)
        expected.Rand15();
    EXPECT_EQ(sim::ThreadGenerator().State(), expected.State());
    EXPECT_EQ(r.StepNo, 1);
    // Each step counts exactly one outcome: a receipt or a re-request.
    EXPECT_EQ(r.Nrec + r.Nrep, 1);
}

TEST(Exchange, CorruptedBlockIsReRequestedAndRepeatedWithTheSameDigit)
{
    // Find a clock second whose first block has exactly positions 2 and 7 corrupted (p = 15 in
    // demonstration mode corrupts half of the values).
    std::optional<std::int64_t> second;
    // This is a brute-force search over seeds 0 to 199999. ASSERT_TRUE below fails the test if no
    // seed gives exactly positions {2, 7}.
    for (std::int64_t t = 0; t < 200000 && !second; ++t) {
        sim::Generator g;
        g.Seed(t);
        if (CorruptedPositions(g, Mode::Demonstration, 5, 15) == std::set<int>{2, 7})
            second = t;
    }
    ASSERT_TRUE(second);

    sim::RunRecord r;
    Reset(r, 5, 15);
    sim::ThreadGenerator().Seed(*second);
    RecordingSink sink;
    sim::ExchangeStep(r, Mode::Demonstration, sink);
    EXPECT_TRUE(r.ErrorFlag);
    EXPECT_EQ(r.Nrep, 1);
    EXPECT_EQ(r.Nrec, 0);

    const sim::GroupTexts first = sim::RenderBlock(sink.shown[0].block);
    // The receiver's copy shows '*' at positions 2 and 7 of the 11. The corruption makes both
    // stations' rows show a request instead of a receipt.
    EXPECT_EQ(first.receiver[0], u"Ф*А1ИИ*ИИКК");
    EXPECT_EQ(first.receiver[1], u"Запрос");
    EXPECT_EQ(first.sender[2], u"Запрос");
    EXPECT_EQ(first.receiver[2], u"");

    // The second step sees the ErrorFlag from the first and resends the same block. It is flagged
    // as a repeat, keeps digit '1' and is shown in group 1, because StepNo is now 1.
    sim::ExchangeStep(r, Mode::Demonstration, sink);
    const sim::BlockTrace& repeat = sink.shown[1].block;
    EXPECT_EQ(sink.shown[1].group, 1);
    EXPECT_TRUE(repeat.repeat);
    EXPECT_EQ(repeat.digit, u'1');
    const sim::GroupTexts second_texts = sim::RenderBlock(repeat);
    EXPECT_EQ(second_texts.sender[0], u"");
    EXPECT_EQ(second_texts.sender[1], u"ФАА1ИИИИИКК");
}

TEST(Exchange, IntactBlocksCountDigitsAndRowGroups)
{
    sim::RunRecord r;
    Reset(r, 3, 49999); // demonstration: Rand15 never reaches 49992, so nothing is corrupted
    sim::ThreadGenerator().Seed(77);
    RecordingSink sink;
    for (int i = 0; i < 9; ++i)
        sim::ExchangeStep(r, Mode::Demonstration, sink);

    EXPECT_EQ(r.Nrec, 9);
    EXPECT_EQ(r.Nrep, 0);
    // Digits cycle 1..k: with k = 3 the ninth block is back at '3'.
    const char16_t digits[] = {u'1', u'2', u'3', u'1', u'2', u'3', u'1', u'2', u'3'};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sink.shown[i].step, i); // the record's StepNo as the exchange began
        // For small steps the group is step % 4, so the table's rows fill in four groups.
        EXPECT_EQ(sink.shown[i].group, i % 4);
        EXPECT_EQ(sink.shown[i].block.digit, digits[i]);
        const sim::GroupTexts texts = sim::RenderBlock(sink.shown[i].block);
        EXPECT_EQ(texts.receiver[1], u"Квитанция");
        EXPECT_EQ(texts.sender[2], u"Квитанция");
        EXPECT_EQ(texts.receiver[2], u"ИИИ");
        // With nothing corrupted, the receiver's row equals the sent block character for
        // character.
        EXPECT_EQ(texts.receiver[0], texts.sender[1]);
    }
}

// The experiment's progress bar shows Nrec: it must count exactly the receipts shown.
TEST(Exchange, ExperimentCountsEachReceiptItShows)
{
    sim::RunRecord r;
    // k = 50 gives 56 draws per block, so at p = 99 both receipts and re-requests are all but
    // certain over 200 steps. The two EXPECT_GT checks rely on that.
    Reset(r, 50, 99);
    sim::ThreadGenerator().Seed(5);
    RecordingSink sink;
    for (int i = 0; i < 200; ++i)
        sim::ExchangeStep(r, Mode::Experiment, sink);
    EXPECT_EQ(sink.Receipts(), r.Nrec);
    EXPECT_EQ(sink.shown.size(), 200u);
    EXPECT_EQ(r.Nrec + r.Nrep, 200);
    EXPECT_GT(r.Nrep, 0);
    EXPECT_GT(r.Nrec, 0);
}

TEST(Exchange, StepMatchesTheRuleForShortAndOddBlocks)
{
    const struct {
        Mode mode;
        std::int32_t k;
        std::int32_t p;
    } cases[] = {
        {Mode::Demonstration, 0, 9},     {Mode::Demonstration, -2, 9},    {Mode::Demonstration, -6, 0},
        {Mode::Demonstration, -100, 0},  {Mode::Demonstration, 5, -1},    {Mode::Experiment, 5, -1},
        {Mode::Experiment, 0, 12},       {Mode::Experiment, -2, 12},      {Mode::Demonstration, 60, 7},
        {Mode::Demonstration, 60, 8},    {Mode::Experiment, 5, 8},        {Mode::Experiment, 5, 9},
        {Mode::Demonstration, 5, 32774}, {Mode::Demonstration, 5, 32775}, {Mode::Demonstration, 5, 19999},
    };
    // The cases cover negative k, p = -1, thresholds at 7/8 and 8/9, and values near the 15-bit
    // ceiling.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " k " << c.k << " p " << c.p);
        sim::RunRecord r;
        Reset(r, c.k, c.p);
        for (std::int64_t t = 1; t <= 40; ++t) {
            sim::ThreadGenerator().Seed(t);
            // A copy taken before the step, so the expected positions use the very draws the step
            // will make.
            const sim::Generator before = sim::ThreadGenerator();
            const std::set<int> expected = CorruptedPositions(before, c.mode, c.k, c.p);
            RecordingSink sink;
            // Cleared before each step so that ErrorFlag reflects this step alone.
            r.ErrorFlag = false;
            sim::ExchangeStep(r, c.mode, sink);
            EXPECT_EQ(r.ErrorFlag, !expected.empty());
            const sim::GroupTexts texts = sim::RenderBlock(sink.shown[0].block);
            // The rendered row has max(k,0)+6 characters even when fewer draws were made. With k =
            // -2 it has 6 characters and 4 draws, so positions 5 and 6 can never show '*'.
            const std::size_t length = static_cast<std::size_t>(std::max(c.k, 0)) + 6;
            ASSERT_EQ(texts.receiver[0].size(), length);
            for (std::size_t j = 0; j < length; ++j)
                EXPECT_EQ(texts.receiver[0][j] == u'*', expected.count(static_cast<int>(j) + 1) == 1) << j;
            EXPECT_EQ(texts.sender[0].size(), static_cast<std::size_t>(std::max(c.k, 0)));
        }
    }
}

TEST(Exchange, DrawCountIsKPlusSixAndNeverNegative)
{
    // DrawCount is k+6 computed in 64 bits and clamped at 0. INT32_MAX+6 stays exact, and
    // INT32_MIN gives 0 instead of a wrapped value.
    EXPECT_EQ(sim::DrawCount(5), 11);
    EXPECT_EQ(sim::DrawCount(0), 6);
    EXPECT_EQ(sim::DrawCount(-2), 4);
    EXPECT_EQ(sim::DrawCount(-6), 0);
    EXPECT_EQ(sim::DrawCount(INT32_MIN), 0);
    EXPECT_EQ(sim::DrawCount(INT32_MAX), std::int64_t{INT32_MAX} + 6);
}

TEST(Exchange, CorruptionThresholdAtTheExtremes)
{
    // The rows pin the threshold. Demonstration hits when value > p-8: at p = 99, 92 hits and 91
    // does not. Experiment hits when value >= p-8: 91 hits and 90 does not. In experiment mode p-8
    // and the difference are taken with 32-bit wrap, per the inline notes.
    const struct {
        Mode mode;
        std::int32_t p;
        std::int32_t value;
        bool corrupts;
    } cases[] = {
        {Mode::Demonstration, 99, 91, false},
        {Mode::Demonstration, 99, 92, true},
        {Mode::Experiment, 99, 90, false},
        {Mode::Experiment, 99, 91, true},
        {Mode::Demonstration, 7, 0, true},
        {Mode::Demonstration, 8, 0, false},
        {Mode::Experiment, 8, 0, true},
        {Mode::Experiment, 9, 0, false},
        {Mode::Demonstration, -1, 0, true},
        {Mode::Experiment, -1, 0, true},
        {Mode::Demonstration, INT32_MAX, 32767, false},
        {Mode::Experiment, INT32_MAX, INT32_MAX - 8, true},
        {Mode::Experiment, INT32_MAX, INT32_MAX - 9, false},
        {Mode::Demonstration, INT32_MIN, 32767, false},
        {Mode::Experiment, INT32_MIN, 2147483640, true}, // p - 8 wraps to 2147483640
        {Mode::Experiment, INT32_MIN, 2147483639, false},
        {Mode::Experiment, INT32_MIN + 10, 1, true},  // 1 - (INT32_MIN + 2) is INT32_MAX
        {Mode::Experiment, INT32_MIN + 10, 2, false}, // the difference wraps negative
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::CorruptionRule::For(c.mode, c.p).Hits(c.value), c.corrupts)
            << int(c.mode) << " p " << c.p << " value " << c.value;
}

TEST(Exchange, DrawsAtTheExtremesOfP)
{
    const struct {
        Mode mode;
        std::int32_t p;
    } cases[] = {{Mode::Demonstration, INT32_MAX}, {Mode::Demonstration, INT32_MIN}, {Mode::Experiment, INT32_MAX},
                 {Mode::Experiment, INT32_MIN},    {Mode::Demonstration, -1},        {Mode::Experiment, -1}};
    for (const auto& c : cases) {
        sim::Generator g;
        g.Seed(3);
        sim::Generator reference = g;
        const sim::CorruptionRule rule = sim::CorruptionRule::For(c.mode, c.p);
        for (int i = 0; i < 1000; ++i) {
            // Draw is the raw draw modulo p+1, with p+1 formed in unsigned arithmetic and cast
            // back. For p = INT32_MAX the divisor becomes INT32_MIN, and each 31-bit draw is its
            // own remainder. For p = -1 the value must always be 0.
            const std::int32_t value =
                c.mode == Mode::Demonstration ? rule.Draw<Mode::Demonstration>(g) : rule.Draw<Mode::Experiment>(g);
            std::int64_t expected = 0;
            if (c.p != -1)
                expected = (c.mode == Mode::Demonstration ? reference.Rand15() : reference.Rand31()) %
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(c.p) + 1u);
            ASSERT_EQ(value, expected);
        }
    }
}

TEST(Exchange, HitsAmongIsTheIntervalOfCorruptingValues)
{
    const std::int32_t ps[] = {
        -1, 0, 7, 8, 9, 99, 19999, 32774, 32775, INT32_MAX, INT32_MIN, INT32_MIN + 10, INT32_MIN + 40000, -2, -50000};
    for (Mode mode : {Mode::Demonstration, Mode::Experiment}) {
        for (std::int32_t p : ps) {
            const sim::CorruptionRule rule = sim::CorruptionRule::For(mode, p);
            // Low values and the values just below 2^31, where the wrapped comparison turns.
            for (std::int64_t largest : {std::int64_t{0}, std::int64_t{40000}, std::int64_t{INT32_MAX}}) {
                // HitsAmong gives the closed interval of hitting values within 0..largest. Hits is
                // checked to agree at sample values on both sides of the wrap point.
                const auto [lo, hi] = rule.HitsAmong(largest);
                for (std::int64_t v :
                     {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, std::int64_t{8}, std::int64_t{32767},
                      std::int64_t{39999}, std::int64_t{40000}, std::int64_t{INT32_MAX} - 40000,
                      std::int64_t{INT32_MAX} - 9, std::int64_t{INT32_MAX} - 8, std::int64_t{INT32_MAX}}) {
                    // Samples above the range the interval was asked for are not covered by it.
                    if (v > largest)
                        continue;
                    EXPECT_EQ(lo <= v && v <= hi, rule.Hits(static_cast<std::int32_t>(v)))
                        << int(mode) << " p " << p << " largest " << largest << " v " << v;
                }
                std::int64_t counted = 0;
                for (std::int64_t v = 0; v <= std::min<std::int64_t>(largest, 40000); ++v)
                    counted += rule.Hits(static_cast<std::int32_t>(v));
                // The brute-force count only covers the whole range when largest is at most 40000,
                // so Count is checked only then.
                if (largest <= 40000) {
                    EXPECT_EQ(rule.HitsAmong(largest).Count(), counted) << int(mode) << " p " << p;
                }
            }
        }
    }
    // Remainders is the number of values Draw can yield. p = -1 gives 1 (only 0) and INT32_MAX
    // gives 2^31. Demonstration p = -5 gives 4, as the test expects.
    EXPECT_EQ(sim::CorruptionRule::For(Mode::Experiment, -1).Remainders(), 1);
    EXPECT_EQ(sim::CorruptionRule::For(Mode::Experiment, INT32_MAX).Remainders(), std::int64_t{1} << 31);
    EXPECT_EQ(sim::CorruptionRule::For(Mode::Demonstration, -5).Remainders(), 4);
}

TEST(Exchange, DemonstrationAt19999CorruptsForEightOfTheFifteenBitValues)
{
    const sim::CorruptionRule rule = sim::CorruptionRule::For(Mode::Demonstration, 19999);
    int hits = 0;
    // With divisor 20000, the 15-bit values reduce to 0..19999. Only 19992..19999 exceed 19991,
    // and each occurs once below 32768, giving 8 hits.
    for (std::int32_t v = 0; v < 32768; ++v)
        hits += rule.Hits(v % rule.divisor);
    EXPECT_EQ(hits, 8);
    // At p = 49999 the threshold 49991 is above every 15-bit value, so nothing ever hits.
    const sim::CorruptionRule never = sim::CorruptionRule::For(Mode::Demonstration, 49999);
    for (std::int32_t v = 0; v < 32768; ++v)
        ASSERT_FALSE(never.Hits(v % never.divisor));
}

TEST(Exchange, RowGroupOfLongRunsStaysInRange)
{
    EXPECT_EQ(sim::RowGroup(0), 0);
    // Step 5 falls in group 1, matching step % 4.
    EXPECT_EQ(sim::RowGroup(5), 1);
    EXPECT_EQ(sim::RowGroup(std::int64_t{INT32_MAX} + 1), 0); // a 32-bit count would have turned negative here
    EXPECT_EQ(sim::RowGroup(std::int64_t{INT32_MAX} + 2), 1);
}

} // namespace
