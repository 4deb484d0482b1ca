// rosoj-batch: runs the simulator without windows. The command line is read here; the run is
// BatchRun's, the sweep Sweep's. Every error exits with 2 after a message on stderr that names the option.

#include "tools/batch/BatchRun.h"
#include "tools/batch/Sweep.h"
#include "tools/batch/SweepOutput.h"
#ifdef ROSOJ_WITH_PLOT
#include "tools/batch/SweepPlot.h"
#endif

#include "sim/Random.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <charconv>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kUsageError = 2;

// A transform that reads the option's text with `read`, which throws the message for a bad text,
// and hands CLI11 the plain decimal form of the value: CLI11's own conversion guesses the base
// ("010" is 8 to it) and saturates out-of-range values, so it must see nothing else.
template <typename Read>
CLI::Validator DecimalFrom(Read read, std::string name)
{
    return CLI::Validator(
        [read](std::string& text) {
            try {
                text = std::to_string(read(text));
                return std::string();
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        "", std::move(name));
}

// --seed and --max-steps take plain decimal 64-bit integers.
CLI::Validator PlainInteger(std::int64_t minimum)
{
    return DecimalFrom(
        [minimum](const std::string& text) {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error != std::errc() || stop != end || value < minimum)
                throw std::invalid_argument("'" + text + "' is not an integer from " + std::to_string(minimum) +
                                            " to " + std::to_string(std::numeric_limits<std::int64_t>::max()));
            return value;
        },
        "PLAIN_INTEGER");
}

const std::map<std::string, sim::Mode> kModes = {{"demo", sim::Mode::Demonstration},
                                                 {"experiment", sim::Mode::Experiment}};

void AddModeOption(CLI::App& command, sim::Mode& mode)
{
    command
        .add_option_function<std::string>(
            "--mode", [&mode](const std::string& name) { mode = kModes.at(name); },
            "demo: the draws of the demonstration's ticks (Rand15 mod (p + 1) against p - 7); experiment: the "
            "worker's (RandomN(p + 1) against p - 8)")
        ->required()
        ->type_name("MODE")
        ->check(CLI::IsMember(kModes));
}

void AddRunCommand(CLI::App& app, batch::RunOptions& options)
{
    CLI::App* run = app.add_subcommand("run", "Make one whole run, as Start does, and report its counts");
    AddModeOption(*run, options.mode);
    run->add_option("--k", options.k,
                    "Data field length in characters, read as the window reads kEdit; at most 1000000")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&batch::ReadDataLength, "DATA_LENGTH"));
    run->add_option("--blocks", options.blocks, "Number N of blocks to deliver, read as the window reads NEdit")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&batch::ReadParameter, "PARAMETER"));
    run->add_option("--p", options.p,
                    "Error parameter, read as the window reads pComboBox (its list: 99 to 99999)")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&batch::ReadParameter, "PARAMETER"));
    options.seed = sim::ClockSeconds();
    run->add_option("--seed", options.seed,
                    "Seed the generator as if the clock read T seconds (only the low 32 bits count); default: now")
        ->type_name("T")
        ->transform(PlainInteger(std::numeric_limits<std::int64_t>::min()));
    run->add_option("--max-steps", options.maxSteps,
                    "Stop after S exchange steps, even with fewer than N blocks delivered; default: no limit")
        ->type_name("S")
        ->transform(PlainInteger(0));
    run->add_flag("--trace", options.trace,
                  "Then print column 1 of both station grids as the last step left them, one line per row: "
                  "row, SenderGrid, RecieverGrid; default: off");
    run->footer("Examples:\n"
                "  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
                "  rosoj-batch run --mode demo --k 5 --blocks 10 --p 99 --seed 1700000000 --trace");
}

// A parameter that a sweep needs to be at least 1.
std::int32_t ReadPositive(std::string_view text)
{
    const std::int32_t value = batch::ReadParameter(text);
    if (value < 1)
        throw std::invalid_argument("'" + std::string(text) + "' is below 1, and a sweep needs at least 1");
    return value;
}

