// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's mechanics: runs a lecturer works out by hand (a lost receipt that one number
// cannot tell from new data and two numbers can, windows too wide for their numbers, a timer
// shorter than the round trip, a chosen fault), the answers' own line, the plain loop against the
// core on random settings, and the plain loop against the theory where the theory is exact.

#include "sim/channel/Odds.h"
#include "sim/engine/MethodRun.h"
#include "sim/method/Theory.h"
#include "tests/support/JudgePaths.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using reference::SlotCase;
using sim::Answer;
using sim::Cause;
using sim::Fate;
using sim::Method;
using sim::Mode;
using sim::Transmission;

sim::MethodRunParameters ParametersOf(const SlotCase& c)
{
    return {c.method, c.mode, c.blocks, c.k, c.p, c.delay, c.maxSent, c.seed, c.mechanics};
}

struct Logged {
    sim::MethodOutcome outcome;
    std::vector<Transmission> log;
};

Logged RunLogged(const SlotCase& c, sim::Judging judging)
{
    Logged run;
    sim::RunWatch watch;
    watch.log = [&run](const Transmission& t, const sim::MethodCounts&) { run.log.push_back(t); };
    run.outcome = sim::RunMethod(ParametersOf(c), watch, judging);
    return run;
}

std::string Optional(const char* name, const auto& value)
{
    return value ? std::string(" ") + name + "=" + std::to_string(*value) : std::string();
}

std::string List(const char* name, const std::vector<std::int64_t>& numbers)
{
    if (numbers.empty())
        return {};
    std::string text = std::string(" ") + name + "=";
    for (const std::int64_t n : numbers)
        text += std::to_string(n) + (n == numbers.back() ? "" : ",");
    return text;
}

std::string Describe(const SlotCase& c)
{
    const sim::Mechanics& m = c.mechanics;
    return std::string(sim::MethodName(c.method)) + (c.mode == Mode::Demonstration ? " demo" : " exp") +
        " N=" + std::to_string(c.blocks) + " k=" + std::to_string(c.k) + " p=" + std::to_string(c.p) +
        " R=" + std::to_string(c.delay) + " seed=" + std::to_string(c.seed) + " max=" + std::to_string(c.maxSent) +
        Optional("W", m.window) + Optional("M", m.modulo) + Optional("pa", m.answerP) + Optional("T", m.timer) +
        List("corrupt", m.corrupt) + List("lose", m.lose);
}

// ---------------------------------------------------------------------------------------------
// Worked by hand. Every case is on a line whose first dozen transmissions all arrive intact
// (experiment, p = 999, k = 0 so L = 6, seed 2: the first seed from 1 up that gives twelve
// intact blocks), with answers that no noise touches, so that only the chosen faults and the
// settings shape the run. R = 6 is one slot (h = 1) unless a case says otherwise.

constexpr bool kIntact = true;
constexpr bool kLost = true;
constexpr bool kArrives = false;

SlotCase CleanLine(Method method, std::int64_t blocks, std::int64_t delay, sim::Mechanics mechanics)
{
    SlotCase c;
    c.method = method;
    c.mode = Mode::Experiment;
    c.blocks = blocks;
    c.k = 0;
    c.p = 999;
    c.delay = delay;
    c.seed = 2;
    c.mechanics = std::move(mechanics);
    return c;
}

sim::Mechanics Settings(std::optional<std::int64_t> window, std::optional<std::int64_t> modulo,
                        std::optional<std::int64_t> timer, std::vector<std::int64_t> lose)
{
    sim::Mechanics m;
    m.window = window;
    m.modulo = modulo;
    m.timer = timer;
    m.lose = std::move(lose);
    return m;
}

// The first model's rules with one chosen corruption, the first transmission's.
sim::Mechanics FirstCorrupted()
{
    sim::Mechanics m;
    m.corrupt = {0};
    return m;
}

SlotCase Limited(SlotCase c, std::int64_t maxSent)
{
    c.maxSent = maxSent;
    return c;
}

struct HandCase {
    const char* what;
    SlotCase c;
    // Columns: slot, block, intact, fate, answer, named, answer lost, cause, start.
    std::vector<Transmission> log;
    // delivered, rerequests, sent, discarded, time, misdelivered, lost, timeouts
    sim::MethodCounts counts;
    sim::RunEnd end = sim::RunEnd::Completed;
};

