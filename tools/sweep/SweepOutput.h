// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a sweep writes: its rows as an aligned table, CSV or JSON, row by row as they are done,
// and which plot a path asks for.

#include "tools/sweep/Sweep.h"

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

// The table's columns are as wide as the planned rows need, and as a measurement can be, so
// that rows can be printed as they come. A timed sweep's (SweepPlan::timed) also have the
// columns method, delay, h, sent, discarded and time.
std::unique_ptr<RowFormat> TableFormat(const std::vector<SweepRow>& planned, bool timed = false);
std::unique_ptr<RowFormat> CsvFormat(bool timed = false);
std::unique_ptr<RowFormat> JsonFormat(bool timed = false);

enum class PlotFormat { Svg, Png };

// The format that a plot path's extension asks for, in either case; none for any other.
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

} // namespace sweep