// A list option's check, which keeps the values it reads in `values`.
CLI::Validator ListInto(std::vector<std::int32_t>& values, std::int32_t (*read)(std::string_view))
{
    return CLI::Validator(
        [&values, read](std::string& text) {
            try {
                values = batch::ParseList(text, read);
                return std::string();
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        "", "LIST");
}

struct SweepCommand {
    batch::SweepPlan plan;
    std::string kList;
    std::string pList;
    std::optional<std::string> csv;
    std::optional<std::string> json;
    std::optional<std::string> plot;
    bool seedGiven = false;
};

CLI::App* AddSweepCommand(CLI::App& app, SweepCommand& command)
{
    batch::SweepPlan& plan = command.plan;
    CLI::App* sweep =
        app.add_subcommand("sweep", "Make series of runs over lists of k and p and set them beside the theory");
    AddModeOption(*sweep, plan.mode);
    const char* list = "a,b,c or from:to[:step], mixed as you like; ";
    sweep->add_option("--k", command.kList, std::string(list) + "each value read as the window reads kEdit")
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ks, &batch::ReadDataLength));
    sweep->add_option("--p", command.pList, std::string(list) + "each value read as the window reads pComboBox")
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ps, &batch::ReadParameter));
    sweep->add_option("--blocks", plan.blocks, "Number N of blocks every run delivers, at least 1")
        ->required()
        ->type_name("N")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    sweep->add_option("--runs", plan.runs, "Runs R of every (k, p), seeded T, T + 1, ..., T + R - 1; default 1")
        ->type_name("R")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    plan.seed = sim::ClockSeconds();
    sweep->add_option("--seed", plan.seed, "The first run's seed, as for run; default: now, and printed on stderr")
        ->type_name("T")
        ->transform(PlainInteger(std::numeric_limits<std::int64_t>::min()))
        ->each([&command](const std::string&) { command.seedGiven = true; });
    plan.jobs = std::max(1u, std::thread::hardware_concurrency());
    sweep->add_option("--jobs", plan.jobs, "Threads that share the runs; the results are the same for any J; "
                                           "default: one per core")
        ->type_name("J")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    sweep->add_option("--max-steps", plan.maxSteps,
                      "Stop every run after S exchange steps; also runs the (k, p) that can never complete; "
                      "default: no limit")
        ->type_name("S")
        ->transform(PlainInteger(0));
    sweep->add_option("--csv", command.csv,
                      "Write the rows as CSV to FILE (-: stdout) instead of the table; default: none")
        ->type_name("FILE");
    sweep->add_option("--json", command.json,
                      "Write the rows as JSON to FILE (-: stdout) instead of the table; default: none")
        ->type_name("FILE");
    sweep->add_option("--plot", command.plot, "Draw throughput against k to FILE, .svg or .png; default: no plot")
        ->type_name("FILE");
    sweep->footer("Example:\n"
                  "  rosoj-batch sweep --mode experiment --k 5:50:5 --p 99,999 --blocks 3000 --runs 4 --seed 1 "
                  "--csv sweep.csv");
    return sweep;
}

// The outputs are opened before the first run, so that a path that cannot be written stops the
// sweep before it starts.
struct SweepOutputs {
    std::optional<batch::OutputFile> csv;
    std::optional<batch::OutputFile> json;
    std::optional<batch::OutputFile> plot;
    batch::PlotFormat plotFormat = batch::PlotFormat::Svg;
};

void Open(std::optional<batch::OutputFile>& file, const char* option, const std::optional<std::string>& path)
{
    if (path)
        file.emplace(option, *path);
}

void OpenOutputs(const SweepCommand& command, SweepOutputs& outputs)
{
    const batch::SweepPlan& plan = command.plan;
    if (plan.ks.size() * plan.ps.size() > batch::kMaxCombinations)
        throw std::invalid_argument("--k, --p: " + std::to_string(plan.ks.size()) + " × " +
                                    std::to_string(plan.ps.size()) + " combinations, more than " +
                                    std::to_string(batch::kMaxCombinations));
    if (command.plot) {
        const auto format = batch::PlotFormatOf(*command.plot);
        if (!format)
            throw std::invalid_argument("--plot: '" + *command.plot + "' ends neither in .svg nor in .png");
#ifndef ROSOJ_WITH_PLOT
        throw std::invalid_argument("--plot: this rosoj-batch was built without Qt, so it cannot draw");
#else
        batch::CheckPlottable(plan.ps);
#endif
        outputs.plotFormat = *format;
    }
    Open(outputs.csv, "--csv", command.csv);
    Open(outputs.json, "--json", command.json);
    Open(outputs.plot, "--plot", command.plot);
}

template <typename Write>
void Commit(std::optional<batch::OutputFile>& file, const std::vector<batch::SweepRow>& rows, Write write)
{
    if (!file)
        return;
    std::ostringstream text;
    write(rows, text);
    file->Commit(text.str());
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
    batch::SweepProgress progress = [](std::int64_t, std::int64_t) {};
    if (isatty(STDERR_FILENO))
        progress = batch::TerminalProgress(std::cerr);
    const std::vector<batch::SweepRow> rows = batch::RunSweep(command.plan, progress);
    for (const batch::SweepRow& row : rows) {
        if (!row.measured)
            std::cerr << "k " << row.k << ", p " << row.p
                      << ": no block can ever be delivered (P = 0), so it was not run; bound it with --max-steps\n";
    }
    if (!outputs.csv && !outputs.json)
        batch::WriteTable(rows, std::cout);
    try {
        Commit(outputs.csv, rows, &batch::WriteCsv);
        Commit(outputs.json, rows, &batch::WriteJson);
#ifdef ROSOJ_WITH_PLOT
        if (outputs.plot)
            outputs.plot->Commit(batch::PlotSweep(rows, outputs.plotFormat));
#endif
    } catch (const batch::OutputError& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Runs the РОС-ОЖ simulator without windows", "rosoj-batch");
    app.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer("Example:\n  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
               "Each command's options: rosoj-batch run --help, rosoj-batch sweep --help");
    batch::RunOptions options;
    AddRunCommand(app, options);
    SweepCommand sweep;
    const CLI::App* sweepCommand = AddSweepCommand(app, sweep);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : kUsageError;
    }
    if (sweepCommand->parsed())
        return Sweep(sweep);
    try {
        batch::Run(options, std::cout);
    } catch (const batch::RefusedRun& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    return 0;
}
