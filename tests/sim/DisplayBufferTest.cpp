// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/DisplayBuffer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Blocks that differ only in their digit, so each equality check shows which exchange a group
// kept.
sim::BlockTrace Block(char16_t digit)
{
    sim::BlockTrace block;
    block.digit = digit;
    return block;
}

// The latest exchange that a state holds for row group `group` of the station table.
std::optional<sim::BlockTrace> Group(const sim::DisplayState& state, int group)
{
    std::optional<sim::BlockTrace> latest;
    for (const sim::ShownExchange& shown : state.exchanges.Exchanges()) {
        if (sim::RowGroup(shown.step) == group)
            latest = shown.block;
    }
    return latest;
}

// Publish returns true only while the buffer is wanted, meaning the first publish since it was
// built or reopened. A later publish in the same run merges into what is held: the progress
// position becomes 2, and the maximum of 50 from the first state stays. The block at step 5
// replaces step 1's block in row group 1, while group 0 keeps step 0's block.
TEST(DisplayBuffer, NotifiesOnceUntilTakenAndKeepsTheLatestOfEachGroup)
{
    sim::DisplayBuffer buffer;
    EXPECT_TRUE(buffer.Wanted());

    sim::DisplayState first;
    first.run = 7;
    first.progressMaximum = 50;
    first.exchanges.Show(0, Block(u'1'));
    first.exchanges.Show(1, Block(u'2'));
    first.progressPosition = 1;
    EXPECT_TRUE(buffer.Publish(first));
    EXPECT_FALSE(buffer.Wanted()); // no more until the UI reopens

    sim::DisplayState second;
    second.run = 7;
    second.exchanges.Show(5, Block(u'3')); // row group 1 again
    second.progressPosition = 2;
    EXPECT_FALSE(buffer.Publish(second)); // already told

    const sim::DisplayState taken = buffer.Take();
    EXPECT_EQ(taken.run, 7u);
    EXPECT_EQ(taken.progressMaximum, 50);
    EXPECT_EQ(taken.progressPosition, 2);
    EXPECT_EQ(Group(taken, 0), Block(u'1'));
    EXPECT_EQ(Group(taken, 1), Block(u'3'));
    EXPECT_FALSE(Group(taken, 2));

    // Take empties the buffer but does not make it wanted again; only Reopen does.
    EXPECT_TRUE(buffer.Take().Empty()); // taken once only
    buffer.Reopen();
    EXPECT_TRUE(buffer.Wanted());
    EXPECT_TRUE(buffer.Publish(second)); // a new notification after the take
}

// A state from another run discards what the earlier run left, so its group 2 block is gone.
TEST(DisplayBuffer, ANewRunReplacesWhatAnOldRunLeft)
{
    sim::DisplayBuffer buffer;
    sim::DisplayState old;
    old.run = 1;
    old.exchanges.Show(2, Block(u'2'));
    buffer.Publish(old);
    sim::DisplayState fresh;
    fresh.run = 2;
    fresh.progressMaximum = 10;
    buffer.Publish(fresh);
    const sim::DisplayState taken = buffer.Take();
    EXPECT_EQ(taken.run, 2u);
    EXPECT_FALSE(Group(taken, 2));

    // Reset drops a pending state and makes the buffer wanted again without a Take.
    buffer.Publish(old);
    buffer.Reset();
    EXPECT_TRUE(buffer.Take().Empty());
    EXPECT_TRUE(buffer.Wanted());
}

} // namespace
