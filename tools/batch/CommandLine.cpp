// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/CommandLine.h"

#include "tools/batch/Help.h"
#include "tools/batch/OptionHelp.h"
#include "tools/batch/ValueList.h"

#include "sim/base/Convert.h"
#include "sim/base/Random.h"
#include "sim/method/Scenario.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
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
    // An empty string tells CLI11 that the text is accepted, and a caught message becomes CLI11's
    // error. The text is rewritten in place. For example, a hexadecimal form that ReadParameter
    // accepts reaches CLI11 as its decimal digits.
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
    // ReadInt64 gives no value for text that is not a plain decimal 64-bit integer, and that case
    // throws the same range message as an out-of-range value.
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
    // The delay's upper limit is sim::kMaxDelay, not the full 64-bit range.
    return ReadPlainInteger(text, 0, sim::kMaxDelay);
}

// This one map serves --mode's IsMember check, the callback's at() lookup and the scenario's mode
// lookup.
const std::map<std::string, sim::Mode> kModes = {{"demo", sim::Mode::Demonstration},
                                                 {"experiment", sim::Mode::Experiment}};

CLI::Option* AddModeOption(CLI::App& command, sim::Mode& mode, const std::string& help)
{
    // The IsMember check refuses an unknown name before the function runs, so at() always finds
    // the name it is given.
    return command
        .add_option_function<std::string>(
            "--mode", [&mode](const std::string& name) { mode = kModes.at(name); }, help)
        ->type_name("MODE")
        ->check(CLI::IsMember(kModes));
}

// A window W or numbers M, as --window and --modulo take them: 1 or more.
std::int64_t ReadAtLeastOne(std::string_view text)
{
    return ReadPlainInteger(text, 1, std::numeric_limits<std::int64_t>::max());
}

// A timer T, a transmission's or an answer's number: 0 or more.
std::int64_t ReadCount(std::string_view text)
{
    return ReadPlainInteger(text, 0, std::numeric_limits<std::int64_t>::max());
}

const CLI::Validator kDataLength = DecimalFrom(&ReadDataLength, "DATA_LENGTH");
const CLI::Validator kParameter = DecimalFrom(&ReadParameter, "PARAMETER");
const CLI::Validator kDelay = DecimalFrom(&ReadDelay, "DELAY");
// The seed is the only value that accepts the whole signed 64-bit range, negatives included.
const CLI::Validator kAnySeed = PlainInteger(std::numeric_limits<std::int64_t>::min());
const CLI::Validator kCount = DecimalFrom(&ReadCount, "PLAIN_INTEGER");
const CLI::Validator kAtLeastOne = DecimalFrom(&ReadAtLeastOne, "PLAIN_INTEGER");

// A parameter that a sweep needs to be at least 1.
std::int32_t ReadPositive(std::string_view text)
{
    const std::int32_t value = ReadParameter(text);
    // For example, "0" is accepted by ReadParameter but refused here, because a sweep needs at
    // least 1.
    if (value < 1)
        throw std::invalid_argument("'" + std::string(text) + "' is below 1, and a sweep needs at least 1");
    return value;
}

// A list option's check, which keeps the values that `parse` reads in `values`.
template <typename Parse, typename T>
CLI::Validator ParsedInto(std::vector<T>& values, Parse parse)
{
    // The check stores the parsed list in values as a side effect and leaves the text as given.
    // values is captured by reference and must outlive the parse.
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
    // Each item of the list is read with read, so a list item is refused by the same rules as the
    // single option.
    return ParsedInto(values, [read](const std::string& text) { return ParseList(text, read); });
}

// The chosen faults of --corrupt or --lose, kept in `faults` as the check reads them.
void AddFaultOption(CLI::App& command, const char* name, std::vector<std::int64_t>& faults, const char* help)
{
    // The option has an empty callback, so the faults reach the Mechanics only through the check's
    // side effect.
    command.add_option(name, CLI::callback_t{}, help)
        ->type_name("LIST")
        ->check(ParsedInto(faults, [](const std::string& text) { return ParseSet(text, &ReadCount); }));
}

