// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/SweepOutput.h"

#include "sim/base/Shortest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <variant>

namespace sweep {
namespace {

using Field = std::variant<std::monostate, std::string, std::int64_t, double>; // monostate: no value

// An infinite expectation or the throughput of no steps is no value: every format then says
// the same as for a row that was not run, and CSV and JSON agree.
Field Finite(double value)
{
    return std::isfinite(value) ? Field(value) : Field();
}

template <auto member>
Field Integer(const SweepRow& row)
{
    return std::int64_t{row.*member};
}

template <auto figure>
Field Expected(const SweepRow& row)
{
    return Finite(row.theory.*figure);
}

template <auto figure>
Field Measured(const SweepRow& row)
{
    return row.measured ? Finite((*row.measured).*figure) : Field();
}

Field ModeName(const SweepRow& row)
{
    return std::string(row.mode == sim::Mode::Demonstration ? "demo" : "experiment");
}

Field MethodOf(const SweepRow& row)
{
    return std::string(sim::MethodName(row.method));
}

Field Lag(const SweepRow& row)
{
    return row.theory.lag;
}

Field Z(const SweepRow& row)
{
    return row.measured && row.measured->z ? Finite(*row.measured->z) : Field();
}

Field OptimalK(const SweepRow& row)
{
    return row.theory.kOpt ? Field(std::int64_t{*row.theory.kOpt}) : Field();
}

// A setting of the row's mechanics; its default, none, is no value.
template <auto setting>
Field Setting(const SweepRow& row)
{
    const auto& value = row.mechanics.*setting;
    return value ? Field(std::int64_t{*value}) : Field();
}

Field Approximation(const SweepRow& row)
{
    return row.theory.approximate ? Finite(row.theory.approximate->value) : Field();
}

struct Column {
    std::string_view name; // the table's heading, CSV's header and JSON's field
    Field (*value)(const SweepRow& row);
    // The widest text that only a run gives the column in the table, where rows are printed as
    // they come: means and throughputs of at most 11 characters ("4.65661e-10", "2147483647"), z
    // of 12 with its sign. The table sizes the other columns by the planned rows.
    std::size_t measuredWidth = 0;
    bool leftAligned = false;       // names; numbers are right-aligned, so that their digits line up
    Columns from = Columns::Window; // the smallest of the sets of columns it belongs to
};

// Every format writes these columns in this order, each only in the sweeps whose set of columns
// holds it. Means of sent, discarded, time and the mechanics' counts are whole up to 15 digits,
// then six with an exponent.
constexpr Column kColumns[] = {
    {"mode", &ModeName, 0, true},
    {"method", &MethodOf, 0, true, Columns::Timed},
    {"delay", &Integer<&SweepRow::delay>, 0, false, Columns::Timed},
    {"window", &Setting<&sim::Mechanics::window>, 0, false, Columns::Mechanics},
    {"modulo", &Setting<&sim::Mechanics::modulo>, 0, false, Columns::Mechanics},
    {"answer_p", &Setting<&sim::Mechanics::answerP>, 0, false, Columns::Mechanics},
    {"timeout", &Setting<&sim::Mechanics::timer>, 0, false, Columns::Mechanics},
    {"k", &Integer<&SweepRow::k>},
    {"p", &Integer<&SweepRow::p>},
    {"q", &Expected<&sim::TheoryFigures::q>},
    {"h", &Lag, 0, false, Columns::Timed},
    {"blocks", &Integer<&SweepRow::blocks>},
    {"runs", &Integer<&SweepRow::runs>},
    {"seed", &Integer<&SweepRow::seed>},
    {"delivered", &Measured<&Measurement::delivered>, 11},
    {"rerequests", &Measured<&Measurement::rerequests>, 11},
    {"rerequests_theory", &Expected<&sim::TheoryFigures::rerequests>},
    {"rerequests_sd", &Expected<&sim::TheoryFigures::rerequestsSd>},
    {"z", &Z, 12},
    {"sent", &Measured<&Measurement::sent>, 15, false, Columns::Timed},
    {"discarded", &Measured<&Measurement::discarded>, 15, false, Columns::Timed},
    {"time", &Measured<&Measurement::time>, 15, false, Columns::Timed},
    {"misdelivered", &Measured<&Measurement::misdelivered>, 15, false, Columns::Mechanics},
    {"lost", &Measured<&Measurement::lost>, 15, false, Columns::Mechanics},
    {"timeouts", &Measured<&Measurement::timeouts>, 15, false, Columns::Mechanics},
    {"throughput", &Measured<&Measurement::throughput>, 11},
    {"throughput_theory", &Expected<&sim::TheoryFigures::throughput>},
    {"throughput_approx", &Approximation, 0, false, Columns::Mechanics},
    {"k_opt", &OptimalK},
};

using Texts = std::vector<std::string>;

// The columns of a set, in their order.
std::vector<const Column*> ColumnsIn(Columns set)
{
    std::vector<const Column*> columns;
    for (const Column& column : kColumns) {
        if (column.from <= set)
            columns.push_back(&column);
    }
    return columns;
}

// Six significant digits, but large counts in whole numbers rather than with an exponent.
std::string Rounded(double value)
{
    std::array<char, 32> text{};
    const double size = std::abs(value);
    std::snprintf(text.data(), text.size(), size >= 1e5 && size < 1e15 ? "%.0f" : "%.6g", value);
    return text.data();
}

// The text of a field for the table and CSV, which differ in how they show a double.
std::string Text(const Field& field, std::string (*number)(double), std::string_view none)
{
    struct Visitor {
        std::string (*number)(double);
        std::string_view none;
        std::string operator()(std::monostate) const { return std::string(none); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t value) const { return std::to_string(value); }
        std::string operator()(double value) const { return number(value); }
    };
    return std::visit(Visitor{number, none}, field);
}

std::string JsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
            quoted += escape.data();
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string JsonValue(const Field& field)
{
    if (const auto* text = std::get_if<std::string>(&field))
        return JsonString(*text);
    return Text(field, &sim::Shortest, "null");
}

// The formats' common part: the columns they write.
class ColumnFormat : public RowFormat {
protected:
    explicit ColumnFormat(Columns set) : columns_(ColumnsIn(set)) {}

