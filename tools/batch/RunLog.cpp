// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/RunLog.h"

#include "sim/method/TransmissionCsv.h"

#include <sstream>
#include <string_view>

namespace batch {

sim::RunEnd RunAndLog(const RunOptions& options, const RunProgressFunction& progress)
{
    const auto logTo = [&options, &progress](files::OutputFile& file, std::ostream& out) {
        sim::TransmissionCsv csv([&file](std::string_view text) { file.Write(text); }, options.mechanics);
        const sim::RunEnd end = Run(
            options, out, [&csv](const sim::Transmission& transmission) { csv.Add(transmission); }, progress);
        csv.Finish();
        file.Commit();
        return end;
    };
    std::ostringstream line;
    // Standard output by any name ("-", /dev/stdout, the file that > opened) takes the line first.
    if (!files::SameFile(*options.log, "-")) {
        files::OutputFile file("--log", *options.log); // a path that cannot be written stops the run before it starts
        const sim::RunEnd end = logTo(file, line);
        files::WriteStandardOutput(line.str());
        return end;
    }
    // The line comes first but is known only at the end: the run is made twice from its seed,
    // which draws the same, once for the line and once for the log.
    Run(options, line, {}, progress);
    files::WriteStandardOutput(line.str());
    files::OutputFile file("--log", *options.log);
    std::ostringstream again;
    return logTo(file, again);
}

} // namespace batch