// A scenario is a few hundred bytes; more is not one, and a device that never ends must not
// hold the run up.
constexpr std::streamsize kMostScenarioBytes = 1 << 20;

// Reads at most one byte beyond the limit. Exactly 1048576 bytes are accepted and 1048577 are
// refused, and an endless device is read no further than that.
std::string ScenarioFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::invalid_argument("cannot read '" + path + "': " + std::strerror(errno));
    std::string text(kMostScenarioBytes + 1, '\0');
    file.read(text.data(), kMostScenarioBytes + 1);
    // A short read sets only failbit and eofbit. Only badbit marks a real read error.
    if (file.bad())
        throw std::invalid_argument("cannot read '" + path + "': " + std::strerror(errno));
    if (file.gcount() > kMostScenarioBytes)
        throw std::invalid_argument("'" + path + "' is larger than 1 MiB, which no scenario is");
    // The buffer is trimmed to the bytes actually read.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// A scenario's value read as its option reads its text, so that a bad one is refused as the
// option would refuse it.
template <typename Read>
auto TakeValue(std::string_view key, std::int64_t value, Read read)
{
    // The scenario's integer is turned back into decimal text and passed to the option's own
    // reader. The error is prefixed with the key, for example "\"k\": ...".
    try {
        return read(std::to_string(value));
    } catch (const std::exception& error) {
        throw std::invalid_argument("\"" + std::string(key) + "\": " + error.what());
    }
}

template <typename T, typename Read>
void TakeSetting(std::string_view key, const std::optional<std::int64_t>& value, std::optional<T>& into, Read read)
{
    // An absent setting leaves the option untouched, which keeps the mechanic at its default.
    if (value)
        into = TakeValue(key, *value, read);
}

std::vector<std::int64_t> TakeFaults(std::string_view key, std::vector<std::int64_t> faults)
{
    for (const std::int64_t fault : faults)
        TakeValue(key, fault, &ReadCount);
    std::sort(faults.begin(), faults.end()); // each taken once, in any order, as a LIST is
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

// The run the scenario in the file at `path` sets; throws the message for a file that is none.
void TakeScenario(const std::string& path, RunOptions& options)
{
    // A fault in the file's structure is reported with the path in front, before any option is
    // changed.
    const auto read = sim::ReadScenario(ScenarioFileText(path));
    if (const auto* fault = std::get_if<sim::ScenarioFault>(&read))
        throw std::invalid_argument("'" + path + "': " + sim::DescribeFault(*fault));
    const sim::Scenario& scenario = std::get<sim::Scenario>(read);
    try {
        const auto mode = kModes.find(scenario.mode);
        if (mode == kModes.end())
            throw std::invalid_argument("\"mode\": '" + scenario.mode + "' is neither demo nor experiment");
        options.mode = mode->second;
        // An unknown method name gives no value, and that is refused below.
        options.method = sim::MethodNamed(scenario.method);
        if (!options.method)
            throw std::invalid_argument("\"method\": '" + scenario.method + "' is none of wait, goback, selective");
        options.k = TakeValue("k", scenario.k, &ReadDataLength);
        options.blocks = TakeValue("blocks", scenario.blocks, &ReadParameter);
        options.p = TakeValue("p", scenario.p, &ReadParameter);
        options.delay = TakeValue("delay", scenario.delay, &ReadDelay);
        // The seed is taken as it is, like --seed, which accepts every 64-bit value.
        options.seed = scenario.seed;
        sim::Mechanics& mechanics = options.mechanics;
        TakeSetting("window", scenario.window, mechanics.window, &ReadAtLeastOne);
        TakeSetting("modulo", scenario.modulo, mechanics.modulo, &ReadAtLeastOne);
        TakeSetting("answer_p", scenario.answerP, mechanics.answerP, &ReadParameter);
        TakeSetting("timeout", scenario.timer, mechanics.timer, &ReadCount);
        // The scenario's faults replace the list; they are not merged with other values.
        mechanics.corrupt = TakeFaults("corrupt", scenario.corrupt);
        mechanics.lose = TakeFaults("lose", scenario.lose);
    } catch (const std::exception& error) {
        // Every setting error ends up prefixed with the path, giving "'path': \"key\": message".
        throw std::invalid_argument("'" + path + "': " + error.what());
    }
}

// What a scenario sets cannot be given beside it; the rest belongs to whoever runs it.
constexpr std::array kScenarioSets = {"--mode",   "--k",      "--blocks",   "--p",       "--seed",    "--method",
                                      "--delay",  "--window", "--modulo",   "--answer-p", "--timeout", "--corrupt",
                                      "--lose"};
// Without a scenario, these must be given.
constexpr std::array kRunNeeds = {"--mode", "--k", "--blocks", "--p"};

// Reads the scenario, if one is given, or insists on the options a run needs.
void CompleteRun(const CLI::App& run, const std::optional<std::string>& scenario, RunOptions& options)
{
    // Errors from the scenario are raised as CLI11 validation errors of --scenario, so they are
    // reported like a bad option.
    if (scenario) {
        try {
            TakeScenario(*scenario, options);
        } catch (const std::exception& error) {
            throw CLI::ValidationError("--scenario", error.what());
        }
        return;
    }
    // These options cannot be marked required() in CLI11, because a scenario replaces them. Each
    // one is counted here instead, and a missing one raises CLI11's required error.
    for (const char* name : kRunNeeds) {
        if (run.count(name) == 0)
            throw CLI::RequiredError(name);
    }
}

} // namespace

