// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's runs, paced and full, against the plain slot-by-slot loop: the same transmissions,
// counts and last transmissions for the same seed; on a page's crew as on threads.

#include "lab/core/Session.h"
#include "lab/core/Export.h"
#include "lab/core/Figures.h"
#include "lab/core/FullRun.h"
#include "tests/support/PageHelpers.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using RunCase = reference::SlotCase;

// Every method and rule, a round trip of none, of less than a block and of many blocks, and
// runs where most blocks fail: method, rule, N, k, p, R, seed.
const RunCase kCases[] = {
    {sim::Method::Wait, sim::Mode::Experiment, 300, 5, 99, 0, 1},
    {sim::Method::Wait, sim::Mode::Demonstration, 200, 12, 199, 40, 7},
    {sim::Method::GoBack, sim::Mode::Experiment, 150, 20, 99, 60, 3},
    {sim::Method::GoBack, sim::Mode::Demonstration, 400, 3, 99, 95, 11},
    {sim::Method::GoBack, sim::Mode::Experiment, 30, 40, 99, 5, 12},
    {sim::Method::Selective, sim::Mode::Experiment, 150, 20, 99, 600, 5},
    {sim::Method::Selective, sim::Mode::Demonstration, 300, 8, 499, 3, 9},
    {sim::Method::Selective, sim::Mode::Experiment, 5000, 0, 99, 1000, 2},
};

lab::Setup SetupOf(const RunCase& c)
{
    lab::Setup setup;
    setup.run = {c.method, c.mode, c.blocks, c.k, c.p, c.delay};
    setup.run.seed = c.seed;
    return setup;
}

std::string Describe(const RunCase& c)
{
    return std::string(sim::MethodName(c.method)) + " k=" + std::to_string(c.k) + " R=" + std::to_string(c.delay);
}

TEST(LabSession, StepsThroughThePlainLoopsTransmissions)
{
    for (const RunCase& c : kCases) {
        const reference::SlotRun expected = reference::PlainSlots(c);
        lab::Session session(SetupOf(c));
        std::vector<sim::Transmission> log;
        while (!session.Done()) {
            const lab::Mark& mark = session.Step();
            ASSERT_EQ(mark.number, static_cast<std::int64_t>(log.size()));
            log.push_back(mark.transmission);
        }
        EXPECT_EQ(log, expected.log) << Describe(c);
        EXPECT_EQ(session.Counts(), expected.counts) << Describe(c);
    }
}

// z compares the delivered blocks with the re-requests they took: while a run goes, the failed
// tries of blocks not yet delivered wait apart, and at the end every re-request is counted.
TEST(LabSession, TalliesTheReRequestsOfTheBlocksDelivered)
{
    for (const RunCase& c : kCases) {
        lab::Session session(SetupOf(c));
        std::int64_t failedSinceDelivery = 0;
        std::int64_t mostWaiting = 0;
        while (!session.Done()) {
            const lab::Mark& mark = session.Step();
            const lab::Tally& tally = session.CurrentTally();
            ASSERT_EQ(tally.counts, session.Counts());
            ASSERT_LE(tally.settled, tally.counts.rerequests);
            mostWaiting = std::max(mostWaiting, tally.counts.rerequests - tally.settled);
            if (c.method == sim::Method::Wait) {
                // Stop-and-wait tries one block at a time: what waits is that block's failures.
                failedSinceDelivery = mark.transmission.intact ? 0 : failedSinceDelivery + 1;
                ASSERT_EQ(tally.counts.rerequests - tally.settled, failedSinceDelivery) << Describe(c);
            }
        }
        EXPECT_EQ(session.CurrentTally().settled, session.Counts().rerequests) << Describe(c);
        if (c.method == sim::Method::Selective && c.delay >= 600) {
            EXPECT_GT(mostWaiting, 1) << Describe(c) << ": blocks in flight";
        }
    }
}

TEST(LabFullRunOnThreads, EndsWithThePlainLoopsCountsAndLastTransmissions)
{
    for (const RunCase& c : kCases) {
        const reference::SlotRun expected = reference::PlainSlots(c);
        int progressCalls = 0;
        const lab::Snapshot end =
            lab::RunFull(SetupOf(c), nullptr, [&](const lab::Tally&, const lab::History&) { ++progressCalls; },
                         {std::chrono::milliseconds(0)});
        EXPECT_TRUE(end.Completed()) << Describe(c);
        EXPECT_EQ(end.tally.counts, expected.counts) << Describe(c);
        const std::size_t kept = std::min(expected.log.size(), lab::kHistory);
        ASSERT_EQ(end.recent.size(), kept) << Describe(c);
        for (std::size_t i = 0; i < kept; ++i) {
            const std::size_t at = expected.log.size() - kept + i;
            ASSERT_EQ(end.recent[i].transmission, expected.log[at]) << Describe(c) << " at " << at;
            ASSERT_EQ(end.recent[i].number, static_cast<std::int64_t>(at));
        }
        EXPECT_EQ(progressCalls, static_cast<int>(expected.counts.sent / 4096)) << Describe(c);
    }
}

