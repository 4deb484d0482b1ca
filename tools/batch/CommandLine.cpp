// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/CommandLine.h"

#include "tools/batch/Help.h"
#include "tools/batch/ValueList.h"

#include "sim/base/Convert.h"
#include "sim/base/Random.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace batch {
namespace {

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

// A plain decimal 64-bit integer (sim::ReadInt64) from `minimum` to `maximum`; throws the message
// for any other text.
std::int64_t ReadPlainInteger(std::string_view text, std::int64_t minimum, std::int64_t maximum)
{
    const std::optional<std::int64_t> value = sim::ReadInt64(text);
    if (!value || *value < minimum || *value > maximum)
        throw std::invalid_argument("'" + std::string(text) + "' is not an integer from " + std::to_string(minimum) +
                                    " to " + std::to_string(maximum));
    return *value;
}

// --seed, --max-steps and --delay take plain decimal 64-bit integers.
CLI::Validator PlainInteger(std::int64_t minimum, std::int64_t maximum = std::numeric_limits<std::int64_t>::max())
{
    return DecimalFrom([minimum, maximum](const std::string& text) { return ReadPlainInteger(text, minimum, maximum); },
                       "PLAIN_INTEGER");
}

// A round trip R, as --delay takes it.
std::int64_t ReadDelay(std::string_view text)
{
    return ReadPlainInteger(text, 0, sim::kMaxDelay);
}

constexpr const char* kMethodsHelp =
    "How station A and station B deal with a corrupted block. wait: A sends a block and waits for its answer "
    "before it sends anything else, as in the window (decision feedback with waiting); goback: A keeps sending new "
    "blocks without waiting, and after a corrupted block B drops everything until A, told by the re-request, "
    "goes back and sends that block and the ones after it again; selective: A keeps sending, B keeps every intact "
    "block and asks for each corrupted one by its number, and A sends only that one again";
constexpr const char* kDelayHelp =
    "The round trip R in character times, 0 to 10^12: from the end of a block on the line until its answer is back "
    "at station A (the line's delay both ways, the answer itself and the time to handle it). The window's run has "
    "R = 0";

const std::map<std::string, sim::Mode> kModes = {{"demo", sim::Mode::Demonstration},
                                                 {"experiment", sim::Mode::Experiment}};

void AddModeOption(CLI::App& command, sim::Mode& mode)
{
    command
        .add_option_function<std::string>(
            "--mode", [&mode](const std::string& name) { mode = kModes.at(name); },
            "Which of the window's corruption rules the run follows, as «Режим работы» chooses. demo: the "
            "demonstration's, «Демо режим», where each character is corrupted when a random value from 0 to p (never "
            "above 32767) is p - 7 or more, 8 of the p + 1 values; experiment: the experiment's, «Эксперимент», where "
            "it is corrupted when a random value from 0 to p is p - 8 or more, 9 of the p + 1 values")
        ->required()
        ->type_name("MODE")
        ->check(CLI::IsMember(kModes));
}

} // namespace

