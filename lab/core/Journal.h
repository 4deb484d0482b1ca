// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal of a lab session: a row for every run that finished or was stopped, with its
// parameters, its counts and the figures the lab showed of it, to hand in. It is written as CSV
// (the sweep's column names where a column is the sweep's, numbers with the point whatever the
// language) and read back from it, which is how both faces keep it across a restart; and as a
// tab-separated table in the chosen language, which a spreadsheet takes from the clipboard.
#include "lab/core/Figures.h"
#include "lab/core/Format.h"
#include "lab/core/Setup.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lab {

struct JournalRow {
    sim::MethodRunParameters run; // maxSent is not kept
    sim::MethodCounts counts;
    double q = 0;
    std::int64_t lag = 0;
    double expectedRerequests = 0; // for the blocks delivered, and its spread
    double rerequestsSd = 0;
    std::optional<double> z;
    std::optional<double> throughput;
    double theoryThroughput = 0;
    std::optional<std::int32_t> kOpt;
    bool completed = false;

    friend bool operator==(const JournalRow&, const JournalRow&) = default;
};

JournalRow JournalRowOf(const Setup& setup, const Figures& figures, bool completed);

struct JournalColumn {
    std::string_view name; // CSV's header
    const char* caption;   // the table's heading, a key of the catalogue
};

// A cell as the table shows it: a text, or a key of the catalogue (a method's or a rule's name).
struct JournalCell {
    std::u16string text;
    const char* key = nullptr;
};

class Journal {
public:
    void Add(const JournalRow& row) { rows_.push_back(row); }
    void Clear() noexcept { rows_.clear(); }
    const std::vector<JournalRow>& Rows() const noexcept { return rows_; }

    static const std::vector<JournalColumn>& Columns();
    // Row `row`'s value in column `column`, as the table shows it.
    JournalCell Cell(std::size_t row, std::size_t column, Language language) const;

    std::string Csv() const;
    std::u16string Table(Language language) const; // tab-separated, a header and a line a row
    // The rows of a journal's CSV that can be read; the others, and a text that is no journal,
    // give none.
    static Journal FromCsv(std::string_view text);

private:
    std::vector<JournalRow> rows_;
};

} // namespace lab
