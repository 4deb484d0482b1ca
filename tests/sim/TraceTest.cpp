// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::Station;

// A sink that records both the order of the writes and each cell's final text. WriteGroup and
// ClearTrace accept it in place of a table because it offers SetTraceCell with the same signature.
class RecordingCells {
public:
    void SetTraceCell(Station station, int row, std::u16string_view text)
    {
        writes.push_back({station, row});
        cells[{station, row}] = std::u16string(text);
    }
    std::vector<std::pair<Station, int>> writes;
    std::map<std::pair<Station, int>, std::u16string> cells;
};

TEST(Trace, RoleLabels)
{
    // The labels repeat every four rows, and the fourth row of each group is blank.
    const std::u16string_view sender[] = {u"ИСТОЧНИК", u"ПЕРЕДАТЧИК", u"ПРИЕМНИК", u""};
    const std::u16string_view receiver[] = {u"ПРИЕМНИК", u"ПЕРЕДАТЧИК", u"ПОЛУЧАТЕЛЬ", u""};
    for (int row = 0; row < sim::kTraceRows; ++row) {
        EXPECT_EQ(sim::RoleLabel(Station::Sender, row), sender[row % 4]) << row;
        EXPECT_EQ(sim::RoleLabel(Station::Receiver, row), receiver[row % 4]) << row;
    }
    // Row 15 is one past the fifteen rows that ClearTrace clears. It is asked for directly and
    // still gets a blank label.
    EXPECT_EQ(sim::RoleLabel(Station::Sender, 15), u"");
}

TEST(Trace, WriteGroupSetsExactlyTheSixCellsOfItsRowGroup)
{
    sim::GroupTexts texts;
    texts.sender = {u"a0", u"a1", u"a2"};
    texts.receiver = {u"b0", u"b1", u"b2"};
    for (int group = 0; group < 4; ++group) {
        RecordingCells cells;
        sim::WriteGroup(cells, group, texts);
        // Row group g starts at row 4g, and its fourth row, 4g + 3, is never written.
        const int r = 4 * group;
        // The order of the writes is the sender's first two rows, then the receiver's first two
        // rows, then the third row of each.
        const std::vector<std::pair<Station, int>> order = {{Station::Sender, r},     {Station::Sender, r + 1},
                                                            {Station::Receiver, r},   {Station::Receiver, r + 1},
                                                            {Station::Sender, r + 2}, {Station::Receiver, r + 2}};
        EXPECT_EQ(cells.writes, order);
        EXPECT_EQ((cells.cells[{Station::Receiver, r + 2}]), u"b2");
        EXPECT_EQ((cells.cells[{Station::Sender, r}]), u"a0");
    }
}

TEST(Trace, ClearEmptiesAllFifteenRowsSenderFirst)
{
    RecordingCells cells;
    sim::ClearTrace(cells);
    // Fifteen rows with two stations each make 30 writes.
    ASSERT_EQ(cells.writes.size(), 30u);
    for (int row = 0; row < 15; ++row) {
        // Within each row, the sender's cell is cleared before the receiver's.
        EXPECT_EQ(cells.writes[2 * row], std::make_pair(Station::Sender, row));
        EXPECT_EQ(cells.writes[2 * row + 1], std::make_pair(Station::Receiver, row));
    }
    for (const auto& [cell, text] : cells.cells)
        EXPECT_TRUE(text.empty());
}

TEST(Trace, RenderOfAReceiptWithZeroAndLargeK)
{
    for (std::int32_t k : {0, 50, 1000}) {
        sim::BlockTrace block;
        block.k = k;
        block.p = 99999; // demonstration: never corrupted
        block.digit = u'3';
        const sim::GroupTexts texts = sim::RenderBlock(block);
        // sender[0] is the source's k data characters, and sender[1] is the frame: "ФАА", the
        // digit, the data and "КК". With k 0 the frame is just "ФАА3КК".
        EXPECT_EQ(texts.sender[0], std::u16string(static_cast<std::size_t>(k), u'И'));
        EXPECT_EQ(texts.sender[1], u"ФАА3" + std::u16string(static_cast<std::size_t>(k), u'И') + u"КК");
        // With no corruption, the receiver gets the frame unchanged and delivers the same data the
        // source gave.
        EXPECT_EQ(texts.receiver[0], texts.sender[1]);
        EXPECT_EQ(texts.receiver[2], texts.sender[0]);
    }
}

