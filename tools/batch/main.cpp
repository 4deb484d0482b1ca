// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch: runs the simulator without windows. The command line is CommandLine's, the run
// BatchRun's, the sweep tools/sweep's, the plot tools/plot's; here the sweep's outputs are opened,
// fed and committed. A refused input or an output
// that cannot be written exits with 2 after a message on stderr that names the option; any other failure exits with 1
// after a message. A signal that ends the program removes its temporary files first.

#include "tools/batch/BatchRun.h"
#include "tools/batch/CommandLine.h"
#include "tools/batch/RunLog.h"
#include "tools/batch/RunProgress.h"
#include "tools/files/OutputFile.h"
#include "tools/files/SignalCleanup.h"
#include "tools/files/StandardStreams.h"
#include "tools/sweep/Progress.h"
#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"
#ifdef ROSOJ_WITH_PLOT
#include "tools/plot/PlotProcess.h"
#include "tools/plot/SweepPlot.h"
#endif

#include "sim/method/RunPolicy.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using batch::kUsageError;
using batch::SweepCommand;

// The outputs are opened before the first run, so that a path that cannot be written stops the
// sweep before it starts.
struct SweepOutputs {
    std::optional<files::OutputFile> csv;
    std::optional<files::OutputFile> json;
    std::optional<files::OutputFile> plot;
    sweep::PlotFormat plotFormat = sweep::PlotFormat::Svg;
};

void Open(std::optional<files::OutputFile>& file, const char* option, const std::optional<std::string>& path)
{
    if (path)
        file.emplace(option, *path);
}

// Two outputs that are one file would leave only the last writer's contents.
void RefuseSharedFiles(const SweepCommand& command)
{
    const std::pair<const char*, const std::optional<std::string>*> named[] = {
        {"--csv", &command.csv}, {"--json", &command.json}, {"--plot", &command.plot}};
    for (std::size_t i = 0; i < std::size(named); ++i) {
        for (std::size_t j = i + 1; j < std::size(named); ++j) {
            const auto& [first, a] = named[i];
            const auto& [second, b] = named[j];
            if (*a && *b && files::SameFile(**a, **b))
                throw std::invalid_argument(std::string(first) + ", " + second + ": '" + **a + "' and '" + **b +
                                            "' are the same file, and one output would overwrite the other");
        }
    }
}

// The lists that do not go together.
void CheckLists(const sweep::SweepPlan& plan)
{
    const std::size_t combinations = plan.methods.size() * plan.delays.size() * plan.ks.size() * plan.ps.size();
    if (combinations > sweep::kMaxCombinations) {
        throw std::invalid_argument(plan.timed ? "--method, --delay, --k, --p: " + std::to_string(combinations) +
                                            " combinations, more than " + std::to_string(sweep::kMaxCombinations)
                                               : "--k, --p: " + std::to_string(plan.ks.size()) + " × " +
                                            std::to_string(plan.ps.size()) + " combinations, more than " +
                                            std::to_string(sweep::kMaxCombinations));
    }
    const bool needsSlots = std::any_of(plan.methods.begin(), plan.methods.end(),
                                        [](sim::Method method) { return method != sim::Method::Wait; }) ||
        std::any_of(plan.delays.begin(), plan.delays.end(), [](std::int64_t delay) { return delay > 0; });
    const auto negative = std::find_if(plan.ks.begin(), plan.ks.end(), [](std::int32_t k) { return k < 0; });
    if (needsSlots && negative != plan.ks.end())
        throw std::invalid_argument("--k: " + std::to_string(*negative) +
                                    " is below 0, and goback, selective and any --delay above 0 need k of 0 or more, "
                                    "so that a block of k + 6 characters fills a slot of the line");
}

void OpenOutputs(const SweepCommand& command, SweepOutputs& outputs)
{
    const sweep::SweepPlan& plan = command.plan;
    CheckLists(plan);
    if (command.plot) {
        const auto format = sweep::PlotFormatOf(*command.plot);
        if (!format)
            throw std::invalid_argument("--plot: '" + *command.plot + "' ends neither in .svg nor in .png");
#ifndef ROSOJ_WITH_PLOT
        throw std::invalid_argument("--plot: this rosoj-batch was built without Qt, so it cannot draw");
#else
        plot::CheckPlottable(plan.ps, plan.delays);
#endif
        outputs.plotFormat = *format;
    }
    RefuseSharedFiles(command);
    Open(outputs.csv, "--csv", command.csv);
    Open(outputs.json, "--json", command.json);
    Open(outputs.plot, "--plot", command.plot);
}

// A format and where its text goes, written row by row as the sweep finishes them.
struct RowStream {
    std::unique_ptr<sweep::RowFormat> format;
    files::OutputFile* file = nullptr; // none: standard output
};

std::vector<RowStream> RowStreams(SweepOutputs& outputs, const std::vector<sweep::SweepRow>& planned, bool timed)
{
    std::vector<RowStream> streams;
    if (outputs.csv)
        streams.push_back({sweep::CsvFormat(timed), &*outputs.csv});
    if (outputs.json)
        streams.push_back({sweep::JsonFormat(timed), &*outputs.json});
    if (streams.empty())
        streams.push_back({sweep::TableFormat(planned, timed), nullptr});
    return streams;
}

void Write(const RowStream& stream, const std::string& text)
{
    if (stream.file)
        stream.file->Write(text);
    else
        files::WriteStandardOutput(text);
}