std::vector<HandCase> HandCases()
{
    constexpr auto none = std::nullopt;
    return {
        // The first model's rules, the first transmission corrupted; numbers unlimited, so answers
        // name blocks from 1. Stop-and-wait, R = 6: block 1's re-request (naming 1, the block B
        // expects) reaches A at 12, block 1 goes again then, block 2 at 24; the run ends at 36.
        {"wait, the first transmission corrupted",
         CleanLine(Method::Wait, 2, 6, FirstCorrupted()),
         {{0, 1, !kIntact, Fate::ReRequested, Answer::ReRequest, 1, kArrives, Cause::New, 0},
          {1, 1, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::Again, 12},
          {2, 2, kIntact, Fate::Delivered, Answer::Receipt, 3, kArrives, Cause::New, 24}},
         {2, 1, 3, 0, 36, 0, 0, 0}},
        // Go-back, R = 12 (h = 2): B drops blocks 2 and 3 without an answer; the re-request of
        // slot 0 reaches A at slot 3, which sends block 1 again and blocks 2 and 3 behind it.
        // The receipt of slot 5 ends the run at (5 + 1)·6 + 12 = 48.
        {"goback, the first transmission corrupted",
         CleanLine(Method::GoBack, 3, 12, FirstCorrupted()),
         {{0, 1, !kIntact, Fate::ReRequested, Answer::ReRequest, 1, kArrives, Cause::New, 0},
          {1, 2, kIntact, Fate::Discarded, Answer::None, 0, kArrives, Cause::New, 6},
          {2, 3, kIntact, Fate::Discarded, Answer::None, 0, kArrives, Cause::New, 12},
          {3, 1, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::Again, 18},
          {4, 2, kIntact, Fate::Delivered, Answer::Receipt, 3, kArrives, Cause::Back, 24},
          {5, 3, kIntact, Fate::Delivered, Answer::Receipt, 4, kArrives, Cause::Back, 30}},
         {3, 1, 6, 2, 48, 0, 0, 0}},
        // Selective, R = 12: B takes blocks 2 and 3 meanwhile; block 1 goes again in slot 3, and
        // its receipt, the last, ends the run at (3 + 1)·6 + 12 = 36.
        {"selective, the first transmission corrupted",
         CleanLine(Method::Selective, 3, 12, FirstCorrupted()),
         {{0, 1, !kIntact, Fate::ReRequested, Answer::ReRequest, 1, kArrives, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::New, 6},
          {2, 3, kIntact, Fate::Delivered, Answer::Receipt, 3, kArrives, Cause::New, 12},
          {3, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kArrives, Cause::Again, 18}},
         {3, 1, 4, 0, 36, 0, 0, 0}},
        // Stop-and-wait without numbers (M = 1), T = 12, the first receipt lost. Block 1 goes at 0,
        // B takes it; its receipt is lost, so A's timer runs out at 0 + 6 + 12 = 18 and A sends
        // block 1 again. B cannot tell a copy from new data: it takes it as block 2, a
        // misdelivery, and its receipt reaches A at 18 + 12 = 30. Block 2 goes then, B takes it
        // as its third block, but in truth it is the block after block 1, the last one taken
        // rightly: delivered. Its receipt at 30 + 12 = 42 ends the run.
        {"wait, M = 1, a receipt lost",
         CleanLine(Method::Wait, 2, 6, Settings(none, 1, 12, {0})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 0, kLost, Cause::New, 0},
          {1, 1, kIntact, Fate::Misdelivered, Answer::Receipt, 0, kArrives, Cause::Timer, 18},
          {2, 2, kIntact, Fate::Delivered, Answer::Receipt, 0, kArrives, Cause::New, 30}},
         {3, 0, 3, 0, 42, 1, 1, 1}},
        // The same with two numbers: the copy of block 1 carries residue 0 where B expects 1, so B
        // discards it and receipts 1 again, which tells A that block 1 is through.
        {"wait, M = 2, a receipt lost",
         CleanLine(Method::Wait, 2, 6, Settings(none, 2, 12, {0})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 0},
          {1, 1, kIntact, Fate::Discarded, Answer::Receipt, 1, kArrives, Cause::Timer, 18},
          {2, 2, kIntact, Fate::Delivered, Answer::Receipt, 0, kArrives, Cause::New, 30}},
         {2, 0, 3, 1, 42, 0, 1, 1}},
        // The same cut by a step limit of one transmission: A's timer still runs out at 18, and A
        // stops there, before the second transmission. The run's time is that of the answer the
        // first transmission would have had: 0 + 6 + 6 = 12.
        {"wait, M = 2, a receipt lost, one transmission allowed",
         Limited(CleanLine(Method::Wait, 2, 6, Settings(none, 2, 12, {0})), 1),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 0}},
         {1, 0, 1, 0, 12, 0, 1, 1},
         sim::RunEnd::StepLimit},
        // Go-back, W = M = 2, T = 6 (g = 1 = W - 1: the window is out before the first timer
        // runs out), both of the window's receipts lost. Slots 0 and 1 carry blocks 1 and 2, B
        // takes both and expects residue 0 again. Block 1's timer runs out at the start of slot
        // 0 + 1 + 1 = 2: A goes back to base and sends blocks 1 and 2 again; their residues 0 and
        // 1 are the ones B expects, so B takes them as its blocks 3 and 4: two misdeliveries.
        // Their receipts (1, then 0) arrive at slots 4 and 5; A reads 1 as block 2 (base 1) and
        // 0 as block 3 (base 2 = N): the run ends at (3 + 1)·6 + 6 = 30, sure of a delivery that
        // never was.
        {"goback, W = M = 2, a window's receipts lost",
         CleanLine(Method::GoBack, 2, 6, Settings(2, 2, 6, {0, 1})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 0, kLost, Cause::New, 6},
          {2, 1, kIntact, Fate::Misdelivered, Answer::Receipt, 1, kArrives, Cause::Timer, 12},
          {3, 2, kIntact, Fate::Misdelivered, Answer::Receipt, 0, kArrives, Cause::Back, 18}},
         {4, 0, 4, 0, 30, 2, 2, 1}},
        // W = M - 1 = 1 with the same two answers lost. Slot 1 is idle: the window is full.
        // Block 1's timer runs out at slot 2 and again at slot 4; each copy carries residue 0
        // where B expects 1, so B discards it and receipts 1. The first of those receipts is
        // lost too, the second reaches A at slot 6 and names block 2's residue: base 1, block 2
        // goes in slot 6, its receipt (residue 0, read as block 3, base 2 = N) arrives at slot 8:
        // the run ends at (6 + 1)·6 + 6 = 48, every block delivered once, rightly.
        {"goback, W = M - 1 = 1, the same receipts lost",
         CleanLine(Method::GoBack, 2, 6, Settings(1, 2, 6, {0, 1})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 0},
          {2, 1, kIntact, Fate::Discarded, Answer::Receipt, 1, kLost, Cause::Timer, 12},
          {4, 1, kIntact, Fate::Discarded, Answer::Receipt, 1, kArrives, Cause::Timer, 24},
          {6, 2, kIntact, Fate::Delivered, Answer::Receipt, 0, kArrives, Cause::New, 36}},
         {2, 0, 4, 2, 48, 0, 2, 2}},
        // Selective, M = 4, W = M/2 + 1 = 3, T = 12 (g = 2 = W - 1), the window's three receipts
        // lost. B takes blocks 1 to 3 (residues 0, 1, 2) and its window moves to blocks 4 to 6,
        // whose residues are 3, 0, 1. Block 1's timer runs out at slot 3: its copy, residue 0,
        // stands for block 5 in B's window, and B takes it as that; block 2's copy at slot 4 in
        // the same way as block 6. Block 3's copy at slot 5 finds no residue 2 in the window:
        // discarded, receipted. The copies' receipts reach A at slots 5, 6 and 7 and name blocks
        // 1, 2 and 3: the run ends at (5 + 1)·6 + 6 = 42 with two blocks misdelivered.
        {"selective, M = 4, W = 3, a window's receipts lost",
         CleanLine(Method::Selective, 3, 6, Settings(3, 4, 12, {0, 1, 2})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 0, kLost, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 6},
          {2, 3, kIntact, Fate::Delivered, Answer::Receipt, 2, kLost, Cause::New, 12},
          {3, 1, kIntact, Fate::Misdelivered, Answer::Receipt, 0, kArrives, Cause::Timer, 18},
          {4, 2, kIntact, Fate::Misdelivered, Answer::Receipt, 1, kArrives, Cause::Timer, 24},
          {5, 3, kIntact, Fate::Discarded, Answer::Receipt, 2, kArrives, Cause::Timer, 30}},
         {5, 0, 6, 1, 42, 2, 3, 3}},
        // W = M/2 = 2, the same three answers lost. Blocks 1 and 2 go in slots 0 and 1, slot 2
        // is idle (the window is full). B's window is now blocks 3 and 4, residues 2 and 3, so
        // the copies of blocks 1 and 2 (timers at slots 3 and 4) are copies to B: discarded,
        // receipted. The copy of slot 3's receipt is lost (the third lost answer); slot 4's
        // reaches A at slot 6 and tells it block 2 is through, but base stays at block 1, whose
        // timer runs out at 6 again. Its receipt arrives at slot 8: base 2, block 3 goes in slot
        // 8, its receipt at slot 10 ends the run at (8 + 1)·6 + 6 = 60, nothing misdelivered.
        {"selective, M = 4, W = 2, the same receipts lost",
         CleanLine(Method::Selective, 3, 6, Settings(2, 4, 12, {0, 1, 2})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 0, kLost, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 1, kLost, Cause::New, 6},
          {3, 1, kIntact, Fate::Discarded, Answer::Receipt, 0, kLost, Cause::Timer, 18},
          {4, 2, kIntact, Fate::Discarded, Answer::Receipt, 1, kArrives, Cause::Timer, 24},
          {6, 1, kIntact, Fate::Discarded, Answer::Receipt, 0, kArrives, Cause::Timer, 36},
          {8, 3, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::New, 48}},
         {3, 0, 6, 3, 60, 0, 3, 3}},
        // Selective, R = 12 (h = 2), T = 6 (g = 1 < h), no fault at all. Block 1's timer runs out
        // at slot 0 + 1 + 1 = 2, before its receipt can come at 0 + 1 + 2 = 3, and block 2's at
        // slot 3, before its receipt at 4: two copies, which B discards and receipts. The
        // receipt of slot 1 ends the run at (1 + 1)·6 + 12 = 24. Numbers unlimited: answers name
        // the block from 1.
        {"selective, a timer shorter than the round trip",
         CleanLine(Method::Selective, 2, 12, Settings(none, none, 6, {})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 1, kArrives, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::New, 6},
          {2, 1, kIntact, Fate::Discarded, Answer::Receipt, 1, kArrives, Cause::Timer, 12},
          {3, 2, kIntact, Fate::Discarded, Answer::Receipt, 2, kArrives, Cause::Timer, 18}},
         {2, 0, 4, 2, 24, 0, 0, 2}},
        // Go-back on the same line: block 1's timer at slot 2 sends A back to base, so slot 2
        // carries block 1 (after the timer) and slot 3 block 2 (sent again behind it). B expects
        // block 3 and discards both, receipting its 3 each time. The receipt of slot 0 (naming 2)
        // moves base to block 2 at slot 3, that of slot 1 (naming 3) ends the run at 24.
        {"goback, a timer shorter than the round trip",
         CleanLine(Method::GoBack, 2, 12, Settings(none, none, 6, {})),
         {{0, 1, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::New, 0},
          {1, 2, kIntact, Fate::Delivered, Answer::Receipt, 3, kArrives, Cause::New, 6},
          {2, 1, kIntact, Fate::Discarded, Answer::Receipt, 3, kArrives, Cause::Timer, 12},
          {3, 2, kIntact, Fate::Discarded, Answer::Receipt, 3, kArrives, Cause::Back, 18}},
         {2, 0, 4, 2, 24, 0, 0, 1}},
    };
}

