// SPDX-License-Identifier: GPL-3.0-or-later
// The page's crew: helpers that judge shares of a run's chunks and send the verdicts back by
// message, answering late, out of order, never or after they were lost. Whoever judges a chunk,
// the window's run and the methods' runs over it are exactly those of the threads' crew.

#include "sim/engine/Engine.h"
#include "sim/engine/MessageCrew.h"
#include "sim/engine/MethodRun.h"
#include "tests/support/PageHelpers.h"
#include "tests/support/PlainExperiment.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using reference::PageHelpers;
using reference::RunOutcome;
using Clock = sim::MessageCrew::Clock;

// What becomes of the helpers during a run.
enum class Fault { None, OneSilent, OneLost };

// One engine run to compare: the mode and the N, k and p handed to reference::Prepare, a seed, how
// many page helpers take part, and what happens to helper 0.
struct EngineCase {
    sim::Mode mode;
    std::int32_t n;
    std::int32_t k;
    std::int32_t p;
    std::int64_t seed;
    int helpers;
    Fault fault;
};

// Builds the text SCOPED_TRACE prints for a failing case, with every field as a number. Mode and
// fault appear as their enum values.
std::string Describe(const EngineCase& c)
{
    return "mode " + std::to_string(static_cast<int>(c.mode)) + " N " + std::to_string(c.n) + " k " +
        std::to_string(c.k) + " p " + std::to_string(c.p) + " seed " + std::to_string(c.seed) + " helpers " +
        std::to_string(c.helpers) + " fault " + std::to_string(static_cast<int>(c.fault));
}

// The reference outcome: the same prepared record run by RunEngine on a single thread, without the
// message crew.
RunOutcome OnThreads(const EngineCase& c)
{
    sim::RunRecord record;
    reference::Prepare(record, c.n, c.k, c.p, c.seed);
    sim::LastExchanges trace;
    sim::EngineOptions options;
    options.mode = c.mode;
    options.threads = 1;
    sim::RunEngine(record, trace, options);
    return reference::OutcomeOf(record, trace);
}

// The run in calls over the page's crew, as the worker makes them, showing its last exchanges
// whenever a call ends; a lost helper is lost after `faultAfter` calls, a silent one from the
// first.
struct OverMessages {
    // A silent helper is silenced before the first call. A lost one is lost just before call
    // number faultAfter, counting from zero. So faultAfter 0 loses helper 0 before the run's first
    // call.
    OverMessages(const EngineCase& c, std::int64_t faultAfter)
    {
        sim::RunRecord record;
        reference::Prepare(record, c.n, c.k, c.p, c.seed);
        sim::EngineOptions options;
        options.mode = c.mode;
        // The page helpers get the engine plan's inputs for this record and options. Their random
        // behaviour is seeded from the case's seed, so each case replays the same way.
        helpers = std::make_unique<PageHelpers>(sim::EnginePlan(record, options).Inputs(), c.helpers,
                                                static_cast<std::uint64_t>(c.seed));
        if (c.fault == Fault::OneSilent)
            helpers->Silence(0);
        sim::LastExchanges trace;
        std::int64_t calls = 0;
        helpers->Drive([&] {
            // The post-increment compares the count before this call, so the loss comes before the
            // call with index faultAfter.
            if (calls++ == faultAfter && c.fault == Fault::OneLost)
                helpers->Lose(0);
            // The callback returns true only once RunEngine ends with anything other than Waiting.
            return sim::RunEngine(record, trace, helpers->Crew(), options) != sim::EngineEnd::Waiting;
        });
        outcome = reference::OutcomeOf(record, trace);
    }

    // Kept after the run so tests can read what was dealt and how long the run waited.
    std::unique_ptr<PageHelpers> helpers;
    RunOutcome outcome;
};

