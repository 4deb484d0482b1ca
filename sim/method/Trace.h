// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trace in the two station grids. Each grid has two columns and 15 rows: column 0 holds
// role labels, column 1 the exchanges. Rows 4g to 4g + 2 form row group g (0 to 3); rows 3, 7
// and 11 separate the groups and stay empty.
//
//            Station A (SenderGrid)            Station B (RecieverGrid)
//   4g       ИСТОЧНИК    data, or "" on repeat ПРИЕМНИК    the block as received
//   4g + 1   ПЕРЕДАТЧИК  the block as sent     ПЕРЕДАТЧИК  "Запрос" / "Квитанция"
//   4g + 2   ПРИЕМНИК    the answer received   ПОЛУЧАТЕЛЬ  the data delivered, or ""
//
// A window sets the cells of column 1 one by one (SetTraceCell); a TraceTable holds the same
// cells as a value, for whatever shows or compares a trace without a window. The table places
// an exchange by its step's number (RowGroup); the trace sinks below keep or draw what the step
// and the engine report (Exchange.h).

#include "sim/method/Exchange.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class Station : std::uint8_t { Sender, Receiver };

// The table shows the last four exchanges, one in each row group of the station grids.
inline constexpr int kRowGroups = 4;

// The row group that step number `step` writes; StepNo never goes negative.
constexpr int RowGroup(std::int64_t step) noexcept
{
    return static_cast<int>(step % kRowGroups);
}

inline constexpr int kStations = 2;
inline constexpr int kGroupRows = 3;                // the rows of one exchange
inline constexpr int kGroupStride = kGroupRows + 1; // and the separator row below them
inline constexpr int kTraceRows = kRowGroups * kGroupStride - 1;

constexpr int FirstRow(int group) noexcept
{
    return kGroupStride * group;
}

// The role label in column 0 of a row; empty for the separator rows.
std::u16string_view RoleLabel(Station station, int row);

inline constexpr std::u16string_view kReRequest = u"Запрос";
inline constexpr std::u16string_view kReceipt = u"Квитанция";

// The texts of one row group, in row order: [0] is row 4g.
struct GroupTexts {
    std::array<std::u16string, kGroupRows> sender;
    std::array<std::u16string, kGroupRows> receiver;

    friend bool operator==(const GroupTexts&, const GroupTexts&) = default;
};

// The six texts of an exchange; replays the block's draws from its saved generator state. Each
// text holds at most its first `shown` characters: a window whose cells show no more than that
// of a text of a million characters is given no more, and the step draws only what is seen.
inline constexpr std::size_t kWholeText = std::u16string::npos;
GroupTexts RenderBlock(const BlockTrace& block, std::size_t shown = kWholeText);

// Column 1 of both station grids, as the window shows it.
class TraceTable {
public:
    const std::u16string& Cell(Station station, int row) const
    {
        return cells_[static_cast<std::size_t>(station)][static_cast<std::size_t>(row)];
    }
    void SetTraceCell(Station station, int row, std::u16string_view text)
    {
        cells_[static_cast<std::size_t>(station)][static_cast<std::size_t>(row)] = text;
    }
    bool Empty() const noexcept;

    friend bool operator==(const TraceTable&, const TraceTable&) = default;

private:
    std::array<std::array<std::u16string, kTraceRows>, kStations> cells_;
};

// Whatever has the cells of column 1 of both grids: the window, or a TraceTable.
template <class T>
concept TraceCells = requires(T& cells, Station station, int row, std::u16string_view text)
{
    {
        cells.SetTraceCell(station, row, text)
        } -> std::same_as<void>;
};

// Writes a row group in the order in which the exchange produces its texts: Station A's source
// and transmitter rows, Station B's receiver row, then the answers and the delivered data.
template <TraceCells Cells>
void WriteGroup(Cells& cells, int group, const GroupTexts& texts)
{
    const int row = FirstRow(group);
    cells.SetTraceCell(Station::Sender, row, texts.sender[0]);
    cells.SetTraceCell(Station::Sender, row + 1, texts.sender[1]);
    cells.SetTraceCell(Station::Receiver, row, texts.receiver[0]);
    cells.SetTraceCell(Station::Receiver, row + 1, texts.receiver[1]);
    cells.SetTraceCell(Station::Sender, row + 2, texts.sender[2]);
    cells.SetTraceCell(Station::Receiver, row + 2, texts.receiver[2]);
}

// Empties column 1 of rows 0 to 14, each row of Station A before the same row of Station B.
template <TraceCells Cells>
void ClearTrace(Cells& cells)
{
    for (int row = 0; row < kTraceRows; ++row) {
        cells.SetTraceCell(Station::Sender, row, {});
        cells.SetTraceCell(Station::Receiver, row, {});
    }
}

// The station table as a sink: each exchange is drawn at once into its row group, each text
// as far as the table shows it (RenderBlock).
template <TraceCells Cells>
class TableTrace final : public TraceSink {
public:
    explicit TableTrace(Cells& cells, std::size_t shown = kWholeText) : cells_(cells), shown_(shown) {}
    void Show(std::int64_t step, const BlockTrace& block) override
    {
        WriteGroup(cells_, RowGroup(step), RenderBlock(block, shown_));
    }

private:
    Cells& cells_;
    std::size_t shown_;
};

// For a run that nobody watches.
class NoTrace final : public TraceSink {
public:
    void Show(std::int64_t, const BlockTrace&) override {}
};

// Keeps the last exchange reported for each row group and draws them only when asked: the
// trace of a run that nobody watches while it goes (the batch runner, the tests' references).
// The step writes all six cells of its group, so these make the whole trace.
class LastExchanges final : public TraceSink {
public:
    void Show(std::int64_t step, const BlockTrace& block) override
    {
        groups_[static_cast<std::size_t>(RowGroup(step))] = block;
    }

    TraceTable Table() const;

private:
    std::array<std::optional<BlockTrace>, kRowGroups> groups_;
};

// One exchange as it was reported: its step's number and what it showed.
struct ShownExchange {
    std::int64_t step = 0;
    BlockTrace block;

    friend bool operator==(const ShownExchange&, const ShownExchange&) = default;
};

// The last `capacity` exchanges reported, oldest first, whatever the number of blocks that went
// by: what a view of the last M exchanges takes (the station table's M is kRowGroups). A step
// reported again replaces its report and whatever came after it.
class RecentExchanges final : public TraceSink {
public:
    RecentExchanges() = default;
    explicit RecentExchanges(std::size_t capacity) : capacity_(capacity) {}

    void Show(std::int64_t step, const BlockTrace& block) override;
    // The newer exchanges in, oldest first, as if they had been reported here.
    void MergeFrom(const RecentExchanges& newer);
    // Reports them all to `sink`, oldest first.
    void ShowTo(TraceSink& sink) const;

    const std::deque<ShownExchange>& Exchanges() const noexcept { return exchanges_; }
    bool Empty() const noexcept { return exchanges_.empty(); }
    void Clear() noexcept { exchanges_.clear(); }

    friend bool operator==(const RecentExchanges& a, const RecentExchanges& b)
    {
        return a.capacity_ == b.capacity_ && a.exchanges_ == b.exchanges_;
    }

private:
    std::size_t capacity_ = kRowGroups;
    std::deque<ShownExchange> exchanges_;
};

} // namespace sim