void AddRunCommand(CLI::App& app, RunOptions& options)
{
    CLI::App* run = app.add_subcommand("run", help::kRun);
    const std::string needed = help::kNeededUnlessScenario;
    // The needed text is appended to the help of --mode, --k, --blocks and --p, which become
    // compulsory only when no scenario is given.
    AddModeOption(*run, options.mode, help::kMode + needed);
    run->add_option("--k", options.k, help::kRunK + needed)->type_name("INT")->transform(kDataLength);
    run->add_option("--blocks", options.blocks, help::kRunBlocks + needed)->type_name("INT")->transform(kParameter);
    run->add_option("--p", options.p, help::kRunP + needed)->type_name("INT")->transform(kParameter);
    // The clock seed is the default, set before parsing. --seed or a scenario overwrites it.
    options.seed = sim::ClockSeconds();
    run->add_option("--seed", options.seed, help::kRunSeed)->type_name("T")->transform(kAnySeed);
    run->add_option("--max-steps", options.maxSteps, help::kRunMaxSteps)->type_name("S")->transform(kCount);
    run->add_flag("--trace", options.trace, help::kRunTrace);
    // IsMember limits the name to wait, goback and selective, so MethodNamed is only ever called
    // with one of them.
    run->add_option_function<std::string>(
           "--method", [&options](const std::string& name) { options.method = sim::MethodNamed(name); },
           std::string(help::kMethods) + help::kRunMethodLine)
        ->type_name("METHOD")
        ->check(CLI::IsMember({"wait", "goback", "selective"}));
    run->add_option("--delay", options.delay, std::string(help::kDelay) + "; default: 0")
        ->type_name("R")
        ->transform(kDelay);
    run->add_option("--log", options.log, help::kRunLog)->type_name("FILE");
    sim::Mechanics& mechanics = options.mechanics;
    run->add_option("--window", mechanics.window, help::kWindow)->type_name("W")->transform(kAtLeastOne);
    run->add_option("--modulo", mechanics.modulo, help::kModulo)->type_name("M")->transform(kAtLeastOne);
    run->add_option("--answer-p", mechanics.answerP, help::kAnswerP)->type_name("PA")->transform(kParameter);
    run->add_option("--timeout", mechanics.timer, help::kTimeout)->type_name("T")->transform(kCount);
    AddFaultOption(*run, "--corrupt", mechanics.corrupt, help::kCorrupt);
    AddFaultOption(*run, "--lose", mechanics.lose, help::kLose);
    CLI::Option* scenario = run->add_option("--scenario", options.scenario, help::kRunScenario)->type_name("FILE");
    // A scenario excludes every option it sets, so CLI11 refuses a command line that gives both.
    for (const char* name : kScenarioSets)
        scenario->excludes(run->get_option(name));
    // The callback runs after every option has been parsed, when options.scenario already holds
    // its final value.
    run->callback([run, &options] { CompleteRun(*run, options.scenario, options); });
    run->footer(RunOutputHelp() + "\n" + RunLogHelp() + "\n" + kWindowValuesHelp + help::kRunExamples);
}