void AddRunCommand(CLI::App& app, RunOptions& options)
{
    CLI::App* run = app.add_subcommand("run", "Make one whole run, as «Начать передачу» does, and report its counts");
    AddModeOption(*run, options.mode);
    run->add_option("--k", options.k,
                    "Data field length k in characters, read as the window reads its field «Длина поля данных "
                    "(байт)»; at most 1000000")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&ReadDataLength, "DATA_LENGTH"));
    run->add_option("--blocks", options.blocks,
                    "Number N of blocks to deliver, read as the window reads its field «Кол-во передаваемых блоков»")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&ReadParameter, "PARAMETER"));
    run->add_option("--p", options.p,
                    "Error parameter, read as the window reads its field «Параметр, определяющий ошибку» "
                    "(its list: 99 to 99999)")
        ->required()
        ->type_name("INT")
        ->transform(DecimalFrom(&ReadParameter, "PARAMETER"));
    options.seed = sim::ClockSeconds();
    run->add_option("--seed", options.seed,
                    "Seed the generator as if the clock read T seconds when «Начать передачу» was pressed; only "
                    "the low 32 bits count, so T and T + 2^32 make the same run; default: now")
        ->type_name("T")
        ->transform(PlainInteger(std::numeric_limits<std::int64_t>::min()));
    run->add_option("--max-steps", options.maxSteps,
                    "Stop after S exchange steps, even with fewer than N blocks delivered; without it a run that can "
                    "never deliver N blocks, or is expected to take more than 10^11 steps, is refused; default: no "
                    "limit")
        ->type_name("S")
        ->transform(PlainInteger(0));
    run->add_flag("--trace", options.trace,
                  "Then print the last four exchanges as the window's tables «Станция А» and «Станция Б» show "
                  "them, one line per row: row, Station A, Station B; only for --method wait with --delay 0; "
                  "default: off");
    run->add_option_function<std::string>(
           "--method", [&options](const std::string& name) { options.method = sim::MethodNamed(name); },
           std::string(kMethodsHelp) +
               ". With --method or --delay the line is delivered=, rerequests=, sent= "
               "(transmissions), discarded= (blocks B dropped) and time= (character times "
               "until A holds the last receipt); default: wait")
        ->type_name("METHOD")
        ->check(CLI::IsMember({"wait", "goback", "selective"}));
    run->add_option("--delay", options.delay, std::string(kDelayHelp) + "; default: 0")
        ->type_name("R")
        ->transform(DecimalFrom(&ReadDelay, "DELAY"));
    run->add_option("--log", options.log,
                    "Write every transmission to FILE as CSV, slot,block,intact,fate: the slot of the line from 0 "
                    "(for wait, the step), the block's number from 1, 1 when it arrived intact, and delivered, "
                    "rerequested or discarded; -: standard output, after the counts line; default: none")
        ->type_name("FILE");
    run->footer(RunOutputHelp() + "\n" + kWindowValuesHelp +
                "\n\nExamples:\n"
                "  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
                "  rosoj-batch run --mode demo --k 5 --blocks 10 --p 99 --seed 1700000000 --trace\n"
                "  rosoj-batch run --mode experiment --k 20 --blocks 10 --p 99 --seed 1 --method goback --delay 60 "
                "--log -");
}