TEST(MessageCrew, TheWindowsRunOverItIsTheThreadsCrews)
{
    std::mt19937_64 random(30);
    constexpr std::int32_t kParameters[] = {99, 199, 999, 9999, 99999};
    for (int i = 0; i < 120; ++i) {
        EngineCase c{};
        // Every fourth case is a Demonstration run and the rest are Experiment runs.
        c.mode = i % 4 == 3 ? sim::Mode::Demonstration : sim::Mode::Experiment;
        c.k = static_cast<std::int32_t>(random() % 60);
        c.p = kParameters[random() % std::size(kParameters)];
        // When k is over 25 and p is 99 or 199, N stays below 300. Otherwise it goes up to 600000.
        c.n = static_cast<std::int32_t>(random() % (c.k > 25 && (c.p == 99 || c.p == 199) ? 300 : 600000));
        c.seed = static_cast<std::int64_t>(random() % 100000);
        c.helpers = static_cast<int>(random() % 8);
        // A fault is only drawn when there is a helper, since Silence and Lose both act on helper
        // 0.
        c.fault = c.helpers == 0 ? Fault::None : static_cast<Fault>(random() % 3);
        SCOPED_TRACE(Describe(c));
        // The loss point is drawn from 0 to 39 calls, so some runs lose the helper before any call
        // and others late or never.
        ASSERT_EQ(OverMessages(c, static_cast<std::int64_t>(random() % 40)).outcome, OnThreads(c));
    }
}

// A lost helper is dealt nothing more; the others and the run judge what it held.
TEST(MessageCrew, ALostHelperIsDealtNothingMore)
{
    // N of ten million with 3 helpers, and helper 0 is lost before call index 5.
    const EngineCase c{sim::Mode::Experiment, 10000000, 20, 999, 4, 3, Fault::OneLost};
    const OverMessages run(c, 5);
    EXPECT_EQ(run.outcome, OnThreads(c));
    const std::vector<PageHelpers::Share>& dealt = run.helpers->Dealt();
    // Splits the record of dealt shares at the number dealt before helper 0 was lost.
    const auto lostAt = dealt.begin() + static_cast<std::ptrdiff_t>(run.helpers->DealtBeforeTheLoss());
    // Helper 0 must have held something before the loss, or the check after it would prove
    // nothing.
    ASSERT_TRUE(std::any_of(dealt.begin(), lostAt, [](const PageHelpers::Share& s) { return s.helper == 0; }));
    EXPECT_TRUE(std::none_of(lostAt, dealt.end(), [](const PageHelpers::Share& s) { return s.helper == 0; }));
    // More than 10 shares are dealt after the loss, all of them to the other helpers.
    EXPECT_GT(dealt.end() - lostAt, 10) << "the others go on";
}

// The run waits for a silent helper as long as its patience, then judges its chunks itself.
TEST(MessageCrew, WaitsForASilentHelperNoLongerThanItsPatience)
{
    // The only helper is silenced before the first call, so every share it is dealt must be taken
    // back by the run.
    const EngineCase c{sim::Mode::Experiment, 50000, 10, 999, 9, 1, Fault::OneSilent};
    const OverMessages run(c, 0);
    EXPECT_EQ(run.outcome, OnThreads(c));
    // It holds a few shares, dealt at about the same time: the run waits for the first.
    EXPECT_GE(run.helpers->Waited(), sim::MessageCrew::kPatience / 2);
    // The upper bound allows one full patience for each share the helper can hold.
    EXPECT_LE(run.helpers->Waited(), sim::MessageCrew::kPatience * sim::MessageCrew::kSharesHeld);
}