TEST(Trace, RenderWithEveryCharacterCorrupted)
{
    sim::BlockTrace block;
    block.mode = sim::Mode::Experiment;
    // A k of -2 gives no data characters, but the block still has k + 6 = 4 positions.
    block.k = -2;
    block.p = -1;
    block.corrupted = true;
    block.repeat = true;
    const sim::GroupTexts texts = sim::RenderBlock(block);
    EXPECT_EQ(texts.sender[0], u"");
    EXPECT_EQ(texts.sender[1], u"ФАА1КК");
    // The data is empty, so only the frame's first four characters are drawn and corrupted. The
    // trailing "КК" is kept.
    EXPECT_EQ(texts.receiver[0], u"****КК"); // only k + 6 = 4 positions are drawn
    // A corrupted repeat puts "Запрос" on the receiver's second row and delivers nothing.
    EXPECT_EQ(texts.receiver[1], u"Запрос");
    EXPECT_EQ(texts.receiver[2], u"");
}

// A block drawn for a window that shows `shown` characters of a text: each text is the first
// `shown` characters of the whole one, the corrupted characters included.
TEST(Trace, RenderForACellOfLimitedWidthGivesEachTextsBeginning)
{
    struct Case {
        sim::Mode mode;
        std::int32_t k;
        std::int32_t p;
        bool repeat;
        bool corrupted;
        std::size_t shown;
    };
    const Case cases[] = {
        {sim::Mode::Demonstration, 1000, 9, false, true, 3},      // within "ФАА"
        {sim::Mode::Demonstration, 1000, 9, false, true, 4},      // up to the data
        {sim::Mode::Demonstration, 1000, 99, false, false, 172},  // a station grid's cell
        {sim::Mode::Experiment, 200, 99, true, true, 150},        // a repeat, re-requested
        {sim::Mode::Demonstration, 5, 9, false, true, 172},       // shorter than the cell
        {sim::Mode::Demonstration, 166, 9, false, false, 172},    // the block just fills it
        {sim::Mode::Experiment, -2, -1, false, true, 2},          // only k + 6 = 4 draws
        {sim::Mode::Demonstration, 1000000, 99, false, false, 0}, // nothing shown
    };
    for (const Case& c : cases) {
        sim::BlockTrace block;
        block.mode = c.mode;
        block.k = c.k;
        block.p = c.p;
        block.repeat = c.repeat;
        block.corrupted = c.corrupted;
        // The same draw state in both renders gives the same corrupted characters, so the limited
        // render can be compared with a prefix of the whole one.
        block.draws = sim::RandomState{12345u, 0u};
        const sim::GroupTexts whole = sim::RenderBlock(block);
        const sim::GroupTexts part = sim::RenderBlock(block, c.shown);
        for (std::size_t row = 0; row < sim::kGroupRows; ++row) {
            EXPECT_EQ(part.sender[row], whole.sender[row].substr(0, c.shown)) << c.k << " " << c.shown << " " << row;
            EXPECT_EQ(part.receiver[row], whole.receiver[row].substr(0, c.shown))
                << c.k << " " << c.shown << " " << row;
        }
    }
}

// Show places a block in row group step % 4. Steps 0 and 4 share group 0, so the third block
// replaces the first.
TEST(Trace, LastExchangesDrawTheLatestBlockOfEachGroupOnly)
{
    sim::BlockTrace first;
    first.k = 2;
    first.p = 99999; // demonstration: never corrupted
    sim::BlockTrace second = first;
    second.digit = u'2';
    sim::BlockTrace third = first;
    third.k = 1;
    third.digit = u'3';

    sim::LastExchanges exchanges;
    EXPECT_TRUE(exchanges.Table().Empty());
    exchanges.Show(0, first);
    exchanges.Show(2, second);
    exchanges.Show(4, third); // row group 0 again: replaces the first

    sim::TraceTable expected;
    sim::WriteGroup(expected, 0, sim::RenderBlock(third));
    sim::WriteGroup(expected, 2, sim::RenderBlock(second));
    const sim::TraceTable table = exchanges.Table();
    EXPECT_EQ(table, expected);
    // The third block's frame: digit 3 and a single data character for its k of 1.
    EXPECT_EQ(table.Cell(Station::Sender, 1), u"ФАА3ИКК");
    EXPECT_EQ(table.Cell(Station::Sender, 9), u"ФАА2ИИКК");
    // Rows 4–6 belong to group 1 and rows 12–14 to group 3, and neither group was shown, so all
    // their cells stay empty.
    for (int row : {4, 5, 6, 12, 13, 14}) {
        EXPECT_EQ(table.Cell(Station::Sender, row), u"") << row;
        EXPECT_EQ(table.Cell(Station::Receiver, row), u"") << row;
    }
    EXPECT_FALSE(table.Empty());
}