// Seed 31 is the first seed from 1 up whose first five blocks of L = 6 at p = 99 arrive intact,
// intact, corrupted, intact, intact. Stop-and-wait on the window's line (R = 0) with
// transmission 1 forced corrupted: block 2 is re-requested by the fault and again by its own
// draws (transmission 2 keeps the verdict the seed gives it), then goes through; block 3 takes
// the fifth verdict.
SlotCase ChosenFault()
{
    SlotCase c;
    c.method = Method::Wait;
    c.blocks = 3;
    c.k = 0;
    c.p = 99;
    c.seed = 31;
    c.mechanics.corrupt = {1};
    return c;
}

const std::vector<Transmission> kChosenFaultLog = {
    {0, 1, kIntact, Fate::Delivered, Answer::Receipt, 2, kArrives, Cause::New, 0},
    {1, 2, !kIntact, Fate::ReRequested, Answer::ReRequest, 2, kArrives, Cause::New, 6},
    {2, 2, !kIntact, Fate::ReRequested, Answer::ReRequest, 2, kArrives, Cause::Again, 12},
    {3, 2, kIntact, Fate::Delivered, Answer::Receipt, 3, kArrives, Cause::Again, 18},
    {4, 3, kIntact, Fate::Delivered, Answer::Receipt, 4, kArrives, Cause::New, 24},
};
constexpr sim::MethodCounts kChosenFaultCounts{3, 2, 5, 0, 30, 0, 0, 0};

