// SPDX-License-Identifier: GPL-3.0-or-later
// The batch run against a run worked out here from the rules alone: a plain Generator, k + 6
// draws per block, the mode's draw and threshold in 32-bit wrapping arithmetic, and the trace
// texts built by hand.

#include "tools/batch/BatchRun.h"
#include "batch/RunText.h"

#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "tests/support/RuleReference.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using reference::Corrupted;
using reference::Wrapped;
using sim::Mode;

// Decides one character position of a block; when experiment mode's p + 1 wraps to 0, as for p =
// -1, random stays 0 and the generator does not advance.
bool Draw(sim::Generator& generator, Mode mode, std::int32_t p)
{
    const bool noDraw = mode == Mode::Experiment && Wrapped(std::int64_t{p} + 1) == 0; // RandomN(0) draws nothing
    // Demonstration takes Rand15 and experiment Rand31, widened to 64 bits before Corrupted
    // compares them with p.
    const std::int64_t random = noDraw ? 0 : mode == Mode::Demonstration ? generator.Rand15() : generator.Rand31();
    return Corrupted(mode, p, random);
}

// One parameter set; an empty maxSteps means the run is bounded only by its block count.
struct Case {
    Mode mode;
    std::int32_t k;
    std::int32_t blocks;
    std::int32_t p;
    std::int64_t seed;
    std::optional<std::int64_t> maxSteps;
};

// Gives gtest a readable name for a failing Case instead of its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << (c.mode == Mode::Demonstration ? "demo" : "experiment") << " k=" << c.k << " N=" << c.blocks << " p=" << c.p
         << " seed=" << c.seed;
    if (c.maxSteps)
        *out << " max-steps=" << *c.maxSteps;
}

// trace selects whether the 15 trace rows follow the counts line in RunToText's output.
batch::RunOptions OptionsOf(const Case& c, bool trace)
{
    batch::RunOptions options;
    options.mode = c.mode;
    options.k = c.k;
    options.blocks = c.blocks;
    options.p = c.p;
    options.seed = c.seed;
    options.maxSteps = c.maxSteps;
    options.trace = trace;
    return options;
}

// What the runner must print for a case, counts and trace, worked out block by block.
std::string ExpectedOutput(const Case& c)
{
    using Rows = std::array<std::u16string, 15>;
    // Fifteen rows hold four groups of three, one per step, with rows 3, 7 and 11 left empty
    // between them.
    Rows sender;
    Rows receiver;
    sim::Generator generator;
    // One generator serves the whole run, so every draw must come in the runner's order for the
    // counts to agree.
    generator.Seed(c.seed);
    std::int64_t delivered = 0;
    std::int64_t rerequests = 0;
    std::int64_t steps = 0;
    bool repeat = false;
    // Any k at or below 0 gives an empty data part, so the block is only its six header and
    // trailer characters.
    const std::u16string data(c.k > 0 ? static_cast<std::size_t>(c.k) : 0, u'И');
    // A block count at or below 0 or a step limit of 0 makes no step, leaving the counts at zero
    // and every row empty.
    while (delivered < c.blocks && (!c.maxSteps || steps < *c.maxSteps)) {
        // The digit follows the delivered count, so a re-sent block keeps its digit: delivered 4
        // gives '1' + 1, that is '2'.
        const auto digit = static_cast<char16_t>(u'1' + delivered % 3);
        const std::u16string sent = u"ФАА" + std::u16string(1, digit) + data + u"КК";
        std::u16string received = sent;
        bool corrupted = false;
        // Bound in 64 bits so k = INT32_MIN gives a negative bound rather than an overflow; k = -2
        // draws only 4 positions, leaving the trailer untouched, and k <= -6 draws none. Draws go
        // on after a hit, so each block always uses k + 6 draws when that is positive.
        for (std::int64_t j = 0; j < std::int64_t{c.k} + 6; ++j) {
            if (Draw(generator, c.mode, c.p)) {
                received[static_cast<std::size_t>(j)] = u'*';
                corrupted = true;
            }
        }
        const std::u16string answer = corrupted ? u"Запрос" : u"Квитанция";
        // Steps cycle through the groups: step 5 gives 4 * (5 % 4) = 4, overwriting what step 1
        // wrote.
        const auto row = static_cast<std::size_t>(4 * (steps % 4));
        // A repeated block shows an empty source row, as ARepeatHasAnEmptySourceRowAndTheSameDigit
        // expects.
        sender[row] = repeat ? u"" : data;
        sender[row + 1] = sent;
        sender[row + 2] = answer;
        receiver[row] = received;
        receiver[row + 1] = answer;
        // The receiver's third row shows the data only when the block arrived intact.
        receiver[row + 2] = corrupted ? u"" : data;
        (corrupted ? rerequests : delivered) += 1;
        // A corrupted block is re-requested, so the next step sends it again as a repeat.
        repeat = corrupted;
        ++steps;
    }
    // The counts line comes first; each trace row follows as its index, a tab, the sender text, a
    // tab and the receiver text.
    std::string text = "delivered=" + std::to_string(delivered) + " rerequests=" + std::to_string(rerequests) +
        " steps=" + std::to_string(steps) + "\n";
    for (std::size_t row = 0; row < 15; ++row)
        text += std::to_string(row) + "\t" + sim::ToUtf8(sender[row]) + "\t" + sim::ToUtf8(receiver[row]) + "\n";
    return text;
}