TEST(MessageCrew, ACallEndsWhenItsSliceIsOverAndWaitsOnlyForAHelper)
{
    // The plan is built directly, and Judge gives each chunk's expected verdict words.
    const sim::ChunkPlan plan({sim::Mode::Experiment, 10, 999, 12345});
    Clock::time_point now{};
    Clock::duration tick{}; // how far the clock moves each time it is read
    struct NoMail final : sim::MessageCrew::Mail {
        std::vector<std::int64_t> firsts;
        void Deal(int, std::int64_t first, std::int64_t) override { firsts.push_back(first); }
    } mail;
    // Each clock read adds tick to now. With tick at zero, time stands still however often the
    // crew reads it.
    sim::MessageCrew crew(plan, 1, mail, [&] { return now += tick; });

    // A zero slice makes Next return null at once. With no helper joined, Wait has nothing to wait
    // for.
    crew.Begin(Clock::duration::zero());
    EXPECT_EQ(crew.Next(100), nullptr) << "the slice is over before it began";
    EXPECT_EQ(crew.Wait(), Clock::duration::zero()) << "nothing to wait for";

    crew.Begin(std::chrono::hours(1));
    std::vector<std::uint64_t> expected(plan.Words());
    // The verdict of chunk 0, which the run must produce itself.
    plan.Judge(0, expected.data());
    const std::uint64_t* first = crew.Next(100);
    ASSERT_NE(first, nullptr) << "a helper that has not joined holds nothing: the run judges";
    EXPECT_EQ(std::vector<std::uint64_t>(first, first + plan.Words()), expected);
    EXPECT_TRUE(mail.firsts.empty());

    // After the join, Next is called until the mail records a deal. taken counts the chunks the
    // run has taken, including chunk 0.
    crew.Joined(0);
    std::int64_t taken = 1;
    for (; mail.firsts.empty(); ++taken)
        ASSERT_NE(crew.Next(100), nullptr) << "the window opens as the run goes";
    const std::int64_t held = mail.firsts.front();
    EXPECT_GE(held, taken) << "never the chunk the run was taking when it was dealt";
    // Takes every chunk before the dealt one, so the helper's chunk is next in line.
    for (; taken < held; ++taken)
        ASSERT_NE(crew.Next(100), nullptr);
    const Clock::time_point dealt = now;
    // From here each clock read moves a microsecond, so a 3-microsecond slice ends within a few
    // reads.
    tick = std::chrono::microseconds(1);
    crew.Begin(std::chrono::microseconds(3));
    EXPECT_EQ(crew.Next(100), nullptr) << "its helper holds the next chunk";
    EXPECT_EQ(crew.Wait(), Clock::duration::zero()) << "the slice ended with chunks nobody holds still to judge";
    tick = {};
    // Freezes the clock again and moves it 10ms past the deal, plus the few microseconds read
    // above.
    now += std::chrono::milliseconds(10);
    crew.Begin(std::chrono::hours(1));
    EXPECT_EQ(crew.Next(100), nullptr) << "it judges them, and has only its helper's chunk left";
    EXPECT_EQ(crew.Wait(), dealt + sim::MessageCrew::kPatience - now);
    EXPECT_GT(crew.Wait(), Clock::duration::zero());
    // Once the whole patience has passed, Wait returns zero and the next Next judges the held
    // chunk in the run.
    now += sim::MessageCrew::kPatience;
    EXPECT_EQ(crew.Wait(), Clock::duration::zero());
    plan.Judge(held, expected.data());
    const std::uint64_t* late = crew.Next(100);
    ASSERT_NE(late, nullptr) << "past its helper's patience the run judges it";
    EXPECT_EQ(std::vector<std::uint64_t>(late, late + plan.Words()), expected);
}

TEST(MessageCrew, AStopWhileTheRunWaitsIsObeyedAtOnce)
{
    sim::RunRecord record;
    // A record with N of two billion, k 20, p 99 and seed 3, so the run cannot finish in one call.
    reference::Prepare(record, 2000000000, 20, 99, 3);
    const sim::ChunkPlan plan = sim::EnginePlan(record, {});
    Clock::time_point now{};
    struct Mail final : sim::MessageCrew::Mail {
        void Deal(int, std::int64_t, std::int64_t) override {}
    } mail;
    // The clock never moves and Deal answers nothing. With both helpers joined, the run must stop
    // to wait, and no patience ever runs out.
    sim::MessageCrew crew(plan, 2, mail, [&now] { return now; });
    crew.Joined(0);
    crew.Joined(1);
    sim::LastExchanges trace;
    EXPECT_EQ(sim::RunEngine(record, trace, crew, {}), sim::EngineEnd::Waiting);
    ASSERT_GT(record.StepNo, 0);
    const std::int64_t steps = record.StepNo;
    // The stop is requested between calls. The next call returns Stopped and clears the flag.
    record.StopRequest = true;
    EXPECT_EQ(sim::RunEngine(record, trace, crew, {}), sim::EngineEnd::Stopped);
    EXPECT_FALSE(record.StopRequest);
    // A plain experiment of exactly the steps already made must give the same step count,
    // rerequest count and generator state. The stop therefore added no steps.
    const RunOutcome plain = reference::PlainExperiment(record.N, 20, 99, 3, steps);
    EXPECT_EQ(record.StepNo, steps);
    EXPECT_EQ(record.Nrep, plain.rerequests);
    EXPECT_EQ(sim::ThreadGenerator().State(), plain.generator);
}

struct MethodCase {
    reference::SlotCase run;
    int helpers;
    Fault fault;
    bool logged;
};

// Unlike the runs without messages, these parameters carry the mechanics as well.
sim::MethodRunParameters ParametersOf(const reference::SlotCase& c)
{
    return {c.method, c.mode, c.blocks, c.k, c.p, c.delay, c.maxSent, c.seed, c.mechanics};
}

