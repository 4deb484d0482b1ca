// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram's marks in time: where bands, answers and idle slots lie, what a frame holds,
// and the characters of a block as received.

#include "lab/core/Diagram.h"
#include "lab/core/FullRun.h"
#include "lab/core/Session.h"

#include "sim/base/Text.h"
#include "sim/method/Trace.h"

#include <gtest/gtest.h>

namespace {

lab::Setup SetupOf(sim::Method method, std::int32_t k, std::int32_t p, std::int64_t blocks, std::int64_t delay,
                   sim::Mode mode = sim::Mode::Experiment)
{
    lab::Setup setup;
    setup.run = {method, mode, blocks, k, p, delay};
    setup.run.seed = 17;
    return setup;
}

lab::History RunThrough(const lab::Setup& setup)
{
    lab::Session session(setup);
    while (!session.Done())
        session.Step();
    return session.Recent();
}

TEST(LabDiagram, PlacesBandsAndAnswersByEachMethodsTime)
{
    // k = 4: L = 10; R = 25: h = 3.
    struct Case {
        sim::Method method;
        std::int64_t sent, arrived, answer; // of slot 2
    };
    const Case cases[] = {
        {sim::Method::Wait, 70, 80, 105}, // a step takes L + R = 35
        {sim::Method::GoBack, 20, 30, 55},
        {sim::Method::Selective, 20, 30, 55},
    };
    for (const Case& c : cases) {
        const lab::Setup setup = SetupOf(c.method, 4, 99999, 5, 25);
        const lab::History history = RunThrough(setup);
        const lab::Frame frame = lab::FrameOf(history, lab::Geometry::Of(setup), 0, 1000);
        ASSERT_GE(frame.bands.size(), 3u);
        ASSERT_EQ(frame.bands[2].mark.transmission.slot, 2); // every block arrives at this p and seed
        EXPECT_EQ(frame.bands[2].sent, c.sent) << sim::MethodName(c.method);
        EXPECT_EQ(frame.bands[2].arrived, c.arrived);
        EXPECT_EQ(frame.answers[2].from, c.arrived);
        EXPECT_EQ(frame.answers[2].reaches, c.answer);
    }
}

TEST(LabDiagram, GoBacksDroppedBlocksGetNoAnswerAndIdleSlotsShow)
{
    // Most blocks fail at p = 99 and k = 30, so go-back goes back often and, near the end,
    // waits idle for the last answers.
    const lab::Setup setup = SetupOf(sim::Method::GoBack, 10, 99, 6, 200);
    const lab::History history = RunThrough(setup);
    ASSERT_LE(history.Size(), lab::kFrameBands);
    const lab::Geometry geometry = lab::Geometry::Of(setup);
    const lab::Frame frame = lab::FrameOf(history, geometry, 0, geometry.AnswerAt(history.Newest()));
    ASSERT_EQ(frame.bands.size(), history.Size());
    std::size_t discarded = 0;
    for (const lab::Band& band : frame.bands)
        discarded += band.mark.transmission.fate == sim::Fate::Discarded;
    ASSERT_GT(discarded, 0u);
    EXPECT_EQ(frame.answers.size(), frame.bands.size() - discarded);
    ASSERT_FALSE(frame.idle.empty());
    for (const lab::Idle& idle : frame.idle) {
        EXPECT_LT(idle.from, idle.to);
        for (const lab::Band& band : frame.bands) // no band is sent in an idle stretch
            EXPECT_TRUE(band.sent < idle.from || band.sent >= idle.to);
    }
}

// Wait's line lies idle while A waits for each answer: the wait follows its block to the moment
// the next one leaves, and only wait with a round trip has one.
TEST(LabDiagram, TheWaitOfStopAndWaitShows)
{
    for (const std::int64_t delay : {std::int64_t{0}, std::int64_t{200}}) {
        for (const sim::Method method : sim::kMethods) {
            const lab::Setup setup = SetupOf(method, 5, 99, 10, delay);
            lab::Session session(setup);
            for (int i = 0; i < 10 && !session.Done(); ++i)
                session.Step();
            const lab::Geometry geometry = lab::Geometry::Of(setup);
            const lab::Frame frame = lab::FrameOf(session.Recent(), geometry, 0, geometry.DefaultSpan());
            if (method != sim::Method::Wait || delay == 0) {
                EXPECT_TRUE(frame.waits.empty()) << sim::MethodName(method) << delay;
                continue;
            }
            ASSERT_EQ(frame.waits.size(), frame.bands.size());
            for (std::size_t b = 0; b < frame.bands.size(); ++b) {
                EXPECT_EQ(frame.waits[b].from, frame.bands[b].arrived);
                EXPECT_EQ(frame.waits[b].to - frame.waits[b].from, delay);
                if (b + 1 < frame.bands.size()) {
                    EXPECT_EQ(frame.waits[b].to, frame.bands[b + 1].sent);
                }
            }
        }
    }
}

TEST(LabDiagram, AFrameHoldsWhatMeetsItsStretchAndTheNewestWhenTooMany)
{
    const lab::Setup setup = SetupOf(sim::Method::Selective, 10, 9999, 5000, 80);
    const lab::History history = RunThrough(setup);
    ASSERT_EQ(history.Size(), lab::kHistory);
    const lab::Geometry geometry = lab::Geometry::Of(setup);
    const std::int64_t span = geometry.DefaultSpan();
    const std::int64_t top = lab::LatestTop(history, geometry, span);
    const lab::Frame frame = lab::FrameOf(history, geometry, top, span);
    ASSERT_FALSE(frame.bands.empty());
    EXPECT_EQ(frame.bands.back().mark, history.Newest());
    for (const lab::Band& band : frame.bands) {
        EXPECT_LE(band.sent, top + span);
        EXPECT_GE(geometry.AnswerAt(band.mark), top);
    }
    // One before the first band ends before the stretch.
    const std::size_t before = static_cast<std::size_t>(frame.bands.front().mark.number - history[0].number) - 1;
    EXPECT_LT(geometry.AnswerAt(history[before]), top);

    const lab::Frame all = lab::FrameOf(history, geometry, lab::EarliestTop(history, geometry), INT64_MAX / 4);
    ASSERT_EQ(all.bands.size(), lab::kFrameBands);
    EXPECT_EQ(all.bands.back().mark, history.Newest());
}

TEST(LabDiagram, WritesTheReceivedBlockFromTheKeptStateOrFromTheSeed)
{
    for (const sim::Mode mode : {sim::Mode::Experiment, sim::Mode::Demonstration}) {
        const lab::Setup setup = SetupOf(sim::Method::GoBack, 6, 99, 40, 30, mode);
        const lab::History paced = RunThrough(setup);
        const lab::Snapshot full = lab::RunFull(setup, nullptr, {}, {.threads = 1});
        ASSERT_EQ(full.recent.size(), paced.Size());
        bool sawCorrupted = false;
        for (std::size_t i = 0; i < paced.Size(); ++i) {
            ASSERT_FALSE(full.recent[i].draws);
            const std::u16string kept = lab::Received(setup, paced[i], sim::kWholeText);
            EXPECT_EQ(lab::Received(setup, full.recent[i], sim::kWholeText), kept);
            // The block's number stands where the simulator's window writes its digit, or one
            // star where that character was corrupted.
            const std::u16string name = sim::FromUtf8(std::to_string(paced[i].transmission.block));
            const bool hit = kept[3] == u'*';
            EXPECT_EQ(kept.size(), hit ? 12 : 11 + name.size()) << i;
            EXPECT_EQ(kept.find(u'*') != std::u16string::npos, !paced[i].transmission.intact) << i;
            if (!hit) {
                EXPECT_EQ(kept.substr(3, name.size()), name) << i;
            }
            sawCorrupted |= !paced[i].transmission.intact;
        }
        EXPECT_TRUE(sawCorrupted);
    }
}

} // namespace
