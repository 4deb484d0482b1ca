/*
 * Renders sweep rows as an aligned table, as CSV or as JSON, and keeps the sweep's progress line
 * on a terminal. FieldsOf turns each row into 15 typed fields, one per kColumns entry. Each
 * RowFormat renders those fields through Begin, then Row per row, then End: the table with rounded
 * numbers and "-", CSV with the shortest exact numbers and empty cells, JSON with exact numbers
 * and null. The table fixes its column widths in advance from the planned rows, so rows can be
 * written as they finish. TerminalProgress tells cleanup::SetLineOpen whether its line is on
 * screen.
 */
#include "tools/batch/SweepOutput.h"

#include "tools/batch/SignalCleanup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

namespace batch {
namespace {

using Field = std::variant<std::monostate, std::string, std::int64_t, double>; // monostate: no value

// The order here must match FieldsOf, and kMeasuredWidths addresses the columns by their index: 7
// is delivered, 8 rerequests, 11 z and 12 throughput.
constexpr std::array<std::string_view, 15> kColumns = {"mode",
                                                       "k",
                                                       "p",
                                                       "q",
                                                       "blocks",
                                                       "runs",
                                                       "seed",
                                                       "delivered",
                                                       "rerequests",
                                                       "rerequests_theory",
                                                       "rerequests_sd",
                                                       "z",
                                                       "throughput",
                                                       "throughput_theory",
                                                       "k_opt"};

// An empty optional becomes a field with no value; otherwise `of` converts the value.
template <typename T, typename Of>
Field Optional(const std::optional<T>& value, Of of)
{
    return value ? Field(of(*value)) : Field();
}

// An infinite expectation or the throughput of no steps is no value: every format then says
// the same as for a row that was not run, and CSV and JSON agree.
Field Finite(double value)
{
    return std::isfinite(value) ? Field(value) : Field();
}

using Fields = std::array<Field, kColumns.size()>;

// Every double passes through Finite, so no NaN or infinity reaches any format.
Fields FieldsOf(const SweepRow& row)
{
    const auto& m = row.measured;
    // Each measured field is picked out by a pointer to a member of Measurement, and gives no
    // value when the row was not run.
    const auto measured = [&m](double Measurement::*value) { return m ? Finite((*m).*value) : Field(); };
    return {Field(std::string(row.mode == sim::Mode::Demonstration ? "demo" : "experiment")),
            Field(std::int64_t{row.k}),
            Field(std::int64_t{row.p}),
            Finite(row.q),
            Field(std::int64_t{row.blocks}),
            Field(std::int64_t{row.runs}),
            Field(row.seed),
            measured(&Measurement::delivered),
            measured(&Measurement::rerequests),
            Finite(row.rerequestsTheory),
            Finite(row.rerequestsSd),
            m && m->z ? Finite(*m->z) : Field(),
            measured(&Measurement::throughput),
            Finite(row.throughputTheory),
            Optional(row.kOpt, [](std::int32_t k) { return std::int64_t{k}; })};
}

// The columns that only a run fills, and the widest text each can take in the table: means
// and throughputs of at most 11 characters ("4.65661e-10", "2147483647"), z of 12 with its sign.
constexpr std::array<std::pair<std::size_t, std::size_t>, 4> kMeasuredWidths = {{{7, 11}, {8, 11}, {11, 12}, {12, 11}}};

// Whole numbers below 2^53 print as integers, which every reader takes for one.
bool Whole(double value)
{
    // Below 2^53 every whole double is exact and fits an int64, so the cast in Exact loses
    // nothing.
    return std::abs(value) < 0x1p53 && value == std::trunc(value);
}

// The shortest text that reads back as the same double; a whole number without an exponent.
std::string Exact(double value)
{
    // Worked: 3.0 becomes "3" and 0.1 becomes "0.1". std::to_chars with no precision gives the
    // shortest text that reads back as the same double.
    if (Whole(value))
        return std::to_string(static_cast<std::int64_t>(value));
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// Six significant digits, but large counts in whole numbers rather than with an exponent.
std::string Rounded(double value)
{
    std::array<char, 32> text{};
    const double size = std::abs(value);
    // Worked: 123456.7 prints as "123457", 0.000123457 as "0.000123457", and 1e15 with an
    // exponent, as "1e+15".
    std::snprintf(text.data(), text.size(), size >= 1e5 && size < 1e15 ? "%.0f" : "%.6g", value);
    return text.data();
}

// The text of a field for the table and CSV, which differ in how they show a double.
std::string Text(const Field& field, std::string (*number)(double), std::string_view none)
{
    // Each alternative of the variant has its own overload: no value gives `none`, a string is
    // copied, an integer is printed as decimal, and a double goes to `number`.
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
    // Only the mode is a string; every other field prints exactly, and a missing one prints as
    // null.
    if (const auto* text = std::get_if<std::string>(&field))
        return JsonString(*text);
    return Text(field, &Exact, "null");
}

class TableRows final : public RowFormat {
public:
    // Widths start from the header names and are raised to the measured maxima of kMeasuredWidths.
    // They are then raised to the widest theory text of any planned row. Measured text is left out
    // of that last step, since it does not yet exist.
    explicit TableRows(const std::vector<SweepRow>& planned)
    {
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            widths_[c] = kColumns[c].size();
        for (const auto& [column, width] : kMeasuredWidths)
            widths_[column] = std::max(widths_[column], width);
        for (const SweepRow& row : planned) {
            SweepRow theory = row;
            theory.measured.reset(); // what a run gives is covered by kMeasuredWidths
            const Fields fields = FieldsOf(theory);
            for (std::size_t c = 0; c < fields.size(); ++c)
                widths_[c] = std::max(widths_[c], TableText(fields[c]).size());
        }
    }

    std::string Begin() override
    {
        std::array<std::string, kColumns.size()> names;
        std::copy(kColumns.begin(), kColumns.end(), names.begin());
        return Line(names);
    }

    std::string Row(const SweepRow& row) override
    {
        const Fields fields = FieldsOf(row);
        std::array<std::string, kColumns.size()> texts;
        std::transform(fields.begin(), fields.end(), texts.begin(), &TableText);
        return Line(texts);
    }

    std::string End() override { return {}; }

private:
    static std::string TableText(const Field& field) { return Text(field, &Rounded, "-"); }

    // The std::min keeps the padding at zero, rather than wrapping, when a text is wider than its
    // column.
    std::string Line(const std::array<std::string, kColumns.size()>& texts) const
    {
        std::string line;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            if (c > 0)
                line += "  ";
            // The mode left-aligned, numbers right-aligned, so that their digits line up.
            const std::string padding(widths_[c] - std::min(widths_[c], texts[c].size()), ' ');
            line += c == 0 ? texts[c] + padding : padding + texts[c];
        }
        return line + '\n';
    }

    std::array<std::size_t, kColumns.size()> widths_{};
};

class CsvRows final : public RowFormat {
public:
    // Line is a template, so the header's string_view array and the rows' string arrays share it.
    std::string Begin() override { return Line(kColumns); }

