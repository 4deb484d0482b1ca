// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's runs with the protocol's mechanics: stepped runs against the plain slot-by-slot loop,
// faults chosen while stepping, the marks of lost answers, timers, copies and misdelivered
// blocks, the stations' cells, the shipped lessons and the three methods side by side.

#include "lab/core/Scenarios.h"
#include "lab/core/Session.h"
#include "lab/core/SideBySide.h"
#include "lab/core/Stations.h"
#include "SetupOf.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using labtest::SetupOf;

struct Stepped {
    std::vector<lab::Mark> marks;
    sim::MethodCounts counts;
    bool stuck = false;
};

Stepped StepToTheEnd(lab::Session& session)
{
    Stepped stepped;
    while (!session.Done())
        stepped.marks.push_back(session.Step());
    stepped.counts = session.Counts();
    stepped.stuck = session.Stuck();
    return stepped;
}

std::vector<sim::Transmission> LogOf(const std::vector<lab::Mark>& marks)
{
    std::vector<sim::Transmission> log;
    for (const lab::Mark& mark : marks)
        log.push_back(mark.transmission);
    return log;
}

reference::SlotCase CaseOf(const lab::Setup& setup)
{
    const sim::MethodRunParameters& run = setup.run;
    return {run.method, run.mode, run.blocks, run.k, run.p, run.delay, run.seed, run.SentLimit(), run.mechanics};
}

lab::Inputs ShippedInputs(std::string_view name)
{
    const auto read = lab::InputsOfScenario(lab::ShippedScenarioText(name));
    if (const auto* message = std::get_if<lab::Message>(&read))
        ADD_FAILURE() << name << ": " << message->key;
    return std::get<lab::Inputs>(read);
}

struct MechanicsCase {
    const char* name;
    sim::Method method;
    const char16_t* k;
    const char16_t* blocks;
    const char16_t* p;
    const char16_t* delay;
    const char16_t* window;
    const char16_t* modulo;
    const char16_t* answerP;
    const char16_t* timer;
    lab::Faults faults;
};

lab::Inputs InputsOf(const MechanicsCase& c)
{
    lab::Inputs inputs;
    inputs.method = c.method;
    inputs.k = c.k;
    inputs.blocks = c.blocks;
    inputs.p = c.p;
    inputs.delay = c.delay;
    inputs.seed = u"17";
    inputs.window = c.window;
    inputs.modulo = c.modulo;
    inputs.answerP = c.answerP;
    inputs.timer = c.timer;
    inputs.faults = c.faults;
    return inputs;
}

// Every method with each setting alone and all together, lost answers drawn and chosen.
const MechanicsCase kCases[] = {
    {"wait numbered, lossy answers", sim::Method::Wait, u"10", u"60", u"199", u"30", u"", u"2", u"199", u"40", {}},
    {"wait unnumbered, chosen faults", sim::Method::Wait, u"10", u"40", u"999", u"30", u"", u"1", u"", u"30",
     {{2, 5}, {0, 3, 4}}},
    {"goback window", sim::Method::GoBack, u"12", u"80", u"199", u"90", u"3", u"", u"", u"", {}},
    {"goback everything", sim::Method::GoBack, u"12", u"80", u"299", u"90", u"4", u"8", u"299", u"150",
     {{1}, {2, 7}}},
    {"selective window and numbers", sim::Method::Selective, u"8", u"90", u"199", u"50", u"4", u"8", u"", u"", {}},
    {"selective everything", sim::Method::Selective, u"8", u"90", u"299", u"50", u"5", u"10", u"199", u"90",
     {{0, 6}, {1}}},
    {"selective short timer", sim::Method::Selective, u"8", u"30", u"999", u"50", u"", u"", u"", u"10", {}},
};

TEST(LabSessionWithMechanics, StepsThroughThePlainLoopsTransmissions)
{
    for (const MechanicsCase& c : kCases) {
        const lab::Setup setup = SetupOf(InputsOf(c));
        const reference::SlotRun expected = reference::PlainSlots(CaseOf(setup));
        lab::Session session(setup);
        const Stepped stepped = StepToTheEnd(session);
        EXPECT_EQ(LogOf(stepped.marks), expected.log) << c.name;
        EXPECT_EQ(stepped.counts, expected.counts) << c.name;
        EXPECT_EQ(stepped.stuck, expected.stuck) << c.name;
        const sim::MethodCounts& counts = stepped.counts;
        EXPECT_GT(counts.lost + counts.timeouts + counts.discarded + counts.rerequests, 0) << c.name;
    }
}