// The two text columns of one trace line, still in UTF-8.
struct TraceRow {
    std::string sender;
    std::string receiver;
};

// The trace lines after the counts line, checked for their row numbers.
std::vector<TraceRow> TraceOf(const std::string& output)
{
    // The first line is the counts line and is skipped; every later line must carry two tabs and
    // its own index, and there must be exactly 15.
    std::istringstream in(output);
    std::string line;
    std::getline(in, line);
    std::vector<TraceRow> rows;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        EXPECT_NE(second, std::string::npos) << line;
        EXPECT_EQ(line.substr(0, first), std::to_string(rows.size()));
        rows.push_back({line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    EXPECT_EQ(rows.size(), 15u);
    return rows;
}

std::string Utf8(std::u16string_view text)
{
    return sim::ToUtf8(text);
}

// rand31From copies the state right after seeding, so both sequences below start from seed 1 and
// neither consumes the other's draws.
TEST(BatchGenerator, KnownValuesAfterSeedingWithOne)
{
    sim::Generator generator;
    generator.Seed(1);
    sim::Generator rand31From(generator.State());
    for (std::int32_t expected : {130, 10982, 1090, 11656, 7117})
        EXPECT_EQ(generator.Rand15(), expected);
    for (std::int32_t expected : {1410184549, 672584604, 1915668986})
        EXPECT_EQ(rand31From.Rand31(), expected);
}

class BatchRunMatchesTheRules : public testing::TestWithParam<Case> {};

// The untraced run must print exactly the first line of the traced expectation, up to and
// including its newline.
TEST_P(BatchRunMatchesTheRules, CountsAndTrace)
{
    const Case c = GetParam();
    const std::string expected = ExpectedOutput(c);
    EXPECT_EQ(RunToText(OptionsOf(c, true)), expected);
    EXPECT_EQ(RunToText(OptionsOf(c, false)), expected.substr(0, expected.find('\n') + 1));
}

// These cover an empty or negative k, p values that corrupt little or all, step limits of 2 and 0,
// block counts of 0 and below, and a negative seed.
INSTANTIATE_TEST_SUITE_P(
    Runs, BatchRunMatchesTheRules,
    testing::Values(
        Case{Mode::Demonstration, 5, 3, 99, 1, std::nullopt}, Case{Mode::Demonstration, 5, 9, 99, 123456, std::nullopt},
        Case{Mode::Demonstration, 50, 2, 9999, 42, std::nullopt}, Case{Mode::Demonstration, 0, 4, 20, 7, std::nullopt},
        Case{Mode::Demonstration, -2, 5, 8, 3, std::nullopt},     // the trailer gets no draw
        Case{Mode::Demonstration, 5, 6, 19999, 99, std::nullopt}, // 8 of the 32768 values corrupt
        Case{Mode::Demonstration, 5, 3, 99, 1, 2},                // the step limit comes first
        Case{Mode::Experiment, 5, 3, 99, 1, std::nullopt}, Case{Mode::Experiment, 5, 7, 99, -1, std::nullopt},
        Case{Mode::Experiment, 50, 3, 999, 2024, std::nullopt},
        Case{Mode::Experiment, -5, 5, 9, 5, std::nullopt}, // one draw, 9 of its 10 values corrupt
        Case{Mode::Experiment, 5, 0, 99, 1, std::nullopt}, // N = 0: no step
        Case{Mode::Experiment, 5, -4, 99, 1, std::nullopt}, Case{Mode::Experiment, 5, 3, 99, 1, 0}));

// The extremes of p wrap p + 1 and the thresholds around; k <= -6 makes no draw at all. Run under
// the address and undefined-behaviour sanitizers, these also show that nothing overflows.
INSTANTIATE_TEST_SUITE_P(
    Extremes, BatchRunMatchesTheRules,
    testing::Values(Case{Mode::Demonstration, 5, 5, INT32_MAX, 11, std::nullopt},
                    Case{Mode::Demonstration, 5, 5, INT32_MIN, 11, std::nullopt},
                    Case{Mode::Experiment, 5, 5, INT32_MAX, 11, std::nullopt},
                    Case{Mode::Experiment, 5, 5, INT32_MIN, 11, std::nullopt},
                    Case{Mode::Demonstration, 5, 3, -1, 11, 3}, // a divisor of 0
                    Case{Mode::Experiment, 5, 3, -1, 11, 3}, Case{Mode::Demonstration, -6, 5, 0, 11, std::nullopt},
                    Case{Mode::Experiment, INT32_MIN, 5, -1, 11, std::nullopt},
                    Case{Mode::Experiment, INT32_MIN, INT32_MIN, INT32_MIN, INT64_MIN, std::nullopt}));

// Each case gives a fixed outcome, whatever the seed draws.
TEST(BatchRun, ExtremesWithTheOutcomeTheRulesGive)
{
    // Demonstration draws stay below 32768, far under the thresholds of both extremes; with no
    // draw (k <= -6) every block is acknowledged too.
    for (const Case& c : {Case{Mode::Demonstration, 5, 20, INT32_MAX, 3, std::nullopt},
                          Case{Mode::Demonstration, 5, 20, INT32_MIN, 3, std::nullopt},
                          Case{Mode::Experiment, -6, 20, 0, 3, std::nullopt},
                          Case{Mode::Demonstration, INT32_MIN, 20, -1, 3, std::nullopt}})
        EXPECT_EQ(RunToText(OptionsOf(c, false)), "delivered=20 rerequests=0 steps=20\n") << c.k << ' ' << c.p;
    // A divisor of 0 makes every draw 0, at or above the negative threshold: every block fails.
    for (Mode mode : {Mode::Demonstration, Mode::Experiment})
        EXPECT_EQ(RunToText(OptionsOf(Case{mode, 5, 3, -1, 3, 4}, false)), "delivered=0 rerequests=4 steps=4\n");
}

// 2^32 + 1 keeps only its low 32 bits, 1, and -1 keeps 0xFFFFFFFF, so each pair must trace alike.
TEST(BatchRun, OnlyTheLowThirtyTwoBitsOfTheSeedCount)
{
    const Case low{Mode::Experiment, 5, 4, 99, 1, std::nullopt};
    Case high = low;
    high.seed = (std::int64_t{1} << 32) + 1;
    EXPECT_EQ(RunToText(OptionsOf(low, true)), RunToText(OptionsOf(high, true)));
    high.seed = -1;
    Case allOnes = low;
    allOnes.seed = 0xFFFFFFFF;
    EXPECT_EQ(RunToText(OptionsOf(allOnes, true)), RunToText(OptionsOf(high, true)));
}

// One block delivered at step 0 fills rows 0 to 2 only: data, block, acknowledgement.
TEST(BatchTrace, FirstStepShowsTheBlockAndNothingElse)
{
    const auto rows = TraceOf(RunToText(OptionsOf(Case{Mode::Demonstration, 5, 1, 99999, 1, std::nullopt}, true)));
    EXPECT_EQ(rows[0].sender, Utf8(u"ИИИИИ"));
    EXPECT_EQ(rows[1].sender, Utf8(u"ФАА1ИИИИИКК"));
    EXPECT_EQ(rows[0].receiver, Utf8(u"ФАА1ИИИИИКК"));
    EXPECT_EQ(rows[1].receiver, Utf8(u"Квитанция"));
    EXPECT_EQ(rows[2].sender, Utf8(u"Квитанция"));
    EXPECT_EQ(rows[2].receiver, Utf8(u"ИИИИИ"));
    for (std::size_t row = 3; row < 15; ++row)
        EXPECT_TRUE(rows[row].sender.empty() && rows[row].receiver.empty()) << "row " << row;
}

// Six steps wrap round the four groups: step 4 (delivered 4, digit '2') overwrites group 0, step 5
// (digit '3') overwrites group 1, and groups 2 and 3 keep steps 2 and 3 (digits '3' and '1').
TEST(BatchTrace, TheFifthStepOverwritesTheFirstGroupAndSeparatorsStayEmpty)
{
    // p = 99999 never corrupts a demonstration draw: blocks 1 to 6 carry the digits 1 2 3 1 2 3.
    const auto rows = TraceOf(RunToText(OptionsOf(Case{Mode::Demonstration, 5, 6, 99999, 1, std::nullopt}, true)));
    const std::array<std::u16string_view, 4> blocks = {u"ФАА2ИИИИИКК", u"ФАА3ИИИИИКК", u"ФАА3ИИИИИКК", u"ФАА1ИИИИИКК"};
    for (std::size_t group = 0; group < 4; ++group)
        EXPECT_EQ(rows[4 * group + 1].sender, Utf8(blocks[group])) << "group " << group;
    for (std::size_t row : {3, 7, 11})
        EXPECT_TRUE(rows[row].sender.empty() && rows[row].receiver.empty()) << "row " << row;
}

// Two steps with one block: step 0 fails, and step 1, in group 1, resends it with digit 1 because
// nothing was delivered; all 11 received positions are '*' and no data reaches the receiver.
TEST(BatchTrace, ARepeatHasAnEmptySourceRowAndTheSameDigit)
{
    // p = 7 corrupts every demonstration draw: the first block is re-requested, the second repeats it.
    const auto rows = TraceOf(RunToText(OptionsOf(Case{Mode::Demonstration, 5, 1, 7, 1, 2}, true)));
    EXPECT_EQ(rows[0].sender, Utf8(u"ИИИИИ"));
    EXPECT_EQ(rows[4].sender, "");
    EXPECT_EQ(rows[5].sender, Utf8(u"ФАА1ИИИИИКК"));
    EXPECT_EQ(rows[4].receiver, "***********");
    EXPECT_EQ(rows[5].receiver, Utf8(u"Запрос"));
    EXPECT_EQ(rows[6].sender, Utf8(u"Запрос"));
    EXPECT_EQ(rows[6].receiver, "");
}

// Each case can never deliver a block: unbounded it is refused with RefusedRun, with a limit of 25
// steps it runs 25 re-requests, and with no blocks it ends at once without a step.
TEST(BatchRun, RefusesARunThatCanNeverEndUnlessItIsBounded)
{
    for (const Case& c :
         {Case{Mode::Demonstration, 5, 1, 0, 1, std::nullopt}, Case{Mode::Demonstration, 50, 3, 7, 1, std::nullopt},
          Case{Mode::Demonstration, -5, 3, -1, 1, std::nullopt}, Case{Mode::Experiment, 5, 1, -1, 1, std::nullopt},
          Case{Mode::Experiment, 5, 1, 8, 1, std::nullopt}}) {
        EXPECT_THROW(RunToText(OptionsOf(c, false)), batch::RefusedRun) << c.k << ' ' << c.p;
        Case bounded = c;
        bounded.maxSteps = 25;
        EXPECT_EQ(RunToText(OptionsOf(bounded, false)), "delivered=0 rerequests=25 steps=25\n");
        Case nothingToDeliver = c;
        nothingToDeliver.blocks = 0;
        EXPECT_EQ(RunToText(OptionsOf(nothingToDeliver, false)), "delivered=0 rerequests=0 steps=0\n");
    }
}

} // namespace
