// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/Commands.h"

#include "tools/batch/BatchRun.h"
#include "tools/batch/RunLog.h"
#include "tools/batch/RunProgress.h"
#include "tools/files/OutputFile.h"
#include "tools/files/StandardStreams.h"
#include "tools/sweep/Progress.h"
#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"
#ifdef ROSOJ_WITH_PLOT
#include "tools/plot/PlotProcess.h"
#include "tools/plot/SweepPlot.h"
#endif

#include "sim/method/RunPolicy.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace batch {
namespace {

// The outputs are opened before the first run, so that a path that cannot be written stops the
// sweep before it starts.
struct SweepOutputs {
    // Each of the three stays empty unless its option was given. An engaged one is a file already
    // opened for writing, which DoSweep later writes to and commits.
    std::optional<files::OutputFile> csv;
    std::optional<files::OutputFile> json;
    std::optional<files::OutputFile> plot;
    // This field only means something when --plot was given. OpenOutputs then sets it from the
    // ending of the plot path, so the Svg default is never what decides the format of a named
    // plot.
    sweep::PlotFormat plotFormat = sweep::PlotFormat::Svg;
};

// When the option was not given, `file` stays empty and nothing is touched. Otherwise the file is
// opened under the option's name, which travels with the path.
void Open(std::optional<files::OutputFile>& file, const char* option, const std::optional<std::string>& path)
{
    if (path)
        file.emplace(option, *path);
}

// Two outputs that are one file would leave only the last writer's contents.
void RefuseSharedFiles(const SweepCommand& command)
{
    // Each path is paired with its option's name so the message can say which two options
    // collided. The pointers refer into `command`, which outlives the loop.
    const std::pair<const char*, const std::optional<std::string>*> named[] = {
        {"--csv", &command.csv}, {"--json", &command.json}, {"--plot", &command.plot}};
    // Starting j after i checks each unordered pair once. With three options that is three
    // comparisons: --csv/--json, --csv/--plot and --json/--plot.
    for (std::size_t i = 0; i < std::size(named); ++i) {
        for (std::size_t j = i + 1; j < std::size(named); ++j) {
            const auto& [first, a] = named[i];
            const auto& [second, b] = named[j];
            // Only two options that were both given are compared. The first colliding pair found
            // is the one reported.
            if (*a && *b && files::SameFile(**a, **b))
                throw std::invalid_argument(std::string(first) + ", " + second + ": '" + **a + "' and '" + **b +
                                            "' are the same file, and one output would overwrite the other");
        }
    }
}

// All checks run before any file is opened, so no file is opened unless every check has passed:
// the plan, then the plot path's ending and drawability, then shared paths. Any refusal is thrown
// as an exception for DoSweep to turn into exit status 2.
void OpenOutputs(const SweepCommand& command, SweepOutputs& outputs)
{
    const sweep::SweepPlan& plan = command.plan;
    sweep::CheckPlan(plan);
    if (command.plot) {
        const auto format = sweep::PlotFormatOf(*command.plot);
        // A plot path with an unknown ending is refused even in a build that cannot draw. In that
        // build, the next refusal only comes after this one.
        if (!format)
            throw std::invalid_argument("--plot: '" + *command.plot + "' ends neither in .svg nor in .png");
#ifndef ROSOJ_WITH_PLOT
        // In a build without plotting, any --plot that got past the format check is refused here.
        throw std::invalid_argument("--plot: this rosoj-batch was built without Qt, so it cannot draw");
#else
        // The plan's range is checked for drawability now, so a plot that could never be drawn
        // stops the sweep before its runs.
        plot::CheckPlottable(plot::RangeOf(plan));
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
    // `format` turns rows into text. A null `file` sends that text to standard output through
    // Write.
    std::unique_ptr<sweep::RowFormat> format;
    files::OutputFile* file = nullptr; // none: standard output
};

// There is one stream for each of --csv and --json that was given. The table on standard output
// appears only when neither was given. Only the table format receives the planned rows.
std::vector<RowStream> RowStreams(SweepOutputs& outputs, const std::vector<sweep::SweepRow>& planned,
                                  sweep::Columns columns)
{
    std::vector<RowStream> streams;
    if (outputs.csv)
        streams.push_back({sweep::CsvFormat(columns), &*outputs.csv});
    if (outputs.json)
        streams.push_back({sweep::JsonFormat(columns), &*outputs.json});
    if (streams.empty())
        streams.push_back({sweep::TableFormat(planned, columns), nullptr});
    return streams;
}

// Write sends the text to the stream's file when it has one, otherwise to standard output.
void Write(const RowStream& stream, const std::string& text)
{
    if (stream.file)
        stream.file->Write(text);
    else
        files::WriteStandardOutput(text);
}

// A run shows its progress on a terminal when it is expected to take a while, unless its log
// goes to the same terminal.
bool ShowsProgress(const RunOptions& options)
{
    // Progress is shown only when stderr is a terminal. It is also withheld when --log names "-"
    // while standard output is a terminal, since the log would then share that terminal with the
    // progress line.
    if (!isatty(STDERR_FILENO) || (options.log && files::SameFile(*options.log, "-") && isatty(STDOUT_FILENO)))
        return false;
    // Past the terminal checks, progress appears only when the run's expected duration, estimated
    // from its mode, k, p, blocks, method and delay, exceeds kProgressAfterSeconds.
    return sim::ExpectedSeconds(options.mode, options.k, options.p, options.blocks, options.Method(), options.Delay()) >
        kProgressAfterSeconds;
}

} // namespace

// The order of work is: open and check the outputs, report the seed and any skipped rows on
// stderr, write each stream's beginning, then stream rows as they finish, end and commit the
// files, and draw the plot last.
int DoSweep(const SweepCommand& command)
{
    SweepOutputs outputs;
    try {
        // A refused plan, option or path ends the sweep here with status 2, before any run and
        // before any output is written.
        OpenOutputs(command, outputs);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    // The seed is reported on stderr so it does not mix with rows that go to standard output.
    if (!command.seedGiven)
        std::cerr << "seed " << command.plan.seed << '\n';
    const std::vector<sweep::SweepRow> planned = sweep::PlannedRows(command.plan);
    for (const std::string& notice : sweep::RowsNotRun(command.plan, planned))
        std::cerr << notice << '\n';
    std::optional<sweep::TerminalProgress> terminal;
    // Unlike DoRun, a sweep shows progress whenever stderr is a terminal, with no threshold on its
    // expected time.
    if (isatty(STDERR_FILENO))
        terminal.emplace(std::cerr);
    // The callback does nothing without a terminal, so RunSweep can always be given one.
    const auto progress = [&terminal](std::int64_t done, std::int64_t inAll) {
        if (terminal)
            (*terminal)(done, inAll);
    };
    try {
        const std::vector<RowStream> streams = RowStreams(outputs, planned, sweep::ColumnsOf(command.plan));
        // Every stream's beginning is written before the first row arrives.
        for (const RowStream& stream : streams)
            Write(stream, stream.format->Begin());
        const std::vector<sweep::SweepRow> rows =
            sweep::RunSweep(command.plan, progress, [&](const sweep::SweepRow& row) {
                if (terminal)
                    terminal->Clear(); // the row goes where the progress line stood
                for (const RowStream& stream : streams)
                    Write(stream, stream.format->Row(row));
            });
        // Each stream's ending is written, then its file is committed. A standard output stream
        // has nothing to commit.
        for (const RowStream& stream : streams) {
            Write(stream, stream.format->End());
            if (stream.file)
                stream.file->Commit();
        }
#ifdef ROSOJ_WITH_PLOT
        // The plot is drawn only after all rows are done, from the rows RunSweep returned.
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

// DoRun exits with status 0 for a completed, step-capped or stuck run, and 2 for a refused one.
// Other exceptions leave this function.
int DoRun(const RunOptions& options)
{
    std::optional<sweep::TerminalProgress> terminal;
    std::optional<RunProgress> line;
    // The progress line needs the block count to relate `delivered` to the whole run.
    if (ShowsProgress(options)) {
        terminal.emplace(std::cerr);
        line.emplace(*terminal, options.blocks);
    }
    const auto progress = [&line](std::int64_t delivered) {
        if (line)
            (*line)(delivered);
    };
    sim::RunEnd end = sim::RunEnd::Completed;
    try {
        if (options.log) {
            // With --log, RunAndLog produces the output itself.
            end = RunAndLog(options, progress);
        } else {
            // The report is buffered and written only after the progress line is cleared, so the
            // counts line never shares a line with progress.
            std::ostringstream report;
            end = Run(options, report, {}, progress);
            if (terminal)
                terminal->Clear();
            files::WriteStandardOutput(report.str());
        }
    } catch (const RefusedRun& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    // This clear covers the --log path, whose output was written while the progress line may still
    // have stood.
    if (terminal)
        terminal->Clear();
    // A run that sticks has done what was asked of it, as one cut by --max-steps has: what it
    // shows is the lesson, not a failure.
    if (end == sim::RunEnd::Stuck)
        std::cerr << "the run is stuck: no answer on its way and no timer running can move station A again, so it "
                     "ended before A knew its "
                  << options.blocks << " blocks delivered; the counts are those it had then\n";
    return 0;
}

} // namespace batch
