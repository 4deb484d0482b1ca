#pragma once
// The trace in the two station grids. Each grid has two columns and 15 rows: column 0 holds
// role labels, column 1 the exchanges. Rows 4g to 4g + 2 form row group g (0 to 3); rows 3, 7
// and 11 separate the groups and stay empty.
//
//            Station A (SenderGrid)            Station B (RecieverGrid)
//   4g       ИСТОЧНИК    data, or "" on repeat ПРИЕМНИК    the block as received
//   4g + 1   ПЕРЕДАТЧИК  the block as sent     ПЕРЕДАТЧИК  "Запрос" / "Квитанция"
//   4g + 2   ПРИЕМНИК    the answer received   ПОЛУЧАТЕЛЬ  the data delivered, or ""

#include "sim/Exchange.h"

#include <array>
#include <string>
#include <string_view>

namespace sim {

enum class Station : std::uint8_t { Sender, Receiver };

inline constexpr int kTraceRows = 15;
inline constexpr int kGroupRows = 3;

constexpr int FirstRow(int group) noexcept
{
    return 4 * group;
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

// The six texts of an exchange; replays the block's draws from its saved generator state.
GroupTexts RenderBlock(const BlockTrace& block);

// The cells of a window that shows the trace, by station and row of column 1.
class TraceCells {
public:
    virtual void SetTraceCell(Station station, int row, std::u16string_view text) = 0;

protected:
    ~TraceCells() = default;
};

// Writes a row group in the order in which the exchange produces its texts: Station A's source
// and transmitter rows, Station B's receiver row, then the answers and the delivered data.
void WriteGroup(TraceCells& cells, int group, const GroupTexts& texts);

// Empties column 1 of rows 0 to 14, each row of Station A before the same row of Station B.
void ClearTrace(TraceCells& cells);

} // namespace sim