TEST(MechanicsByHand, ThePlainLoopRunsAsWorkedOut)
{
    for (const HandCase& hand : HandCases()) {
        const reference::SlotRun run = reference::PlainSlots(hand.c);
        EXPECT_EQ(run.log, hand.log) << hand.what;
        EXPECT_EQ(run.counts, hand.counts) << hand.what;
        EXPECT_FALSE(run.stuck) << hand.what;
    }
}

TEST(MechanicsByHand, TheCoreRunsAsWorkedOut)
{
    for (const HandCase& hand : HandCases()) {
        const Logged run = RunLogged(hand.c, {.threads = 1});
        EXPECT_EQ(run.log, hand.log) << hand.what;
        EXPECT_EQ(run.outcome.counts, hand.counts) << hand.what;
        EXPECT_EQ(run.outcome.end, hand.end) << hand.what;
    }
}

// The forced verdict costs its transmission's draws all the same, so the run with the fault ends
// with the generator of the faultless line after as many transmissions: one more block on it.
TEST(MechanicsByHand, AChosenFaultLeavesEveryOtherVerdictToTheSeed)
{
    SlotCase faultless = ChosenFault();
    faultless.mechanics = {};
    const reference::SlotRun clean = reference::PlainSlots(faultless);
    ASSERT_EQ(clean.counts.sent, 4);
    EXPECT_FALSE(clean.log[2].intact) << "the seed's own corrupted block";

    faultless.blocks = 4;
    const reference::SlotRun sameLength = reference::PlainSlots(faultless);
    ASSERT_EQ(sameLength.counts.sent, 5);

    const reference::SlotRun faulted = reference::PlainSlots(ChosenFault());
    EXPECT_EQ(faulted.log, kChosenFaultLog);
    EXPECT_EQ(faulted.counts, kChosenFaultCounts);
    EXPECT_EQ(faulted.generator, sameLength.generator);
    EXPECT_NE(faulted.generator, clean.generator);
}

TEST(MechanicsByHand, TheCoreForcesAChosenFaultAsWorkedOut)
{
    SlotCase sameLength = ChosenFault();
    sameLength.mechanics = {};
    sameLength.blocks = 4;
    const Logged core = RunLogged(ChosenFault(), {.threads = 1});
    EXPECT_EQ(core.log, kChosenFaultLog);
    EXPECT_EQ(core.outcome.counts, kChosenFaultCounts);
    EXPECT_EQ(core.outcome.generator, sim::RunMethod(ParametersOf(sameLength), {}, {.threads = 1}).generator);
}

// ---------------------------------------------------------------------------------------------
// The answers' line: its generator seeded from SplitMix64 of the run's seed, 6 draws an answer.

// SplitMix64(0) = 0xE220A8397B1DCDAF, the published first value of the sequence from 0.
TEST(MechanicsAnswers, TheirSeedIsTheHighHalfOfSplitMix64OfTheRunsThirtyTwoBits)
{
    EXPECT_EQ(reference::AnswerSeed(0), 0xE220A839);
    EXPECT_EQ(reference::AnswerSeed(std::int64_t{1} << 32), 0xE220A839) << "the seed's high bits do not count";
    EXPECT_EQ(reference::AnswerSeed(-1), static_cast<std::int64_t>(sim::SplitMix64(0xFFFFFFFFu) >> 32));
    EXPECT_EQ(reference::AnswerSeed(1700000000), static_cast<std::int64_t>(sim::SplitMix64(1700000000u) >> 32));
}

