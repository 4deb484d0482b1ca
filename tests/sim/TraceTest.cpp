#include "sim/method/Trace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::Station;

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
    const std::u16string_view sender[] = {u"ИСТОЧНИК", u"ПЕРЕДАТЧИК", u"ПРИЕМНИК", u""};
    const std::u16string_view receiver[] = {u"ПРИЕМНИК", u"ПЕРЕДАТЧИК", u"ПОЛУЧАТЕЛЬ", u""};
    for (int row = 0; row < sim::kTraceRows; ++row) {
        EXPECT_EQ(sim::RoleLabel(Station::Sender, row), sender[row % 4]) << row;
        EXPECT_EQ(sim::RoleLabel(Station::Receiver, row), receiver[row % 4]) << row;
    }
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
        const int r = 4 * group;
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
    ASSERT_EQ(cells.writes.size(), 30u);
    for (int row = 0; row < 15; ++row) {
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
        EXPECT_EQ(texts.sender[0], std::u16string(static_cast<std::size_t>(k), u'И'));
        EXPECT_EQ(texts.sender[1], u"ФАА3" + std::u16string(static_cast<std::size_t>(k), u'И') + u"КК");
        EXPECT_EQ(texts.receiver[0], texts.sender[1]);
        EXPECT_EQ(texts.receiver[2], texts.sender[0]);
    }
}

TEST(Trace, RenderWithEveryCharacterCorrupted)
{
    sim::BlockTrace block;
    block.mode = sim::Mode::Experiment;
    block.k = -2;
    block.p = -1;
    block.corrupted = true;
    block.repeat = true;
    const sim::GroupTexts texts = sim::RenderBlock(block);
    EXPECT_EQ(texts.sender[0], u"");
    EXPECT_EQ(texts.sender[1], u"ФАА1КК");
    EXPECT_EQ(texts.receiver[0], u"****КК"); // only k + 6 = 4 positions are drawn
    EXPECT_EQ(texts.receiver[1], u"Запрос");
    EXPECT_EQ(texts.receiver[2], u"");
}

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
    exchanges.Show(0, third); // replaces the first

    sim::TraceTable expected;
    sim::WriteGroup(expected, 0, sim::RenderBlock(third));
    sim::WriteGroup(expected, 2, sim::RenderBlock(second));
    const sim::TraceTable table = exchanges.Table();
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table.Cell(Station::Sender, 1), u"ФАА3ИКК");
    EXPECT_EQ(table.Cell(Station::Sender, 9), u"ФАА2ИИКК");
    for (int row : {4, 5, 6, 12, 13, 14}) {
        EXPECT_EQ(table.Cell(Station::Sender, row), u"") << row;
        EXPECT_EQ(table.Cell(Station::Receiver, row), u"") << row;
    }
    EXPECT_FALSE(table.Empty());
}

} // namespace