MethodCase RandomMethodCase(std::mt19937_64& random)
{
    constexpr std::int32_t kParameters[] = {99, 499, 9999, 99999};
    MethodCase c{};
    reference::SlotCase& run = c.run;
    run.method = sim::kMethods[random() % 3];
    run.mode = random() % 3 == 0 ? sim::Mode::Demonstration : sim::Mode::Experiment;
    run.k = static_cast<std::int32_t>(random() % 60);
    run.p = kParameters[random() % std::size(kParameters)];
    // When p is 99 and k is over 20, blocks stay below 20. Otherwise they go up to 20000.
    run.blocks = static_cast<std::int64_t>(random() % (run.p == 99 && run.k > 20 ? 20 : 20000));
    run.delay = static_cast<std::int64_t>(random() % 4000);
    run.seed = static_cast<std::int64_t>(random() % 1000000);
    if (random() % 5 == 0)
        run.maxSent = static_cast<std::int64_t>(random() % 50000);
    if (random() % 3 == 0)
        run.mechanics.answerP = kParameters[random() % std::size(kParameters)];
    if (random() % 3 == 0)
        run.mechanics.timer = run.delay + (run.k + 6) * static_cast<std::int64_t>(1 + random() % 3);
    if (random() % 4 == 0)
        run.mechanics.lose = {1, 2, 40};
    if (random() % 4 == 0)
        run.mechanics.corrupt = {0, 7, 300, 301};
    // From 0 to 5 helpers. A fault is drawn only if there is at least one.
    c.helpers = static_cast<int>(random() % 6);
    c.fault = c.helpers == 0 ? Fault::None : static_cast<Fault>(random() % 3);
    c.logged = random() % 2 == 0;
    return c;
}

TEST(MethodRunOverMessages, IsTheRunOfTheThreadsCrewWithAndWithoutALog)
{
    std::mt19937_64 random(31);
    for (int i = 0; i < 150; ++i) {
        const MethodCase c = RandomMethodCase(random);
        const sim::MethodRunParameters parameters = ParametersOf(c.run);
        SCOPED_TRACE(testing::Message() << "case " << i << ": method " << int(c.run.method) << " N " << c.run.blocks
                                        << " k " << c.run.k << " p " << c.run.p << " R " << c.run.delay << " helpers "
                                        << c.helpers << " fault " << int(c.fault) << " logged " << c.logged);
        std::vector<sim::Transmission> expectedLog;
        std::vector<sim::Transmission> log;
        // The watch only logs when the case is logged. When it is not, both vectors stay empty and
        // the log comparison holds trivially.
        const auto watchInto = [&c](std::vector<sim::Transmission>& into) {
            sim::RunWatch watch;
            if (c.logged)
                watch.log = [&into](const sim::Transmission& t, const sim::MethodCounts&) { into.push_back(t); };
            return watch;
        };
        // The reference outcome comes from RunMethod on one thread with no helpers.
        const sim::MethodOutcome expected = sim::RunMethod(parameters, watchInto(expectedLog), {.threads = 1});

        // Helper behaviour is seeded with the case index, so a failing case can be replayed.
        PageHelpers helpers(sim::BlocksPlan(parameters).Inputs(), c.helpers, static_cast<std::uint64_t>(i));
        sim::MethodRun run(parameters, helpers.Crew(), {.threads = 1});
        std::optional<sim::MethodOutcome> outcome;
        std::int64_t calls = 0;
        const sim::RunWatch watch = watchInto(log);
        helpers.Drive([&] {
            // The loss comes before the fourth call to Advance.
            if (calls++ == 3 && c.fault == Fault::OneLost)
                helpers.Lose(0);
            // calls has already been incremented, so this silences helper 0 before the first
            // Advance.
            if (calls == 1 && c.fault == Fault::OneSilent)
                helpers.Silence(0);
            outcome = run.Advance(watch);
            // The run is over once Advance returns an outcome.
            return outcome.has_value();
        });
        // Counts, end, generator state and log must all equal those of the one-thread run.
        ASSERT_EQ(outcome->counts, expected.counts);
        ASSERT_EQ(outcome->end, expected.end);
        ASSERT_EQ(outcome->generator, expected.generator);
        ASSERT_EQ(log, expectedLog);
    }
}

} // namespace