// Stop-and-wait answers every transmission once, so answer i is transmission i's: its loss is
// the verdict of the i-th six draws from the answers' generator, or the chosen one (answers 3
// and 4 here).
SlotCase AnswersCase(Mode mode)
{
    SlotCase c;
    c.method = Method::Wait;
    c.mode = mode;
    c.blocks = 60;
    c.k = 4;
    c.p = 199;
    c.delay = 20;
    c.seed = 77;
    c.mechanics.answerP = 99;
    c.mechanics.modulo = 2;
    c.mechanics.timer = 30;
    c.mechanics.lose = {3, 4};
    return c;
}

void ExpectTheAnswersLine(const SlotCase& c, const std::vector<Transmission>& log)
{
    ASSERT_GT(log.size(), static_cast<std::size_t>(c.blocks));
    sim::Generator answers;
    answers.Seed(reference::AnswerSeed(c.seed));
    const sim::CorruptionRule rule = sim::CorruptionRule::For(c.mode, *c.mechanics.answerP);
    std::int64_t corrupted = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const bool noise = rule.CorruptsAny(answers, 6);
        corrupted += noise;
        ASSERT_EQ(log[i].answerLost, noise || i == 3 || i == 4) << Describe(c) << ", answer " << i;
    }
    EXPECT_GT(corrupted, 5) << "pa = 99 loses about 4 answers in 10";
}

TEST(MechanicsAnswers, EachIsSixDrawsOfItsOwnGeneratorOrAChosenLoss)
{
    for (const Mode mode : {Mode::Experiment, Mode::Demonstration})
        ExpectTheAnswersLine(AnswersCase(mode), reference::PlainSlots(AnswersCase(mode)).log);
}

TEST(MechanicsAnswers, TheCoreDrawsThemSo)
{
    for (const Mode mode : {Mode::Experiment, Mode::Demonstration})
        ExpectTheAnswersLine(AnswersCase(mode), RunLogged(AnswersCase(mode), {.threads = 1}).log);
}

// ---------------------------------------------------------------------------------------------
// Random settings, the plain loop against the core.

constexpr std::int32_t kListOfP[] = {99, 199, 499, 999, 1999, 4999, 9999, 19999, 49999, 99999};

std::vector<std::int64_t> SomeNumbers(std::mt19937_64& random, std::int64_t below)
{
    std::set<std::int64_t> numbers;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i)
        numbers.insert(static_cast<std::int64_t>(random() % below));
    return {numbers.begin(), numbers.end()};
}

// Every setting the model allows, most of them small enough to meet: windows and numbers below
// the round trip's slots, timers below, at and above the round trip, answers lost often.
SlotCase RandomCase(std::mt19937_64& random)
{
    SlotCase c;
    c.method = sim::kMethods[random() % 3];
    c.mode = random() % 2 == 0 ? Mode::Demonstration : Mode::Experiment;
    c.k = static_cast<std::int32_t>(random() % 16);
    c.p = kListOfP[random() % 6];
    c.blocks = static_cast<std::int64_t>(random() % 5 == 0 ? random() % 201 : random() % 20);
    const std::int64_t length = c.k + 6;
    switch (random() % 4) {
    case 0:
        c.delay = 0;
        break;
    case 1:
        c.delay = static_cast<std::int64_t>(random() % (3 * length));
        break;
    case 2:
        c.delay = static_cast<std::int64_t>(random() % 6) * length; // whole slots
        break;
    default:
        c.delay = static_cast<std::int64_t>(random() % (10 * length));
        break;
    }
    c.seed = static_cast<std::int64_t>(random() % 1000000);
    c.maxSent = static_cast<std::int64_t>(random() % 4 == 0 ? random() % 300 : 5000);

    sim::Mechanics& m = c.mechanics;
    if (c.method != Method::Wait && random() % 3 != 0)
        m.window = 1 + static_cast<std::int64_t>(random() % 10);
    const std::int64_t fewest = c.method == Method::Wait ? 1 : 2;
    if (random() % 3 != 0)
        m.modulo = fewest + static_cast<std::int64_t>(random() % (10 - fewest));
    if (random() % 2 == 0)
        m.answerP = kListOfP[random() % std::size(kListOfP)];
    if (random() % 3 == 0)
        m.corrupt = SomeNumbers(random, 40);
    if (random() % 3 == 0)
        m.lose = SomeNumbers(random, 40);
    if (m.answerP || !m.lose.empty() || random() % 2 == 0) {
        const std::int64_t below =
            c.method == Method::Wait ? c.delay : static_cast<std::int64_t>(random() % (c.delay + 1));
        switch (random() % 3) {
        case 0:
            m.timer = below;
            break;
        case 1:
            m.timer = c.delay;
            break;
        default:
            m.timer = c.delay + 1 + static_cast<std::int64_t>(random() % (4 * length));
            break;
        }
    }
    return c;
}

