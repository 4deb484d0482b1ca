// rosoj-batch: runs the simulator without windows. The command line is read here; the run itself
// is BatchRun's. Every error exits with 2 after a message on stderr that names the option.

#include "tools/batch/BatchRun.h"

#include "sim/Random.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

void AddRunCommand(CLI::App& app, batch::RunOptions& options)
{
    CLI::App* run = app.add_subcommand("run", "Make one whole run, as Start does, and report its counts");
    run->add_option_function<std::string>(
           "--mode", [&options](const std::string& name) { options.mode = kModes.at(name); },
           "demo: the draws of the demonstration's ticks (Rand15 mod (p + 1) against p - 7); experiment: the "
           "worker's (RandomN(p + 1) against p - 8)")
        ->required()
        ->type_name("MODE")
        ->check(CLI::IsMember(kModes));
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
                  "row, SenderGrid, RecieverGrid");
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Runs the РОС-ОЖ simulator without windows", "rosoj-batch");
    app.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    batch::RunOptions options;
    AddRunCommand(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : kUsageError;
    }
    try {
        batch::Run(options, std::cout);
    } catch (const batch::RefusedRun& error) {
        std::cerr << error.what() << '\n';
        return kUsageError;
    }
    return 0;
}