// The last M exchanges by their step numbers, oldest first: a step reported again replaces its
// report and the later ones, as the engine's repeated reports of its last exchanges need.
TEST(Trace, RecentExchangesKeepTheLastReportedSteps)
{
    // Only the digit differs between blocks. The i-th report gets u'a' + i, so each kept exchange
    // shows which report it came from.
    const auto block = [](char16_t digit) {
        sim::BlockTrace b;
        b.digit = digit;
        return b;
    };
    const struct {
        std::size_t capacity;
        std::vector<std::int64_t> reported;
        std::vector<std::int64_t> kept;
    } cases[] = {
        {4, {}, {}},
        {4, {0, 1, 2}, {0, 1, 2}},
        {4, {0, 1, 2, 3, 4, 5}, {2, 3, 4, 5}},
        {4, {0, 1, 2, 3, 2, 3}, {0, 1, 2, 3}},
        {4, {5, 6, 7, 8, 6}, {5, 6}},
        {1, {3, 9, 10}, {10}},
        {0, {1, 2}, {}},
        {10, {100, 200, 300}, {100, 200, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " reports " << c.reported.size());
        sim::RecentExchanges recent(c.capacity);
        for (std::size_t i = 0; i < c.reported.size(); ++i)
            recent.Show(c.reported[i], block(static_cast<char16_t>(u'a' + i)));
        std::vector<std::int64_t> kept;
        for (const sim::ShownExchange& shown : recent.Exchanges())
            kept.push_back(shown.step);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(recent.Empty(), c.kept.empty());
        // Each kept step holds its last report.
        for (const sim::ShownExchange& shown : recent.Exchanges()) {
            // The position of the last report of this step, counted from the front, gives the
            // digit that step must hold.
            const auto last = std::find(c.reported.rbegin(), c.reported.rend(), shown.step);
            EXPECT_EQ(shown.block.digit, u'a' + (c.reported.rend() - last - 1));
        }
        // Merged into another, they arrive as if reported there.
        sim::RecentExchanges merged(c.capacity);
        // Step -1 is shown first in both targets, so the merge is checked against a target that
        // already holds an exchange.
        merged.Show(-1, block(u'z'));
        merged.MergeFrom(recent);
        sim::RecentExchanges direct(c.capacity);
        direct.Show(-1, block(u'z'));
        recent.ShowTo(direct);
        // MergeFrom and ShowTo must leave their targets equal.
        EXPECT_EQ(merged, direct);
    }
}

// The station table as a sink draws each exchange into the row group of its step.
TEST(Trace, TableTraceDrawsEachStepIntoItsRowGroup)
{
    const struct {
        std::int64_t step;
        int group;
    } cases[] = {{0, 0}, {6, 2}, {std::int64_t{INT32_MAX} + 4, 3}, {9, 1}};
    sim::BlockTrace block;
    block.k = 3;
    block.p = 99999;
    sim::TraceTable table;
    sim::TraceTable expected;
    sim::TableTrace sink(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The digit follows step % 3, so each write in the same group differs from the one before.
        block.digit = static_cast<char16_t>(u'1' + c.step % 3);
        sink.Show(c.step, block);
        sim::WriteGroup(expected, c.group, sim::RenderBlock(block));
        // The table builds up: each Show rewrites only its own group and keeps the groups drawn
        // before.
        EXPECT_EQ(table, expected);
        EXPECT_EQ(table.Cell(Station::Sender, sim::FirstRow(c.group) + 1).substr(0, 4),
                  std::u16string(u"ФАА") + block.digit);
    }
}

} // namespace