// Settings that cannot bind leave the first model's run, transmission for transmission, whatever
// the chosen corruptions: numbers beyond the blocks (residues all differ, answers then name a
// residue instead of a number from 1), a window of all the blocks, a timer that no answer's
// arrival can lose to (g >= h, no answer lost), and go-back's window and numbers of h + 1 with
// such a timer, where the theory takes the first model's table.
struct Unbinding {
    const char* what;
    bool (*applies)(const SlotCase&);
    void (*set)(SlotCase&, std::mt19937_64&);
};

std::int64_t LagOf(const SlotCase& c)
{
    const std::int64_t length = c.k + 6;
    return (c.delay + length - 1) / length;
}

std::int64_t PatientTimer(const SlotCase& c, std::mt19937_64& random)
{
    const std::int64_t length = c.k + 6;
    return c.method == Method::Wait ? c.delay + static_cast<std::int64_t>(random() % (2 * length))
                                    : (LagOf(c) + static_cast<std::int64_t>(random() % 3)) * length;
}

const Unbinding kUnbinding[] = {
    {"numbers beyond the blocks", [](const SlotCase&) { return true; },
     [](SlotCase& c, std::mt19937_64& random) {
         c.mechanics.modulo = std::max<std::int64_t>(c.blocks, 1) + 1 + static_cast<std::int64_t>(random() % 3);
     }},
    {"a window of all the blocks", [](const SlotCase& c) { return c.method != Method::Wait; },
     [](SlotCase& c, std::mt19937_64& random) {
         c.mechanics.window = std::max<std::int64_t>(c.blocks, 1) + static_cast<std::int64_t>(random() % 3);
     }},
    {"a timer that waits for the answer", [](const SlotCase&) { return true; },
     [](SlotCase& c, std::mt19937_64& random) { c.mechanics.timer = PatientTimer(c, random); }},
    {"go-back's window and numbers of h + 1",
     [](const SlotCase& c) { return c.method == Method::GoBack && LagOf(c) >= 1; },
     [](SlotCase& c, std::mt19937_64& random) {
         c.mechanics.window = LagOf(c) + 1;
         c.mechanics.modulo = LagOf(c) + 1;
         if (random() % 2 == 0)
             c.mechanics.timer = PatientTimer(c, random);
     }},
};

TEST(MechanicsPlainLoop, SettingsThatCannotBindLeaveTheFirstModelsRun)
{
    std::mt19937_64 random(33);
    std::map<std::string, int> tried;
    for (int i = 0; i < 300; ++i) {
        SlotCase first = RandomCase(random);
        first.mechanics = {};
        if (random() % 2 == 0)
            first.mechanics.corrupt = SomeNumbers(random, 40);
        const reference::SlotRun firstRun = reference::PlainSlots(first);
        for (const Unbinding& unbinding : kUnbinding) {
            if (!unbinding.applies(first))
                continue;
            ++tried[unbinding.what];
            SlotCase c = first;
            unbinding.set(c, random);
            reference::SlotRun expected = firstRun;
            if (c.mechanics.modulo) {
                for (Transmission& t : expected.log)
                    if (t.answer != Answer::None)
                        t.named = (t.named - 1) % *c.mechanics.modulo;
            }
            ASSERT_EQ(reference::PlainSlots(c), expected) << unbinding.what << ": " << Describe(c);
        }
    }
    for (const Unbinding& unbinding : kUnbinding)
        EXPECT_GT(tried[unbinding.what], 50) << unbinding.what;
}

void ExpectAgreement(const SlotCase& c, const reference::SlotRun& expected, const sim::MethodOutcome& outcome,
                     const std::string& how)
{
    ASSERT_EQ(outcome.counts, expected.counts) << Describe(c) << how;
    ASSERT_EQ(outcome.generator, expected.generator) << Describe(c) << how;
    ASSERT_EQ(outcome.end == sim::RunEnd::Stuck, expected.stuck) << Describe(c) << how;
    if (!expected.stuck && expected.counts.sent < c.maxSent) {
        ASSERT_EQ(outcome.end, sim::RunEnd::Completed) << Describe(c) << how;
    }
}

TEST(MechanicsRun, AgreesWithThePlainLoopWithAndWithoutALog)
{
    std::mt19937_64 random(31);
    for (int i = 0; i < 300; ++i) {
        const SlotCase c = RandomCase(random);
        const reference::SlotRun expected = reference::PlainSlots(c);

        const Logged logged = RunLogged(c, {.threads = 1});
        ASSERT_EQ(logged.log, expected.log) << Describe(c);
        ExpectAgreement(c, expected, logged.outcome, " logged");
        ExpectAgreement(c, expected, sim::RunMethod(ParametersOf(c), {}, {.threads = 1}), " folded");
    }
}

