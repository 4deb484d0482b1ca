#pragma once
// What a sweep writes: its rows as an aligned table, CSV or JSON, the files they go to, and the
// progress line on a terminal.

#include "tools/batch/Sweep.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The names of the columns and of the JSON fields, in order.
std::vector<std::string_view> SweepColumns();

void WriteTable(const std::vector<SweepRow>& rows, std::ostream& out);
void WriteCsv(const std::vector<SweepRow>& rows, std::ostream& out);
void WriteJson(const std::vector<SweepRow>& rows, std::ostream& out);

enum class PlotFormat { Svg, Png };

// The format that a plot path's extension asks for, in either case; none for any other.
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

// A file that cannot be written; the message names the option and the path.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An output named by an option: "-" is standard output; any other path gets a temporary file
// beside it as soon as this is made, so that a path that cannot be written is found before the
// sweep runs, and the path itself appears only whole, at Commit. A device or pipe that exists
// already is opened in place.
class OutputFile {
public:
    OutputFile(std::string option, std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // removes the temporary file unless committed

    void Commit(std::string_view contents);

private:
    [[noreturn]] void Fail(const std::string& what) const;

    std::string option_;
    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
};

// "runs 12 of 96 done, about 8 s left" on one line that rewrites itself, cleared at the end.
class TerminalProgress {
public:
    explicit TerminalProgress(std::ostream& out);
    void operator()(std::int64_t done, std::int64_t inAll);

private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace batch
