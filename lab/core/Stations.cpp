// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Stations.h"

#include "lab/core/Diagram.h"

#include <algorithm>
#include <variant>

namespace lab {
namespace {

// Fills one StationRow, turning the stations' 0-based blocks into numbered cells and stopping at
// kMostCells.
class RowMaker {
public:
    RowMaker(const Geometry& geometry, StationRow& row) : geometry_(geometry), row_(row) {}
    // Block `block` counted from 0, as the stations count.
    bool Add(std::int64_t block, CellState state)
    {
        // A row gets `more` only when a cell beyond kMostCells is offered, so a row of exactly 32
        // cells is not marked. Returning false tells the caller's loop to stop.
        if (row_.cells.size() == kMostCells) {
            row_.more = true;
            return false;
        }
        // Block 0 of the stations is shown as block 1, and its name comes from the geometry for
        // that 1-based number.
        row_.cells.push_back({block + 1, geometry_.NameOf(block + 1), state});
        return true;
    }

private:
    const Geometry& geometry_;
    StationRow& row_;
};

// One past the last block of A's window shown: the window's end, or what A has out.
std::int64_t WindowEnd(std::int64_t base, std::int64_t next, const std::optional<std::int64_t>& window,
                       std::int64_t blocks)
{
    // With a window, the end is base plus the window, capped at N; without one, it is what A has
    // sent so far. It then never falls below next nor passes N: base 3, next 5, window 4 and N 6
    // give min(max(7, 5), 6) = 6.
    const std::int64_t end = window ? base + std::min(*window, blocks) : next;
    return std::min(std::max(end, next), blocks);
}

} // namespace

StationsView StationsOf(const Session& session)
{
    const Setup& setup = session.Parameters();
    const Geometry geometry = Geometry::Of(setup);
    const std::int64_t blocks = setup.run.blocks;
    StationsView view;
    // The window shown is the run's setting, and it is empty when the window is unlimited.
    view.window = setup.run.mechanics.window;
    RowMaker sender(geometry, view.sender);
    RowMaker receiver(geometry, view.receiver);
    RowMaker queue(geometry, view.queue);
    std::visit(
        [&](const auto& stations) {
            using Stations = std::decay_t<decltype(stations)>;
            if constexpr (std::is_same_v<Stations, sim::WaitProtocol>) {
                // Wait holds one block, so base and next are the same and the sender row has at
                // most that one cell. Once Held reaches N, the row stays empty.
                view.base = stations.Held() + 1;
                view.next = view.base;
                view.expected = stations.Expected() + 1;
                if (stations.Held() < blocks)
                    sender.Add(stations.Held(), CellState::Out);
                if (stations.Expected() < blocks)
                    receiver.Add(stations.Expected(), CellState::Expected);
            } else if constexpr (std::is_same_v<Stations, sim::GoBackProtocol>) {
                view.base = stations.Base() + 1;
                view.next = stations.Next() + 1;
                view.expected = stations.Expected() + 1;
                view.dropping = stations.Dropping();
                const std::int64_t end = WindowEnd(stations.Base(), stations.Next(), view.window, blocks);
                // Cells before next are out; the rest of the window is room not yet used.
                for (std::int64_t block = stations.Base(); block < end; ++block)
                    if (!sender.Add(block, block < stations.Next() ? CellState::Out : CellState::Room))
                        break;
                if (stations.Expected() < blocks)
                    receiver.Add(stations.Expected(), CellState::Expected);
            } else if constexpr (std::is_same_v<Stations, sim::SelectiveProtocol>) {
                view.base = stations.Base() + 1;
                view.next = stations.Next() + 1;
                view.expected = stations.Expected() + 1;
                // A copy of the queue, searched for each cell of the window below.
                const std::vector<std::int64_t> again = stations.Queue();
                const auto queued = [&again](std::int64_t block) {
                    return std::find(again.begin(), again.end(), block) != again.end();
                };
                const std::int64_t end = WindowEnd(stations.Base(), stations.Next(), view.window, blocks);
                for (std::int64_t block = stations.Base(); block < end; ++block) {
                    // Order matters here: a cell past next is room, known delivered outranks
                    // queued, and only a cell that is neither is out.
                    const CellState state = block >= stations.Next()    ? CellState::Room
                        : stations.KnownDelivered(block)               ? CellState::Known
                        : queued(block)                                ? CellState::Queued
                                                                       : CellState::Out;
                    if (!sender.Add(block, state))
                        break;
                }
                // The queue row keeps the queue's own order, so the first to be sent again comes
                // first.
                for (const std::int64_t block : again)
                    if (!queue.Add(block, CellState::Queued))
                        break;
                // B's window, or, unlimited, the blocks A has sent from B's expected one on.
                const std::int64_t receiverEnd =
                    std::min(view.window ? stations.Expected() + std::min(*view.window, blocks)
                                         : std::max(stations.Next(), stations.Expected() + 1),
                             blocks);
                for (std::int64_t block = stations.Expected(); block < receiverEnd; ++block) {
                    // The first cell is the expected one; after it, cells B has received are held
                    // and the rest are empty.
                    const CellState state = block == stations.Expected() ? CellState::Expected
                        : stations.Received(block)                       ? CellState::Held
                                                                         : CellState::Empty;
                    if (!receiver.Add(block, state))
                        break;
                }
            }
        },
        session.Stations());
    return view;
}

} // namespace lab
