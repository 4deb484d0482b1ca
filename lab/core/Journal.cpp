// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Journal.h"

#include "sim/base/Convert.h"
#include "sim/base/Shortest.h"
#include "sim/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

namespace lab {
namespace {

using Value = std::variant<std::monostate, std::string, std::int64_t, double>; // monostate: none

// Split always gives at least one field. An empty text gives one empty field, "a,,b" gives three,
// and a text ending in the separator ends with an empty field.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(separator, start);
        // When no separator is left, end is npos, so end - start reaches past the text and substr
        // takes the rest of the line.
        fields.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// An empty optional becomes monostate. CsvText writes it as an empty cell, and ShownText shows it
// as the no-value dash.
template <typename T>
Value Optional(const std::optional<T>& value)
{
    return value ? Value(*value) : Value();
}

// A column: how a row gives its value, and how a value read back goes into a row. Reading
// fails on a malformed value, so that a damaged line is left out rather than half read.
struct ColumnRule {
    JournalColumn column;
    Value (*value)(const JournalRow& row);
    bool (*read)(JournalRow& row, std::string_view text);
};

// The number is checked against T's range before the cast. For k or p, read as int32, a cell of
// 3000000000 fails the row instead of wrapping.
template <auto Member, typename T = std::int64_t>
bool ReadWhole(JournalRow& row, std::string_view text)
{
    const std::optional<std::int64_t> value = sim::ReadInt64(text);
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return false;
    Member(row) = static_cast<T>(*value);
    return true;
}

// A required real has no empty form: an empty or unreadable cell fails the whole row.
template <auto Member>
bool ReadReal(JournalRow& row, std::string_view text)
{
    const std::optional<double> value = sim::ReadShortest(text);
    if (!value)
        return false;
    Member(row) = *value;
    return true;
}

template <auto Member, typename T>
bool ReadOptional(JournalRow& row, std::string_view text)
{
    // An empty cell means no value and resets the optional. Any other text must parse: as a
    // double, or for whole numbers as an int64 that fits int32.
    if (text.empty()) {
        Member(row).reset();
        return true;
    }
    if constexpr (std::is_same_v<T, double>) {
        const std::optional<double> value = sim::ReadShortest(text);
        if (!value)
            return false;
        Member(row) = *value;
    } else {
        const std::optional<std::int64_t> value = sim::ReadInt64(text);
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            return false;
        Member(row) = static_cast<std::int32_t>(*value);
    }
    return true;
}

template <auto Member, typename T>
bool ReadSetting(JournalRow& row, std::string_view text)
{
    // Same rule as ReadWhole, except that an empty cell clears the setting rather than failing.
    if (text.empty()) {
        Member(row).reset();
        return true;
    }
    const std::optional<std::int64_t> value = sim::ReadInt64(text);
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return false;
    Member(row) = static_cast<T>(*value);
    return true;
}

// A list of chosen faults, its numbers apart by a space (the CSV's comma separates columns).
template <auto Member>
bool ReadList(JournalRow& row, std::string_view text)
{
    std::vector<std::int64_t>& numbers = Member(row);
    numbers.clear();
    if (text.empty())
        return true;
    for (const std::string_view item : Split(text, ' ')) {
        const std::optional<std::int64_t> value = sim::ReadInt64(item);
        // The numbers must be non-negative and strictly rising. "1 4 9" reads; "4 1", "2 2" and
        // "-1" fail the row.
        if (!value || *value < 0 || (!numbers.empty() && *value <= numbers.back()))
            return false;
        numbers.push_back(*value);
    }
    return true;
}

Value ListValue(const std::vector<std::int64_t>& numbers)
{
    // An empty list gives no value and so an empty cell. [1, 4, 9] gives "1 4 9".
    if (numbers.empty())
        return {};
    std::string text;
    for (const std::int64_t number : numbers)
        text += (text.empty() ? "" : " ") + std::to_string(number);
    return text;
}

// The macro makes a captureless lambda that returns a reference to one field of a row. Passed as a
// template argument, it lets each reader write through Member(row).
#define ROW_FIELD(expression)                                                                                          \
    [](JournalRow & row) -> auto&                                                                                      \
    {                                                                                                                  \
        return expression;                                                                                             \
    }

const std::vector<ColumnRule>& Rules()
{
    // The order of these rules is the CSV's and the table's column order, and Columns() is taken
    // from it. The static vector is built once, on the first call.
    static const std::vector<ColumnRule> rules = {
        {{"mode", "journal.mode"},
         [](const JournalRow& row) -> Value {
             // Mode is written as "demo" or "experiment"; any other word fails the row when read.
             return std::string(row.run.mode == sim::Mode::Demonstration ? "demo" : "experiment");
         },
         [](JournalRow& row, std::string_view text) {
             if (text != "demo" && text != "experiment")
                 return false;
             row.run.mode = text == "demo" ? sim::Mode::Demonstration : sim::Mode::Experiment;
             return true;
         }},
        {{"method", "journal.method"},
         [](const JournalRow& row) -> Value { return std::string(sim::MethodName(row.run.method)); },
         [](JournalRow& row, std::string_view text) {
             const std::optional<sim::Method> method = sim::MethodNamed(text);
             // An unknown method name fails the row and leaves row.run.method unchanged.
             if (method)
                 row.run.method = *method;
             return method.has_value();
         }},
        {{"delay", "journal.delay"},
         [](const JournalRow& row) -> Value { return row.run.delay; },
         ReadWhole<ROW_FIELD(row.run.delay)>},
        {{"k", "journal.k"},
         [](const JournalRow& row) -> Value { return std::int64_t{row.run.k}; },
         ReadWhole<ROW_FIELD(row.run.k), std::int32_t>},
        {{"p", "journal.p"},
         [](const JournalRow& row) -> Value { return std::int64_t{row.run.p}; },
         ReadWhole<ROW_FIELD(row.run.p), std::int32_t>},
        {{"q", "journal.q"}, [](const JournalRow& row) -> Value { return row.q; }, ReadReal<ROW_FIELD(row.q)>},
        {{"h", "journal.h"}, [](const JournalRow& row) -> Value { return row.lag; }, ReadWhole<ROW_FIELD(row.lag)>},
        {{"blocks", "journal.blocks"},
         [](const JournalRow& row) -> Value { return row.run.blocks; },
         ReadWhole<ROW_FIELD(row.run.blocks)>},
        {{"seed", "journal.seed"},
         [](const JournalRow& row) -> Value { return row.run.seed; },
         ReadWhole<ROW_FIELD(row.run.seed)>},
        {{"window", "journal.window"},
         [](const JournalRow& row) { return Optional(row.run.mechanics.window); },
         ReadSetting<ROW_FIELD(row.run.mechanics.window), std::int64_t>},
        {{"modulo", "journal.modulo"},
         [](const JournalRow& row) { return Optional(row.run.mechanics.modulo); },
         ReadSetting<ROW_FIELD(row.run.mechanics.modulo), std::int64_t>},
        {{"answer_p", "journal.answer_p"},
         [](const JournalRow& row) {
             // The int32 answerP is widened because the Value variant holds only int64 whole
             // numbers.
             const auto& answerP = row.run.mechanics.answerP;
             return answerP ? Value(std::int64_t{*answerP}) : Value();
         },
         ReadSetting<ROW_FIELD(row.run.mechanics.answerP), std::int32_t>},
        {{"timeout", "journal.timeout"},
         [](const JournalRow& row) { return Optional(row.run.mechanics.timer); },
         ReadSetting<ROW_FIELD(row.run.mechanics.timer), std::int64_t>},
        {{"corrupt", "journal.corrupt"},
         [](const JournalRow& row) { return ListValue(row.run.mechanics.corrupt); },
         ReadList<ROW_FIELD(row.run.mechanics.corrupt)>},
        {{"lose", "journal.lose"},
         [](const JournalRow& row) { return ListValue(row.run.mechanics.lose); },
         ReadList<ROW_FIELD(row.run.mechanics.lose)>},
        {{"delivered", "journal.delivered"},
         [](const JournalRow& row) -> Value { return row.counts.delivered; },
         ReadWhole<ROW_FIELD(row.counts.delivered)>},
        {{"rerequests", "journal.rerequests"},
         [](const JournalRow& row) -> Value { return row.counts.rerequests; },
         ReadWhole<ROW_FIELD(row.counts.rerequests)>},
        {{"rerequests_theory", "journal.rerequests_theory"},
         [](const JournalRow& row) -> Value { return row.expectedRerequests; },
         ReadReal<ROW_FIELD(row.expectedRerequests)>},
        {{"rerequests_sd", "journal.rerequests_sd"},
         [](const JournalRow& row) -> Value { return row.rerequestsSd; },
         ReadReal<ROW_FIELD(row.rerequestsSd)>},
        {{"z", "journal.z"},
         [](const JournalRow& row) { return Optional(row.z); },
         ReadOptional<ROW_FIELD(row.z), double>},
        {{"sent", "journal.sent"},
         [](const JournalRow& row) -> Value { return row.counts.sent; },
         ReadWhole<ROW_FIELD(row.counts.sent)>},
        {{"discarded", "journal.discarded"},
         [](const JournalRow& row) -> Value { return row.counts.discarded; },
         ReadWhole<ROW_FIELD(row.counts.discarded)>},
        {{"time", "journal.time"},
         [](const JournalRow& row) -> Value { return row.counts.time; },
         ReadWhole<ROW_FIELD(row.counts.time)>},
        {{"misdelivered", "journal.misdelivered"},
         [](const JournalRow& row) -> Value { return row.counts.misdelivered; },
         ReadWhole<ROW_FIELD(row.counts.misdelivered)>},
        {{"lost", "journal.lost"},
         [](const JournalRow& row) -> Value { return row.counts.lost; },
         ReadWhole<ROW_FIELD(row.counts.lost)>},
        {{"timeouts", "journal.timeouts"},
         [](const JournalRow& row) -> Value { return row.counts.timeouts; },
         ReadWhole<ROW_FIELD(row.counts.timeouts)>},
        {{"throughput", "journal.throughput"},
         [](const JournalRow& row) { return Optional(row.throughput); },
         ReadOptional<ROW_FIELD(row.throughput), double>},
        {{"throughput_theory", "journal.throughput_theory"},
         [](const JournalRow& row) -> Value { return row.theoryThroughput; },
         ReadReal<ROW_FIELD(row.theoryThroughput)>},
        {{"k_opt", "journal.k_opt"},
         [](const JournalRow& row) { return row.kOpt ? Value(std::int64_t{*row.kOpt}) : Value(); },
         ReadOptional<ROW_FIELD(row.kOpt), std::int32_t>},
        {{"completed", "journal.completed"},
         [](const JournalRow& row) -> Value { return std::string(row.completed ? "yes" : "no"); },
         [](JournalRow& row, std::string_view text) {
             // The flag is set before the check. A word other than "yes" or "no" still returns
             // false, and the row is then left out.
             row.completed = text == "yes";
             return text == "yes" || text == "no";
         }},
    };
    return rules;
}

#undef ROW_FIELD

// A value as CSV writes it (the point, every digit that reads back), or as the table shows it.
std::string CsvText(const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::to_string(*whole);
    // A non-finite double gives an empty cell, the same as no value. A finite one gives
    // sim::Shortest's digits with the point.
    if (const auto* real = std::get_if<double>(&value))
        return std::isfinite(*real) ? sim::Shortest(*real) : std::string();
    return {};
}

std::u16string ShownText(const Value& value, Language language)
{
    // Reals are shown in six significant digits with the language's decimal sign. No value is
    // shown as the dash. Whole numbers and text are shown as the CSV writes them.
    if (const auto* real = std::get_if<double>(&value))
        return Significant(*real, 6, language);
    if (std::holds_alternative<std::monostate>(value))
        return kNoValue;
    return sim::FromUtf8(CsvText(value));
}

} // namespace

JournalRow JournalRowOf(const Setup& setup, const Figures& figures, bool completed)
{
    const sim::MethodRunParameters& run = setup.run;
    // q and lag come from the theory for the run's own parameters, with blocks narrowed to int32
    // for sim::Theory.
    const sim::TheoryFigures theory =
        sim::Theory(run.mode, run.k, run.p, static_cast<std::int32_t>(run.blocks), run.method, run.delay);
    JournalRow row;
    row.run = run;
    // maxSent goes back to the default because no column keeps it, so a row read back from CSV
    // compares equal to the row written.
    row.run.maxSent = sim::MethodRunParameters{}.maxSent;
    row.counts = figures.counts;
    row.q = theory.q;
    row.lag = theory.lag;
    row.expectedRerequests = figures.expectedRerequests;
    row.rerequestsSd = figures.rerequestsSd;
    row.z = figures.z;
    // With nothing sent, throughput stays empty and its cell shows the dash.
    if (figures.counts.sent > 0)
        row.throughput = figures.throughput;
    row.theoryThroughput = figures.theoryThroughput;
    row.kOpt = figures.kOpt;
    row.completed = completed;
    return row;
}

const std::vector<JournalColumn>& Journal::Columns()
{
    // The column list is built once from Rules(), in the same order.
    static const std::vector<JournalColumn> columns = [] {
        std::vector<JournalColumn> all;
        for (const ColumnRule& rule : Rules())
            all.push_back(rule.column);
        return all;
    }();
    return columns;
}

JournalCell Journal::Cell(std::size_t row, std::size_t column, Language language) const
{
    const JournalRow& shown = rows_[row];
    const std::string_view name = Rules()[column].column.name;
    // Method, mode and completed cells give a catalogue key, which the face translates. The enums
    // index kMethodKeys and kRuleKeys directly. Every other column gives text. Neither row nor
    // column is range-checked.
    if (name == "method")
        return {{}, kMethodKeys[static_cast<std::size_t>(shown.run.method)]};
    if (name == "mode")
        return {{}, kRuleKeys[static_cast<std::size_t>(shown.run.mode)]};
    if (name == "completed")
        return {{}, shown.completed ? "yes" : "no"};
    return {ShownText(Rules()[column].value(shown), language)};
}

std::string Journal::Csv() const
{
    std::string text;
    // The header holds the names from Rules(), comma-separated. Values are not quoted; lists use
    // spaces, so a cell holds no comma.
    for (std::size_t column = 0; column < Rules().size(); ++column)
        text += (column == 0 ? "" : ",") + std::string(Rules()[column].column.name);
    text += '\n';
    for (const JournalRow& row : rows_) {
        for (std::size_t column = 0; column < Rules().size(); ++column)
            text += (column == 0 ? "" : ",") + CsvText(Rules()[column].value(row));
        text += '\n';
    }
    return text;
}

std::u16string Journal::Table(Language language) const
{
    std::u16string text;
    // Same layout as Csv, but with tabs, and values as ShownText gives them in the chosen
    // language.
    for (std::size_t column = 0; column < Rules().size(); ++column)
        text += (column == 0 ? u"" : u"\t") + sim::FromUtf8(Rules()[column].column.name);
    text += u'\n';
    for (const JournalRow& row : rows_) {
        for (std::size_t column = 0; column < Rules().size(); ++column)
            text += (column == 0 ? u"" : u"\t") + ShownText(Rules()[column].value(row), language);
        text += u'\n';
    }
    return text;
}

Journal Journal::FromCsv(std::string_view text)
{
    // Columns by their names, so that a journal kept before a column was added reads with that
    // column at its default; every column of the first journals must be there.
    constexpr std::string_view kAdded[] = {"window", "modulo",       "answer_p", "timeout", "corrupt",
                                           "lose",   "misdelivered", "lost",     "timeouts"};
    Journal journal;
    // Columns are matched by header name, so their order in the file may differ from Rules().
    const std::vector<std::string_view> lines = Split(text, '\n');
    if (lines.empty())
        return journal;
    const std::vector<std::string_view> header = Split(lines.front(), ',');
    std::vector<const ColumnRule*> columns;
    for (const std::string_view name : header) {
        const auto rule = std::find_if(Rules().begin(), Rules().end(),
                                       [name](const ColumnRule& rule) { return rule.column.name == name; });
        // An unknown name, or a name given twice, rejects the whole text, and the journal comes
        // back empty.
        if (rule == Rules().end() || std::find(columns.begin(), columns.end(), &*rule) != columns.end())
            return journal;
        columns.push_back(&*rule);
    }
    // A rule missing from the header is allowed only if it is listed in kAdded. Without any other
    // column, the text is no journal.
    for (const ColumnRule& rule : Rules())
        if (std::find(columns.begin(), columns.end(), &rule) == columns.end() &&
            std::find(std::begin(kAdded), std::end(kAdded), rule.column.name) == std::end(kAdded))
            return journal;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Split(lines[i], ',');
        // A line with a different number of fields is skipped. This includes the empty last line
        // after a trailing newline.
        if (fields.size() != columns.size())
            continue;
        // Columns the file lacks keep JournalRow's defaults.
        JournalRow row;
        bool read = true;
        // Reading stops at the first field that fails, and the row is dropped without being added.
        for (std::size_t column = 0; column < fields.size() && read; ++column)
            read = columns[column]->read(row, fields[column]);
        if (read)
            journal.Add(row);
    }
    return journal;
}

} // namespace lab
