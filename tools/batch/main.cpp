// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch: runs the simulator without windows. The command line is CommandLine's, what its
// commands do Commands'; here the program reads its arguments, hands them on and makes sure
// whatever went to standard output arrived. A refused input or an output that cannot be written
// exits with 2 after a message on stderr that names the option; any other failure exits with 1
// after a message. A signal that ends the program removes its temporary files first.

#include "tools/batch/CommandLine.h"
#include "tools/batch/Commands.h"
#include "tools/files/OutputFile.h"
#include "tools/files/SignalCleanup.h"
#include "tools/files/StandardStreams.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using batch::kUsageError;

int Main(int argc, char** argv)
{
    CLI::App app("Runs the РОС-ОЖ simulator without windows", "rosoj-batch");
    app.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer("Example:\n  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
               "Each command's options: rosoj-batch run --help, rosoj-batch sweep --help");
    batch::RunOptions options;
    batch::AddRunCommand(app, options);
    batch::SweepCommand sweep;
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
        return batch::DoSweep(sweep);
    return batch::DoRun(options);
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
