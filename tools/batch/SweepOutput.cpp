#include "tools/batch/SweepOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <variant>

namespace batch {
namespace {

using Field = std::variant<std::monostate, std::string, std::int64_t, double>; // monostate: no value

constexpr std::array<std::string_view, 15> kColumns = {
    "mode", "k", "p", "q", "blocks", "runs", "seed", "delivered", "rerequests", "rerequests_theory",
    "rerequests_sd", "z", "throughput", "throughput_theory", "k_opt"};

template <typename T, typename Of>
Field Optional(const std::optional<T>& value, Of of)
{
    return value ? Field(of(*value)) : Field();
}

std::array<Field, kColumns.size()> Fields(const SweepRow& row)
{
    const auto& m = row.measured;
    return {Field(std::string(row.mode == sim::Mode::Demonstration ? "demo" : "experiment")),
            Field(std::int64_t{row.k}),
            Field(std::int64_t{row.p}),
            Field(row.q),
            Field(std::int64_t{row.blocks}),
            Field(std::int64_t{row.runs}),
            Field(row.seed),
            Optional(m, [](const Measurement& x) { return x.delivered; }),
            Optional(m, [](const Measurement& x) { return x.rerequests; }),
            Field(row.rerequestsTheory),
            Field(row.rerequestsSd),
            m ? Optional(m->z, [](double z) { return z; }) : Field(),
            Optional(m, [](const Measurement& x) { return x.throughput; }),
            Field(row.throughputTheory),
            Optional(row.kOpt, [](std::int32_t k) { return std::int64_t{k}; })};
}

// The shortest text that reads back as the same double; "inf", "-inf" or "nan" otherwise.
std::string Exact(double value)
{
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// Six significant digits, but large counts in whole numbers rather than with an exponent.
std::string Rounded(double value)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), std::isfinite(value) && std::abs(value) >= 1e5 ? "%.0f" : "%.6g", value);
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

// JSON has no infinity nor NaN: they become null, as a missing value does.
std::string Json(const Field& field)
{
    if (const auto* text = std::get_if<std::string>(&field))
        return '"' + *text + '"';
    if (const auto* value = std::get_if<double>(&field); value && !std::isfinite(*value))
        return "null";
    return Text(field, &Exact, "null");
}

} // namespace

std::vector<std::string_view> SweepColumns()
{
    return {kColumns.begin(), kColumns.end()};
}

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

void WriteTable(const std::vector<SweepRow>& rows, std::ostream& out)
{
    std::vector<std::array<std::string, kColumns.size()>> cells(1);
    std::copy(kColumns.begin(), kColumns.end(), cells.front().begin());
    for (const SweepRow& row : rows) {
        const auto fields = Fields(row);
        auto& line = cells.emplace_back();
        std::transform(fields.begin(), fields.end(), line.begin(),
                       [](const Field& field) { return Text(field, &Rounded, "-"); });
    }
    std::array<std::size_t, kColumns.size()> widths{};
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    }
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0)
                out << "  ";
            // The mode left-aligned, numbers right-aligned, so that their digits line up.
            const std::string padding(widths[c] - line[c].size(), ' ');
            out << (c == 0 ? line[c] + padding : padding + line[c]);
        }
        out << '\n';
    }
}

void WriteCsv(const std::vector<SweepRow>& rows, std::ostream& out)
{
    const auto writeLine = [&out](const auto& texts) {
        for (std::size_t c = 0; c < texts.size(); ++c)
            out << (c > 0 ? "," : "") << texts[c];
        out << '\n';
    };
    writeLine(kColumns);
    for (const SweepRow& row : rows) {
        std::array<std::string, kColumns.size()> texts;
        const auto fields = Fields(row);
        std::transform(fields.begin(), fields.end(), texts.begin(),
                       [](const Field& field) { return Text(field, &Exact, ""); });
        writeLine(texts);
    }
}

void WriteJson(const std::vector<SweepRow>& rows, std::ostream& out)
{
    out << '[';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out << (r > 0 ? ",\n " : "\n ") << '{';
        const auto fields = Fields(rows[r]);
        for (std::size_t c = 0; c < fields.size(); ++c)
            out << (c > 0 ? ", " : "") << '"' << kColumns[c] << "\": " << Json(fields[c]);
        out << '}';
    }
    out << "\n]\n";
}

OutputFile::OutputFile(std::string option, std::string path) : option_(std::move(option)), path_(std::move(path))
{
    if (path_ == "-")
        return;
    struct stat status {};
    const bool exists = stat(path_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        Fail("it is a directory");
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe such as /dev/null is written in place: renaming over it would replace it.
        descriptor_ = open(path_.c_str(), O_WRONLY);
        if (descriptor_ < 0)
            Fail(std::strerror(errno));
        return;
    }
    temporary_ = path_ + ".XXXXXX";
    descriptor_ = mkstemp(temporary_.data());
    if (descriptor_ < 0) {
        temporary_.clear();
        Fail(std::strerror(errno));
    }
    // mkstemp makes the file private; the result should get the permissions any new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
}

OutputFile::~OutputFile()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

void OutputFile::Commit(std::string_view contents)
{
    if (path_ == "-") {
        std::cout << contents << std::flush;
        return;
    }
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t n = write(descriptor_, contents.data() + written, contents.size() - written);
        if (n < 0 && errno != EINTR)
            Fail(std::strerror(errno));
        written += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    }
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 || (!temporary_.empty() && rename(temporary_.c_str(), path_.c_str()) != 0))
        Fail(std::strerror(errno));
    temporary_.clear();
}

void OutputFile::Fail(const std::string& what) const
{
    throw OutputError(option_ + ": cannot write '" + path_ + "': " + what);
}

TerminalProgress::TerminalProgress(std::ostream& out) : out_(out), start_(std::chrono::steady_clock::now()) {}

void TerminalProgress::operator()(std::int64_t done, std::int64_t inAll)
{
    if (done == inAll) {
        out_ << "\r\033[K" << std::flush; // the finished sweep leaves no progress line behind
        return;
    }
    out_ << "\rruns " << done << " of " << inAll << " done";
    if (done > 0) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        const double left = elapsed.count() * static_cast<double>(inAll - done) / static_cast<double>(done);
        out_ << ", about " << std::llround(std::ceil(left)) << " s left";
    }
    out_ << "\033[K" << std::flush;
}

} // namespace batch
