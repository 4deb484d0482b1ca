// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sweep's rows written all at once in one of its formats, as the program writes them a row at
// a time: what the tests compare the program's outputs with.
#include "tools/sweep/SweepOutput.h"

#include <memory>
#include <ostream>
#include <vector>

namespace wholerows {

inline void Write(sweep::RowFormat& format, const std::vector<sweep::SweepRow>& rows, std::ostream& out)
{
    out << format.Begin();
    for (const sweep::SweepRow& row : rows)
        out << format.Row(row);
    out << format.End();
}

// Without `columns`, a sweep's of the window's method.
inline void Table(const std::vector<sweep::SweepRow>& rows, std::ostream& out,
                  sweep::Columns columns = sweep::Columns::Window)
{
    Write(*sweep::TableFormat(rows, columns), rows, out);
}

inline void Csv(const std::vector<sweep::SweepRow>& rows, std::ostream& out,
                sweep::Columns columns = sweep::Columns::Window)
{
    Write(*sweep::CsvFormat(columns), rows, out);
}

inline void Json(const std::vector<sweep::SweepRow>& rows, std::ostream& out,
                 sweep::Columns columns = sweep::Columns::Window)
{
    Write(*sweep::JsonFormat(columns), rows, out);
}

} // namespace wholerows