// The export: the runner's CSV of the first transmissions, whatever the run's length.
TEST(LabExportOnThreads, WritesTheFirstTransmissionsAsTheRunnersLog)
{
    for (const RunCase& c : kCases) {
        const reference::SlotRun expected = reference::PlainSlots(c);
        for (const std::int64_t made : {std::int64_t{1}, expected.counts.sent / 2, expected.counts.sent}) {
            std::string text;
            ASSERT_TRUE(lab::WriteLog(SetupOf(c), made, [&text](std::string_view chunk) { text += chunk; }));
            std::string lines = "slot,block,intact,fate\n";
            for (std::int64_t i = 0; i < made; ++i) {
                const sim::Transmission& t = expected.log[static_cast<std::size_t>(i)];
                lines += std::to_string(t.slot) + "," + std::to_string(t.block) + (t.intact ? ",1," : ",0,") +
                    std::string(sim::FateName(t.fate)) + "\n";
            }
            EXPECT_EQ(text, lines) << Describe(c) << " first " << made;
        }
    }
}

TEST(LabFullRunOnThreads, AStopEndsTheRunBetweenChunksWithWhatItMade)
{
    lab::Setup setup;
    setup.run = {sim::Method::Selective, sim::Mode::Experiment, 1'000'000'000, 5, 99999, 100};
    setup.run.seed = 4;
    std::atomic<bool> stop{false};
    const lab::Snapshot end = lab::RunFull(setup, &stop, [&](const lab::Tally& tally, const lab::History&) {
        if (tally.counts.sent > 100000)
            stop = true;
    });
    EXPECT_FALSE(end.Completed());
    EXPECT_GT(end.tally.counts.sent, 100000);
    EXPECT_LT(end.tally.counts.sent, 10'000'000);
    ASSERT_EQ(end.recent.size(), lab::kHistory);
    EXPECT_EQ(end.recent.back().number + 1, end.tally.counts.sent);
}

// On a page the full run and the export go in calls over the page's crew, its helpers answering
// late, out of order or never: the same end and the same text as on threads.
TEST(LabOverMessages, TheFullRunAndTheExportAreThoseOnThreads)
{
    std::vector<std::pair<lab::Setup, std::string>> runs;
    for (const RunCase& c : kCases)
        runs.emplace_back(SetupOf(c), Describe(c));
    // Lost answers have a line of their own, judged apart from the helpers' blocks.
    for (const RunCase& c : {kCases[1], kCases[2], kCases[5]}) {
        lab::Setup setup = SetupOf(c);
        setup.run.mechanics.window = 4;
        setup.run.mechanics.modulo = 8;
        setup.run.mechanics.answerP = 199;
        setup.run.mechanics.timer = 3 * c.delay + 4 * c.k + 200;
        runs.emplace_back(setup, Describe(c) + " W=4 M=8 pa=199");
    }
    for (const auto& [setup, described] : runs) {
        const sim::PlanInputs plan = sim::BlocksPlan(setup.run).Inputs();
        const lab::Snapshot expected = lab::RunFull(setup, nullptr, {}, {.threads = 1});
        reference::PageHelpers helpers(plan, 3, static_cast<std::uint64_t>(setup.run.seed));
        helpers.Silence(2);
        lab::FullRun run(setup, helpers.Crew(), {}, {.threads = 1});
        std::optional<lab::Snapshot> end;
        helpers.Drive([&] {
            end = run.Advance(nullptr);
            return end.has_value();
        });
        EXPECT_EQ(end->tally, expected.tally) << described;
        EXPECT_EQ(end->recent, expected.recent) << described;
        EXPECT_EQ(end->end, expected.end) << described;

        const std::int64_t made = expected.tally.counts.sent / 2 + 1;
        std::string expectedText;
        ASSERT_TRUE(lab::WriteLog(setup, made, [&](std::string_view chunk) { expectedText += chunk; }, nullptr, 1));
        reference::PageHelpers logHelpers(plan, 2, static_cast<std::uint64_t>(setup.run.seed));
        std::string text;
        lab::LogWriter writer(setup, made, [&](std::string_view chunk) { text += chunk; }, logHelpers.Crew(), 1);
        std::optional<bool> written;
        logHelpers.Drive([&] {
            written = writer.Advance(nullptr);
            return written.has_value();
        });
        EXPECT_TRUE(*written) << described;
        EXPECT_EQ(text, expectedText) << described;
    }
}

} // namespace