void ListRowsNotRun(const sweep::SweepPlan& plan, const std::vector<sweep::SweepRow>& planned)
{
    if (plan.maxSteps)
        return;
    for (const sweep::SweepRow& row : planned) {
        if (const auto why = sim::WhyNotRun(plan.mode, row.k, row.p, plan.blocks, row.method, row.delay)) {
            if (plan.timed)
                std::cerr << sim::MethodName(row.method) << ", R " << row.delay << ", ";
            std::cerr << "k " << row.k << ", p " << row.p << ": " << *why
                      << ", so it is not run; bound it with --max-steps\n";
        }
    }
}

int Sweep(const SweepCommand& command)
{
    SweepOutputs outputs;
    try {
        OpenOutputs(command, outputs);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    if (!command.seedGiven)
        std::cerr << "seed " << command.plan.seed << '\n';
    const std::vector<sweep::SweepRow> planned = sweep::PlannedRows(command.plan);
    ListRowsNotRun(command.plan, planned);
    std::optional<sweep::TerminalProgress> terminal;
    if (isatty(STDERR_FILENO))
        terminal.emplace(std::cerr);
    const auto progress = [&terminal](std::int64_t done, std::int64_t inAll) {
        if (terminal)
            (*terminal)(done, inAll);
    };
    try {
        const std::vector<RowStream> streams = RowStreams(outputs, planned, command.plan.timed);
        for (const RowStream& stream : streams)
            Write(stream, stream.format->Begin());
        const std::vector<sweep::SweepRow> rows =
            sweep::RunSweep(command.plan, progress, [&](const sweep::SweepRow& row) {
                if (terminal)
                    terminal->Clear(); // the row goes where the progress line stood
                for (const RowStream& stream : streams)
                    Write(stream, stream.format->Row(row));
            });
        for (const RowStream& stream : streams) {
            Write(stream, stream.format->End());
            if (stream.file)
                stream.file->Commit();
        }
#ifdef ROSOJ_WITH_PLOT
        if (outputs.plot) {
            outputs.plot->Write(
                plot::PlotSweepApart(rows, outputs.plotFormat, command.plan.timed)); // Qt starts only there
            outputs.plot->Commit();
        }
    } catch (const plot::DrawingFailed& error) {
        if (terminal)
            terminal->Clear();
        std::cerr << "--plot: cannot draw '" << *command.plot << "': " << error.what() << '\n';
        return 1;
#endif
    } catch (const files::OutputError& error) {
        if (terminal)
            terminal->Clear();
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    return 0;
}

// A run shows its progress on a terminal when it is expected to take a while, unless its log
// goes to the same terminal.
bool ShowsProgress(const batch::RunOptions& options)
{
    if (!isatty(STDERR_FILENO) || (options.log == "-" && isatty(STDOUT_FILENO)))
        return false;
    return sim::ExpectedSeconds(options.mode, options.k, options.p, options.blocks, options.Method(),
                                options.Delay()) > batch::kProgressAfterSeconds;
}

int Main(int argc, char** argv)
{
    CLI::App app("Runs the РОС-ОЖ simulator without windows", "rosoj-batch");
    app.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer("Example:\n  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
               "Each command's options: rosoj-batch run --help, rosoj-batch sweep --help");
    batch::RunOptions options;
    batch::AddRunCommand(app, options);
    SweepCommand sweep;
    const CLI::App* sweepCommand = batch::AddSweepCommand(app, sweep);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // The help and the version go to standard output through the same check as everything else.
        std::ostringstream out;
        const int code = app.exit(error, out, std::cerr);
        files::WriteStandardOutput(out.str());
        return code == 0 ? 0 : kUsageError;
    }
    if (sweepCommand->parsed())
        return Sweep(sweep);
    std::optional<sweep::TerminalProgress> terminal;
    std::optional<batch::RunProgress> line;
    if (ShowsProgress(options)) {
        terminal.emplace(std::cerr);
        line.emplace(*terminal, options.blocks);
    }
    const auto progress = [&line](std::int64_t delivered) {
        if (line)
            (*line)(delivered);
    };
    try {
        if (options.log) {
            batch::RunAndLog(options, progress);
        } else {
            std::ostringstream report;
            batch::Run(options, report, {}, progress);
            if (terminal)
                terminal->Clear();
            files::WriteStandardOutput(report.str());
        }
    } catch (const batch::RefusedRun& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    if (terminal)
        terminal->Clear();
    return 0;
}

// Whatever went to standard output, the table, a run's counts, the help or the version, must
// have arrived: a full disk or a closed pipe is an error like any file's. Gives the error's
// text, empty when all arrived.
std::optional<std::string> StandardOutputError()
{
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    const int error = errno; // before anything else can change it
    if (!failed)
        return std::nullopt;
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    files::OccupyClosedStandardStreams();
    files::cleanup::Install();
    int code = 0;
    try {
        code = Main(argc, argv);
    } catch (const files::OutputError& error) {
        std::cerr << error.what() << '\n';
        code = kUsageError;
    } catch (const std::exception& error) {
        std::cerr << "rosoj-batch: " << error.what() << '\n';
        code = 1;
    }
    if (code != 0)
        return code; // whatever failed has been said
    if (const auto error = StandardOutputError()) {
        std::cerr << "cannot write standard output" << *error << '\n';
        return kUsageError;
    }
    return 0;
}