TEST(MechanicsRunOnThreads, EveryJudgePathAgreesWithThePlainLoop)
{
    std::mt19937_64 random(32);
    for (const sim::JudgePath path : reference::JudgePaths()) {
        for (int i = 0; i < 60; ++i) {
            const SlotCase c = RandomCase(random);
            const reference::SlotRun expected = reference::PlainSlots(c);
            const sim::Judging judging{.threads = 1 + static_cast<unsigned>(i % 3), .path = path};
            const std::string how =
                " path " + std::to_string(static_cast<int>(path)) + " threads " + std::to_string(judging.threads);

            ExpectAgreement(c, expected, sim::RunMethod(ParametersOf(c), {}, judging), how);
            const Logged logged = RunLogged(c, judging);
            ASSERT_EQ(logged.log, expected.log) << Describe(c) << how;
            ExpectAgreement(c, expected, logged.outcome, how + " logged");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The plain loop against the theory where it is exact, from per-block figures of long runs.
//
// Each check compares the mean over N = 20000 blocks of a per-block figure (transmissions,
// re-requests, misdeliveries, time) with its formula, allowing 5 standard errors estimated from
// the blocks themselves. The blocks' figures are independent and identically distributed, with
// a skew that N = 20000 leaves the mean nearly normal, so a check fails by chance with
// probability about 6·10^-7; over the thirty checks below, below 2·10^-5 for random seeds.

constexpr std::int64_t kTheoryBlocks = 20000;
constexpr double kStandardErrors = 5;

struct Sample {
    double mean = 0;
    double error = 0; // the standard error of the mean
};

Sample Of(const std::vector<double>& values)
{
    const double n = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double squares = 0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return {mean, std::sqrt(squares / (n - 1) / n)};
}

// The per-block count of log entries that `counts`, blocks numbered from 1.
template <class Counts>
std::vector<double> PerBlock(const reference::SlotRun& run, std::int64_t blocks, Counts counts)
{
    std::vector<double> values(static_cast<std::size_t>(blocks));
    for (const Transmission& t : run.log)
        values[static_cast<std::size_t>(t.block - 1)] += counts(t) ? 1 : 0;
    return values;
}

// Stop-and-wait's time per block: from its first transmission to the next block's, the last
// one's to the run's end.
std::vector<double> WaitTimePerBlock(const reference::SlotRun& run, std::int64_t blocks)
{
    std::vector<std::int64_t> first(static_cast<std::size_t>(blocks) + 1, -1);
    for (const Transmission& t : run.log)
        if (first[static_cast<std::size_t>(t.block - 1)] < 0)
            first[static_cast<std::size_t>(t.block - 1)] = t.start;
    first.back() = run.counts.time;
    std::vector<double> times;
    for (std::size_t b = 0; b < static_cast<std::size_t>(blocks); ++b)
        times.push_back(static_cast<double>(first[b + 1] - first[b]));
    return times;
}

void ExpectMean(const std::vector<double>& values, double theory, const std::string& what)
{
    const Sample sample = Of(values);
    EXPECT_NEAR(sample.mean, theory, kStandardErrors * sample.error) << what;
}

struct Line {
    Mode mode;
    std::int32_t k;
    std::int32_t p;
    std::int32_t pa;
    std::int64_t delay;
    std::int64_t timer;

    double P() const { return std::pow(1 - sim::CorruptionShare(mode, p).Value(), k + 6); }
    double Pa() const { return std::pow(1 - sim::CorruptionShare(mode, pa).Value(), 6); }
    double L() const { return k + 6; }

    SlotCase Case(Method method, std::optional<std::int64_t> modulo, std::int64_t seed) const
    {
        SlotCase c;
        c.method = method;
        c.mode = mode;
        c.blocks = kTheoryBlocks;
        c.k = k;
        c.p = p;
        c.delay = delay;
        c.seed = seed;
        c.mechanics.answerP = pa;
        c.mechanics.modulo = modulo;
        c.mechanics.timer = timer;
        return c;
    }
};

// Two lines: blocks corrupted about half the time and answers lost often, on each rule; timers
// above the round trip.
constexpr Line kLines[] = {
    {Mode::Experiment, 10, 199, 99, 40, 56},
    {Mode::Demonstration, 4, 99, 199, 13, 30},
};

bool Rerequested(const Transmission& t)
{
    return t.answer == Answer::ReRequest;
}
bool Any(const Transmission&)
{
    return true;
}

// With two numbers or more, once B has the block any answer that arrives names the next one.
// The core's theory of the run (sim::Theory) per block of A's against the same formulas: the
// transmissions, the re-requests, the time where it has a closed form and the blocks misdelivered,
// and the throughput k over the time a block takes (selective's: k·P·Pa / L).
struct PerBlockTheory {
    double transmissions;
    double rerequests;
    std::optional<double> time;
    double misdelivered;
};

void ExpectTheory(const SlotCase& c, const PerBlockTheory& expected)
{
    const sim::TheoryFigures theory = sim::Theory(ParametersOf(c));
    const auto n = static_cast<double>(c.blocks);
    const auto near = [](double value, double wanted) { return std::abs(value - wanted) <= 1e-9 * std::abs(wanted); };
    EXPECT_TRUE(near(theory.sent / n, expected.transmissions)) << Describe(c) << ' ' << theory.sent / n;
    EXPECT_TRUE(near(theory.rerequests / n, expected.rerequests)) << Describe(c) << ' ' << theory.rerequests / n;
    EXPECT_TRUE(near(theory.misdelivered / n, expected.misdelivered)) << Describe(c);
    EXPECT_FALSE(theory.approximate) << Describe(c) << ": the theory is exact here";
    EXPECT_TRUE(std::isnan(theory.rerequestsSd)) << Describe(c) << ": no spread is derived";
    ASSERT_EQ(theory.time.has_value(), expected.time.has_value()) << Describe(c);
    const double data = std::max(c.k, 0);
    if (expected.time) {
        EXPECT_TRUE(near(*theory.time / n, *expected.time)) << Describe(c) << ' ' << *theory.time / n;
        EXPECT_TRUE(near(theory.throughput, data / *expected.time)) << Describe(c);
    } else {
        EXPECT_TRUE(near(theory.throughput, data / (static_cast<double>(sim::DrawCount(c.k)) * expected.transmissions)))
            << Describe(c);
    }
}

TEST(MechanicsTheory, WaitWithLostAnswersAndNumbersAgreesWithItsFormulas)
{
    for (const Line& line : kLines) {
        for (const std::int64_t modulo : {2, 7}) {
            const SlotCase c = line.Case(Method::Wait, modulo, 4000 + modulo);
            const reference::SlotRun run = reference::PlainSlots(c);
            ASSERT_EQ(run.counts.delivered, kTheoryBlocks) << Describe(c);
            const double P = line.P(), Pa = line.Pa(), L = line.L(), R = line.delay, T = line.timer;
            ExpectMean(PerBlock(run, c.blocks, Any), 1 / P + 1 / Pa - 1, Describe(c) + " transmissions");
            ExpectMean(PerBlock(run, c.blocks, Rerequested), (1 - P) / P + (1 - P) * (1 - Pa) / Pa,
                       Describe(c) + " re-requests");
            const double time = (1 / P - 1) * (L + Pa * R + (1 - Pa) * T) + (1 / Pa - 1) * (L + T) + L + R;
            ExpectMean(WaitTimePerBlock(run, c.blocks), time, Describe(c) + " time");
            EXPECT_EQ(run.counts.misdelivered, 0) << Describe(c);
            ExpectTheory(c, {1 / P + 1 / Pa - 1, (1 - P) / P + (1 - P) * (1 - Pa) / Pa, time, 0});
        }
    }
}

// Without a number every intact copy is new data to B.
TEST(MechanicsTheory, WaitWithLostAnswersAndNoNumberAgreesWithItsFormulas)
{
    for (const Line& line : kLines) {
        const SlotCase c = line.Case(Method::Wait, 1, 5000);
        const reference::SlotRun run = reference::PlainSlots(c);
        const double P = line.P(), Pa = line.Pa(), L = line.L(), R = line.delay, T = line.timer;
        const auto misdelivered = [](const Transmission& t) { return t.fate == Fate::Misdelivered; };
        ExpectMean(PerBlock(run, c.blocks, Any), 1 / (P * Pa), Describe(c) + " transmissions");
        ExpectMean(WaitTimePerBlock(run, c.blocks), (L + Pa * R + (1 - Pa) * T) / (P * Pa), Describe(c) + " time");
        ExpectMean(PerBlock(run, c.blocks, misdelivered), (1 - Pa) / Pa, Describe(c) + " misdelivered");
        ExpectTheory(c, {1 / (P * Pa), (1 - P) / (P * Pa), (L + Pa * R + (1 - Pa) * T) / (P * Pa), (1 - Pa) / Pa});
    }
}

// A learns of a block only from an intact receipt of an intact copy. Every slot carries a
// transmission until the last new block has gone; after it, the few blocks still out take a try
// at least every 2(g + 1) slots, each through with chance P·Pa above 1/4, so that 100 such
// stretches cover the end but with a chance far below the checks' own. Timers of g = h and g > h.
TEST(MechanicsTheory, SelectiveWithLostAnswersAgreesWithItsFormulas)
{
    for (const Line& line : kLines) {
        const std::int64_t lag =
            (line.delay + static_cast<std::int64_t>(line.L()) - 1) / static_cast<std::int64_t>(line.L());
        for (const std::int64_t timer : {line.delay, line.timer}) {
            SlotCase c = line.Case(Method::Selective, std::nullopt, 6000 + timer);
            c.mechanics.timer = timer;
            const reference::SlotRun run = reference::PlainSlots(c);
            const double P = line.P(), Pa = line.Pa(), L = line.L();
            ASSERT_GT(P * Pa, 0.25) << Describe(c);
            ExpectMean(PerBlock(run, c.blocks, Any), 1 / (P * Pa), Describe(c) + " transmissions");
            ExpectMean(PerBlock(run, c.blocks, Rerequested), (1 - P) / (P * Pa), Describe(c) + " re-requests");
            ExpectTheory(c, {1 / (P * Pa), (1 - P) / (P * Pa), std::nullopt, 0});

            const auto lastNew = std::find_if(run.log.rbegin(), run.log.rend(),
                                              [](const Transmission& t) { return t.cause == Cause::New; });
            ASSERT_NE(lastNew, run.log.rend());
            const std::int64_t untilLastNew = run.log.rend() - lastNew;
            for (std::int64_t i = 0; i < untilLastNew; ++i)
                ASSERT_EQ(run.log[static_cast<std::size_t>(i)].slot, i) << Describe(c) << ": an idle slot";

            const std::int64_t patience = (timer + static_cast<std::int64_t>(L) - 1) / static_cast<std::int64_t>(L);
            ASSERT_GE(patience, lag);
            const double end = line.delay + 100.0 * 2 * (patience + 1) * L;
            const Sample transmissions = Of(PerBlock(run, c.blocks, Any));
            const double time = static_cast<double>(run.counts.time) / static_cast<double>(c.blocks);
            EXPECT_NEAR(time, L / (P * Pa),
                        L * kStandardErrors * transmissions.error + end / static_cast<double>(c.blocks))
                << Describe(c) << " time";
        }
    }
}

} // namespace