    std::string Row(const SweepRow& row) override
    {
        const Fields fields = FieldsOf(row);
        std::array<std::string, kColumns.size()> texts;
        std::transform(fields.begin(), fields.end(), texts.begin(),
                       [](const Field& field) { return Text(field, &Exact, ""); });
        return Line(texts);
    }

    std::string End() override { return {}; }

private:
    template <typename Texts>
    static std::string Line(const Texts& texts)
    {
        std::string line;
        for (std::size_t c = 0; c < texts.size(); ++c)
            (line += c > 0 ? "," : "") += texts[c];
        return line + '\n';
    }
};

class JsonRows final : public RowFormat {
public:
    std::string Begin() override { return "["; }

    std::string Row(const SweepRow& row) override
    {
        // rows_ puts a comma before every row but the first, giving "[\n {…},\n {…}\n]\n"; no rows
        // at all give "[\n]\n".
        std::string text = rows_++ > 0 ? ",\n {" : "\n {";
        const Fields fields = FieldsOf(row);
        for (std::size_t c = 0; c < fields.size(); ++c)
            text += (c > 0 ? ", " : "") + JsonString(kColumns[c]) + ": " + JsonValue(fields[c]);
        return text + '}';
    }

    std::string End() override { return "\n]\n"; }

private:
    std::size_t rows_ = 0;
};

void WriteAll(RowFormat& format, const std::vector<SweepRow>& rows, std::ostream& out)
{
    out << format.Begin();
    for (const SweepRow& row : rows)
        out << format.Row(row);
    out << format.End();
}

} // namespace

std::vector<std::string_view> SweepColumns()
{
    return {kColumns.begin(), kColumns.end()};
}

// The extension is read after the last dot, without regard to case, so "plot.SVG" is Svg. A path
// with no dot, or with any other extension, has no format.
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

std::unique_ptr<RowFormat> TableFormat(const std::vector<SweepRow>& planned)
{
    return std::make_unique<TableRows>(planned);
}

std::unique_ptr<RowFormat> CsvFormat()
{
    return std::make_unique<CsvRows>();
}

std::unique_ptr<RowFormat> JsonFormat()
{
    return std::make_unique<JsonRows>();
}

void WriteTable(const std::vector<SweepRow>& rows, std::ostream& out)
{
    TableRows format(rows);
    WriteAll(format, rows, out);
}

void WriteCsv(const std::vector<SweepRow>& rows, std::ostream& out)
{
    CsvRows format;
    WriteAll(format, rows, out);
}

void WriteJson(const std::vector<SweepRow>& rows, std::ostream& out)
{
    JsonRows format;
    WriteAll(format, rows, out);
}

TerminalProgress::TerminalProgress(std::ostream& out) : out_(out) {}

// done equal to inAll means the sweep is finished.
void TerminalProgress::operator()(std::int64_t done, std::int64_t inAll)
{
    if (done == inAll) {
        Clear(); // the finished sweep leaves no progress line behind
        return;
    }
    // Open before the line is written: a signal that comes right after the write must see it.
    open_ = true;
    cleanup::SetLineOpen(true);
    // "\r" goes back to the line's start and "\033[K" erases the rest of it, so a shorter count
    // leaves no tail of the longer one.
    out_ << "\rruns " << done << " of " << inAll << " done\033[K" << std::flush;
}

// Returns at once when no line is open, so calling it again, or before any line was drawn, writes
// nothing.
void TerminalProgress::Clear()
{
    if (!open_)
        return;
    out_ << "\r\033[K" << std::flush;
    open_ = false;
    cleanup::SetLineOpen(false);
}

} // namespace batch