// What a lecturer chooses while stepping is the next transmission and the next answer, and the
// run is then the one that lists them from the start.
TEST(LabSessionWithMechanics, FaultsChosenWhileSteppingActOnTheNextAndAreListed)
{
    for (const MechanicsCase& c : kCases) {
        const lab::Setup setup = SetupOf(InputsOf(c));
        if (!setup.run.mechanics.timer)
            continue; // a lost answer needs a timer to be found out
        lab::Session session(setup);
        std::vector<lab::Mark> marks;
        for (int i = 0; i < 3 && !session.Done(); ++i)
            marks.push_back(session.Step());
        session.CorruptNext();
        marks.push_back(session.Step());
        EXPECT_FALSE(marks.back().transmission.intact) << c.name;
        session.LoseNext();
        do
            marks.push_back(session.Step());
        while (!session.Done() && marks.back().transmission.answer == sim::Answer::None);
        const std::size_t answered = marks.size() - 1;
        while (!session.Done())
            marks.push_back(session.Step());
        EXPECT_TRUE(marks[answered].transmission.answerLost) << c.name;

        const sim::Mechanics& chosen = session.Parameters().run.mechanics;
        EXPECT_TRUE(std::is_sorted(chosen.corrupt.begin(), chosen.corrupt.end())) << c.name;
        EXPECT_TRUE(std::is_sorted(chosen.lose.begin(), chosen.lose.end())) << c.name;
        EXPECT_TRUE(std::binary_search(chosen.corrupt.begin(), chosen.corrupt.end(), 3)) << c.name;
        lab::Setup listed = setup;
        listed.run.mechanics = chosen;
        const reference::SlotRun expected = reference::PlainSlots(CaseOf(listed));
        EXPECT_EQ(LogOf(marks), expected.log) << c.name;
        EXPECT_EQ(session.Counts(), expected.counts) << c.name;
    }
}

struct Lesson {
    const char* name;
    std::int64_t sent, delivered, misdelivered, discarded, lost, timeouts;
};

// The shipped lessons' counts are the runner's: rosoj-batch run --scenario <file> --max-steps 1000.
TEST(LabShippedScenarios, RunAsTheRunnerRunsThem)
{
    const Lesson lessons[] = {
        {"wait-lost-receipt-one-number", 4, 4, 1, 0, 1, 1},
        {"wait-lost-receipt-two-numbers", 4, 3, 0, 1, 1, 1},
        {"goback-window-equals-numbers", 10, 10, 4, 0, 4, 1},
        {"selective-window-over-half", 9, 7, 3, 2, 3, 3},
    };
    ASSERT_EQ(lab::ShippedScenarios().size(), std::size(lessons));
    for (const Lesson& lesson : lessons) {
        const lab::Setup setup = SetupOf(ShippedInputs(lesson.name));
        lab::Session session(setup);
        const Stepped stepped = StepToTheEnd(session);
        const sim::MethodCounts& counts = stepped.counts;
        EXPECT_EQ(counts.sent, lesson.sent) << lesson.name;
        EXPECT_EQ(counts.delivered, lesson.delivered) << lesson.name;
        EXPECT_EQ(counts.misdelivered, lesson.misdelivered) << lesson.name;
        EXPECT_EQ(counts.discarded, lesson.discarded) << lesson.name;
        EXPECT_EQ(counts.lost, lesson.lost) << lesson.name;
        EXPECT_EQ(counts.timeouts, lesson.timeouts) << lesson.name;
        EXPECT_TRUE(session.Completed()) << lesson.name;
        EXPECT_EQ(LogOf(stepped.marks), reference::PlainSlots(CaseOf(setup)).log) << lesson.name;
    }
}

struct Marked {
    bool lost = false;
    std::int32_t timersBefore = 0;
    bool copy = false;
    bool misdelivered = false;
    friend bool operator==(const Marked&, const Marked&) = default;
};

std::vector<Marked> MarksOf(std::string_view name)
{
    lab::Session session(SetupOf(ShippedInputs(name)));
    std::vector<Marked> marks;
    for (const lab::Mark& mark : StepToTheEnd(session).marks)
        marks.push_back({mark.transmission.answerLost, mark.timersBefore, mark.copy,
                         mark.transmission.fate == sim::Fate::Misdelivered});
    return marks;
}

// A lost receipt, the timer that then runs out as the copy leaves, and the copy: dropped with
// two numbers, taken for the next block with one. Go-back with W = M takes the window's four
// copies for new blocks.
TEST(LabMarks, StandAtTheTransmissionTheyBelongTo)
{
    const Marked plain{};
    EXPECT_EQ(MarksOf("wait-lost-receipt-two-numbers"),
              (std::vector<Marked>{{true, 0, false, false}, {false, 1, true, false}, plain, plain}));
    EXPECT_EQ(MarksOf("wait-lost-receipt-one-number"),
              (std::vector<Marked>{{true, 0, false, false}, {false, 1, false, true}, plain, plain}));
    const Marked lostReceipt{true, 0, false, false};
    const Marked misdelivered{false, 0, false, true};
    EXPECT_EQ(MarksOf("goback-window-equals-numbers"),
              (std::vector<Marked>{lostReceipt, lostReceipt, lostReceipt, lostReceipt, {false, 1, false, true},
                                   misdelivered, misdelivered, misdelivered, plain, plain}));
}

