// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a sweep writes: its rows as an aligned table, CSV or JSON, row by row as they are done,
// and which plot a path asks for.

#include "tools/sweep/Sweep.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

// One of the three formats, written a row at a time: Begin, then Row for each row in order,
// then End. A value that a row does not have (a row not run, a throughput of no steps, an
// expectation that is infinite) is "-" in the table, empty in CSV and null in JSON.
class RowFormat {
public:
    virtual ~RowFormat() = default;
    virtual std::string Begin() = 0;
    virtual std::string Row(const SweepRow& row) = 0;
    virtual std::string End() = 0;
};

// Which columns a sweep writes: the window's method's; a timed sweep's (SweepPlan::timed) also
// method, delay, h, sent, discarded and time; one with the mechanics (SweepPlan::mechanics) also
// window, modulo, answer_p, timeout, misdelivered, lost, timeouts and throughput_approx.
enum class Columns : std::uint8_t { Window, Timed, Mechanics };
Columns ColumnsOf(const SweepPlan& plan);

// The table's columns are as wide as the planned rows need, and as a measurement can be, so
// that rows can be printed as they come.
std::unique_ptr<RowFormat> TableFormat(const std::vector<SweepRow>& planned, Columns columns = Columns::Window);
std::unique_ptr<RowFormat> CsvFormat(Columns columns = Columns::Window);
std::unique_ptr<RowFormat> JsonFormat(Columns columns = Columns::Window);

enum class PlotFormat { Svg, Png };

// The format that a plot path's extension asks for, in either case; none for any other.
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

} // namespace sweep