CLI::App* AddSweepCommand(CLI::App& app, SweepCommand& command)
{
    sweep::SweepPlan& plan = command.plan;
    // The plan's lists are filled by the options' checks, while the raw texts go to command's
    // fields.
    CLI::App* sweep = app.add_subcommand("sweep", help::kSweep);
    AddModeOption(*sweep, plan.mode, help::kMode)->required();
    const std::string list = help::kList;
    // Each use of --method or --delay marks the plan as timed.
    const auto timed = [&plan](const std::string&) { plan.timed = true; };
    const CLI::Validator positive = DecimalFrom(&ReadPositive, "POSITIVE");
    sweep->add_option("--k", command.kList, list + help::kSweepK)
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ks, &ReadDataLength));
    sweep->add_option("--p", command.pList, list + help::kSweepP)
        ->required()
        ->type_name("LIST")
        ->check(ListInto(plan.ps, &ReadParameter));
    sweep
        ->add_option("--method", command.methodList,
                     help::kSweepMethods + std::string(help::kMethods) + help::kSweepMethodColumns)
        ->type_name("LIST")
        ->check(ParsedInto(plan.methods, &ParseMethods))
        ->each(timed);
    sweep->add_option("--delay", command.delayList, list + help::kDelay + "; default: 0")
        ->type_name("LIST")
        ->check(ListInto(plan.delays, &ReadDelay))
        ->each(timed);
    // A mechanics option marks the plan as both timed and mechanical.
    const auto mechanical = [&plan](const std::string&) { plan.timed = plan.mechanics = true; };
    const std::string settingList = help::kSettingList;
    const auto addSetting = [&](const char* name, std::string& text, auto& values, auto read, const char* about) {
        sweep->add_option(name, text, settingList + about + help::kSweepMechanicsColumns)
            ->type_name("LIST")
            ->check(ParsedInto(values, [read](const std::string& list) { return ParseSettingList(list, read); }))
            ->each(mechanical);
    };
    addSetting("--window", command.windowList, plan.windows, &ReadAtLeastOne, help::kWindow);
    addSetting("--modulo", command.moduloList, plan.modulos, &ReadAtLeastOne, help::kModulo);
    addSetting("--answer-p", command.answerPList, plan.answerPs, &ReadParameter, help::kAnswerP);
    addSetting("--timeout", command.timeoutList, plan.timers, &ReadCount, help::kTimeout);
    sweep->add_option("--blocks", plan.blocks, help::kSweepBlocks)->required()->type_name("N")->transform(positive);
    sweep->add_option("--runs", plan.runs, help::kSweepRuns)->type_name("R")->transform(positive);
    plan.seed = sim::ClockSeconds();
    sweep->add_option("--seed", plan.seed, help::kSweepSeed)
        ->type_name("T")
        ->transform(kAnySeed)
        ->each([&command](const std::string&) { command.seedGiven = true; });
    sweep->add_flag("--common-seeds", plan.commonSeeds, help::kSweepCommonSeeds);
    // hardware_concurrency() may return 0, and taking the maximum with 1 keeps at least one job.
    plan.jobs = std::max(1u, std::thread::hardware_concurrency());
    sweep->add_option("--jobs", plan.jobs, help::kSweepJobs)->type_name("J")->transform(positive);
    sweep->add_option("--max-steps", plan.maxSteps, help::kSweepMaxSteps)->type_name("S")->transform(kCount);
    sweep->add_option("--csv", command.csv, help::kSweepCsv)->type_name("FILE");
    sweep->add_option("--json", command.json, help::kSweepJson)->type_name("FILE");
    sweep->add_option("--plot", command.plot, help::kSweepPlot)->type_name("FILE");
    sweep->footer(SweepOutputHelp() + "\n" + kWindowValuesHelp + help::kSweepExample);
    return sweep;
}

} // namespace batch