lab::StationRow Row(std::initializer_list<lab::Cell> cells)
{
    return {cells, false};
}

// Selective with W = 3 and M = 4 after its first three blocks, whose receipts are lost: A's
// window is full of blocks out, B has taken them and waits for block 4 (number 3) with room for
// 4, 5 and 6.
TEST(LabStations, ShowTheWindowsBetweenTwoTransmissions)
{
    lab::Session session(SetupOf(ShippedInputs("selective-window-over-half")));
    for (int i = 0; i < 3; ++i)
        session.Step();
    using enum lab::CellState;
    lab::StationsView expected;
    expected.base = 1;
    expected.next = 4;
    expected.window = 3;
    expected.sender = Row({{1, 0, Out}, {2, 1, Out}, {3, 2, Out}});
    expected.expected = 4;
    expected.receiver = Row({{4, 3, Expected}, {5, 0, Empty}, {6, 1, Empty}});
    EXPECT_EQ(lab::StationsOf(session), expected);
}

// Go-back after a corrupted block: B drops what follows until A goes back to it, and A's
// unlimited window shows what it has out.
TEST(LabStations, ShowGoBackDroppingAfterACorruptedBlock)
{
    lab::Inputs inputs;
    inputs.method = sim::Method::GoBack;
    inputs.k = u"20";
    inputs.blocks = u"40";
    inputs.p = u"99999";
    inputs.delay = u"200";
    inputs.seed = u"1";
    inputs.faults.corrupt = {1};
    lab::Session session(SetupOf(inputs));
    for (int i = 0; i < 4; ++i)
        session.Step();
    const lab::StationsView stations = lab::StationsOf(session);
    using enum lab::CellState;
    EXPECT_EQ(stations.base, 1);
    EXPECT_EQ(stations.next, 5);
    EXPECT_EQ(stations.sender, Row({{1, 1, Out}, {2, 2, Out}, {3, 3, Out}, {4, 4, Out}}));
    EXPECT_EQ(stations.expected, 2);
    EXPECT_TRUE(stations.dropping);
    EXPECT_EQ(stations.receiver, Row({{2, 2, Expected}}));
}

// One Step is one slot of line time for all three: each has sent what leaves before the clock,
// and each lane is its method's run on the common seed.
TEST(LabSideBySide, StepsTheThreeMethodsInLineTime)
{
    lab::Inputs inputs;
    inputs.k = u"10";
    inputs.blocks = u"30";
    inputs.p = u"199";
    inputs.delay = u"40";
    inputs.seed = u"5";
    inputs.modulo = u"8";
    inputs.timer = u"80";
    inputs.answerP = u"299";
    const auto lanes = lab::ReadLanes(inputs, 0);
    using Setups = std::array<lab::Setup, lab::kLanes>;
    ASSERT_TRUE(std::holds_alternative<Setups>(lanes));
    const Setups& setups = std::get<Setups>(lanes);
    EXPECT_FALSE(setups[0].run.mechanics.window);
    lab::SideBySide sideBySide(setups);
    std::array<std::vector<sim::Transmission>, lab::kLanes> logs;
    const std::int64_t slot = setups[0].Timing().length;
    while (!sideBySide.Done()) {
        const std::int64_t before = sideBySide.Clock();
        sideBySide.Step();
        ASSERT_EQ(sideBySide.Clock(), before + slot);
        for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
            const lab::Session& session = sideBySide.Lane(lane);
            ASSERT_TRUE(session.Done() || session.NextStart() >= sideBySide.Clock()) << lane;
            const lab::History& recent = session.Recent();
            for (std::size_t i = 0; i < recent.Size(); ++i) {
                const lab::Mark& mark = recent[i];
                if (mark.number == static_cast<std::int64_t>(logs[lane].size())) {
                    ASSERT_LT(mark.transmission.start, sideBySide.Clock());
                    logs[lane].push_back(mark.transmission);
                }
            }
        }
    }
    for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
        EXPECT_EQ(setups[lane].run.method, sim::kMethods[lane]);
        const reference::SlotRun expected = reference::PlainSlots(CaseOf(setups[lane]));
        EXPECT_EQ(logs[lane], expected.log) << lane;
        EXPECT_EQ(sideBySide.Lane(lane).Counts(), expected.counts) << lane;
    }
}

} // namespace
