// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stations hold between two transmissions, for a face to draw beside the diagram as rows
// of numbered cells that move with each step: A's window from base (the blocks it has out, those
// it knows delivered, the room left) and the queue of blocks it will send again; B's expected
// block and, for selective, its window and the blocks it holds there.
#include "lab/core/Session.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lab {

enum class CellState : std::uint8_t {
    Out,      // A: sent, not known delivered
    Known,    // A: known delivered (selective, inside the window)
    Queued,   // A: waits to be sent again
    Room,     // A: inside the window, not sent yet
    Expected, // B: the block it expects next
    Held,     // B: received, waiting for the ones before it
    Empty,    // B: inside its window, not received
};

struct Cell {
    std::int64_t block = 0; // from 1
    std::int64_t name = 0;  // what it carries: the residue, or the number
    CellState state = CellState::Out;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// At most this many cells in a row; a row that goes on says so.
inline constexpr std::size_t kMostCells = 32;

struct StationRow {
    std::vector<Cell> cells;
    bool more = false; // cut at kMostCells
    friend bool operator==(const StationRow&, const StationRow&) = default;
};

struct StationsView {
    std::int64_t base = 1; // A's oldest block not known delivered, from 1
    std::int64_t next = 1; // the next new block A sends
    std::optional<std::int64_t> window;
    StationRow sender;   // from base
    StationRow queue;    // selective's blocks to send again, first first
    std::int64_t expected = 1;
    bool dropping = false; // go-back's B drops what comes until the expected block
    StationRow receiver;   // from the expected block
    friend bool operator==(const StationsView&, const StationsView&) = default;
};

StationsView StationsOf(const Session& session);

} // namespace lab