namespace {

// A parameter that a sweep needs to be at least 1.
std::int32_t ReadPositive(std::string_view text)
{
    const std::int32_t value = ReadParameter(text);
    if (value < 1)
        throw std::invalid_argument("'" + std::string(text) + "' is below 1, and a sweep needs at least 1");
    return value;
}

// A list option's check, which keeps the values that `parse` reads in `values`.
template <typename Parse, typename T>
CLI::Validator ParsedInto(std::vector<T>& values, Parse parse)
{
    return CLI::Validator(
        [&values, parse](std::string& text) {
            try {
                values = parse(text);
                return std::string();
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        "", "LIST");
}

template <typename T>
CLI::Validator ListInto(std::vector<T>& values, T (*read)(std::string_view))
{
    return ParsedInto(values, [read](const std::string& text) { return ParseList(text, read); });
}

} // namespace

CLI::App* AddSweepCommand(CLI::App& app, SweepCommand& command)
{
    sweep::SweepPlan& plan = command.plan;
    CLI::App* sweep =
        app.add_subcommand("sweep",
                           "Make series of runs over lists of k and p, and of methods and round trips R, and "
                           "set them beside the theory. A row for each (method, R, k, p), in the lists' "
                           "order with the methods outermost, then R, then k, and p innermost");
    AddModeOption(*sweep, plan.mode);
    const char* list = "a,b,c or from:to[:step], mixed as you like; ";
    sweep
        ->add_option("--k", command.kList,
                     std::string(list) +
                         "data field lengths, each read as the window reads its field «Длина поля "
                         "данных (байт)»")
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ks, &ReadDataLength));
    sweep
        ->add_option("--p", command.pList,
                     std::string(list) +
                         "error parameters, each read as the window reads its field «Параметр, "
                         "определяющий ошибку»")
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ps, &ReadParameter));
    const auto timed = [&plan](const std::string&) { plan.timed = true; };
    sweep
        ->add_option("--method", command.methodList,
                     "a,b,c: methods, each at most once. " + std::string(kMethodsHelp) +
                         ". With --method or --delay the rows also show the method, R, h (the slots a re-request "
                         "takes to reach A), and the means of sent, discarded and time; default: wait")
        ->type_name("LIST")
        ->check(ParsedInto(plan.methods, &ParseMethods))
        ->each(timed);
    sweep->add_option("--delay", command.delayList, std::string(list) + kDelayHelp + "; default: 0")
        ->type_name("LIST")
        ->check(ListInto(plan.delays, &ReadDelay))
        ->each(timed);
    sweep->add_option("--blocks", plan.blocks, "Number N of blocks every run delivers, at least 1")
        ->required()
        ->type_name("N")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    sweep
        ->add_option("--runs", plan.runs, "Runs R of every (k, p), each with a seed of its own (see --seed); default 1")
        ->type_name("R")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    plan.seed = sim::ClockSeconds();
    sweep
        ->add_option("--seed", plan.seed,
                     "The base T of the runs' seeds, each a clock reading as for run; default: now, and printed on "
                     "stderr. Run r (from 0) of the row at place i (from 0, in the rows' order, rows not run counted "
                     "too) is seeded with the high 32 bits of SplitMix64(SplitMix64(SplitMix64(T) xor i) xor r), "
                     "where SplitMix64(x) is the first output of the SplitMix64 generator started at x (Java's new "
                     "SplittableRandom(x).nextLong()), so every row has seeds of its own, the same for any J")
        ->type_name("T")
        ->transform(PlainInteger(std::numeric_limits<std::int64_t>::min()))
        ->each([&command](const std::string&) { command.seedGiven = true; });
    sweep->add_flag("--common-seeds", plan.commonSeeds,
                    "Seed run r of every row with T + r instead, the same seeds in every row. Then the rows share "
                    "their luck: the curves are smooth, and k against k (or p against p) is compared with less "
                    "noise, but z is off the same way in most rows and is no longer a z. Without it the rows are "
                    "independent: use that to read z, or to pool rows; default: off");
    plan.jobs = std::max(1u, std::thread::hardware_concurrency());
    sweep
        ->add_option("--jobs", plan.jobs,
                     "Threads that share the runs, at most one per core and one per run; "
                     "the results are the same for any J; default: one per core")
        ->type_name("J")
        ->transform(DecimalFrom(&ReadPositive, "POSITIVE"));
    sweep
        ->add_option("--max-steps", plan.maxSteps,
                     "Stop every run after S exchange steps; also runs the (k, p) that are otherwise listed as not "
                     "run, those that can never deliver N blocks or are expected to take more than 10^11 steps; "
                     "default: no limit")
        ->type_name("S")
        ->transform(PlainInteger(0));
    sweep
        ->add_option("--csv", command.csv,
                     "Write the rows as CSV to FILE (-: stdout) instead of the table; default: none")
        ->type_name("FILE");
    sweep
        ->add_option("--json", command.json,
                     "Write the rows as JSON to FILE (-: stdout) instead of the table; default: none")
        ->type_name("FILE");
    sweep->add_option("--plot", command.plot, "Draw throughput against k to FILE, .svg or .png; default: no plot")
        ->type_name("FILE");
    sweep->footer(SweepOutputHelp() + "\n" + kWindowValuesHelp +
                  "\n\nExample:\n"
                  "  rosoj-batch sweep --mode experiment --k 5:50:5 --p 99,999 --blocks 3000 --runs 4 --seed 1 "
                  "--csv sweep.csv");
    return sweep;
}

} // namespace batch