    // The row's texts for the table and CSV, which differ in how they show a double.
    Texts TextsOf(const SweepRow& row, std::string (*number)(double), std::string_view none) const
    {
        Texts texts;
        for (const Column* column : columns_)
            texts.push_back(Text(column->value(row), number, none));
        return texts;
    }

    Texts Names() const
    {
        Texts names;
        for (const Column* column : columns_)
            names.emplace_back(column->name);
        return names;
    }

    const std::vector<const Column*> columns_;
};

class TableRows final : public ColumnFormat {
public:
    TableRows(const std::vector<SweepRow>& planned, Columns set) : ColumnFormat(set), widths_(columns_.size())
    {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            widths_[c] = std::max(columns_[c]->name.size(), columns_[c]->measuredWidth);
        for (const SweepRow& row : planned) {
            SweepRow theory = row;
            theory.measured.reset(); // what a run gives is covered by the measured widths
            const Texts texts = TableTexts(theory);
            for (std::size_t c = 0; c < texts.size(); ++c)
                widths_[c] = std::max(widths_[c], texts[c].size());
        }
    }

    std::string Begin() override { return Line(Names()); }
    std::string Row(const SweepRow& row) override { return Line(TableTexts(row)); }
    std::string End() override { return {}; }

private:
    Texts TableTexts(const SweepRow& row) const { return TextsOf(row, &Rounded, "-"); }

    std::string Line(const Texts& texts) const
    {
        std::string line;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            if (c > 0)
                line += "  ";
            const std::string padding(widths_[c] - std::min(widths_[c], texts[c].size()), ' ');
            line += columns_[c]->leftAligned ? texts[c] + padding : padding + texts[c];
        }
        return line + '\n';
    }

    std::vector<std::size_t> widths_;
};

class CsvRows final : public ColumnFormat {
public:
    explicit CsvRows(Columns set) : ColumnFormat(set) {}
    std::string Begin() override { return Line(Names()); }
    std::string Row(const SweepRow& row) override { return Line(TextsOf(row, &sim::Shortest, "")); }
    std::string End() override { return {}; }

private:
    static std::string Line(const Texts& texts)
    {
        std::string line;
        for (std::size_t c = 0; c < texts.size(); ++c)
            (line += c > 0 ? "," : "") += texts[c];
        return line + '\n';
    }
};

class JsonRows final : public ColumnFormat {
public:
    explicit JsonRows(Columns set) : ColumnFormat(set) {}
    std::string Begin() override { return "["; }

    std::string Row(const SweepRow& row) override
    {
        std::string text = rows_++ > 0 ? ",\n {" : "\n {";
        for (std::size_t c = 0; c < columns_.size(); ++c)
            text += (c > 0 ? ", " : "") + JsonString(columns_[c]->name) + ": " + JsonValue(columns_[c]->value(row));
        return text + '}';
    }

    std::string End() override { return "\n]\n"; }

private:
    std::size_t rows_ = 0;
};

} // namespace

std::optional<PlotFormat> PlotFormatOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".svg")
        return PlotFormat::Svg;
    if (extension == ".png")
        return PlotFormat::Png;
    return std::nullopt;
}

Columns ColumnsOf(const SweepPlan& plan)
{
    return plan.mechanics ? Columns::Mechanics : plan.timed ? Columns::Timed : Columns::Window;
}

std::unique_ptr<RowFormat> TableFormat(const std::vector<SweepRow>& planned, Columns columns)
{
    return std::make_unique<TableRows>(planned, columns);
}

std::unique_ptr<RowFormat> CsvFormat(Columns columns)
{
    return std::make_unique<CsvRows>(columns);
}

std::unique_ptr<RowFormat> JsonFormat(Columns columns)
{
    return std::make_unique<JsonRows>(columns);
}

} // namespace sweep
