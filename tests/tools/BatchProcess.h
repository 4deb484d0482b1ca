#pragma once
// Starts the rosoj-batch executable as a user's shell would, and collects what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace process {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

enum class Streams { Both, OutputOnly }; // stdout and stderr together, or stdout alone

// Runs the executable with `args`, each passed as one word to the shell.
inline Outcome RunBatch(const std::vector<std::string>& args, Streams streams = Streams::Both)
{
    std::string command = "'" ROSOJ_BATCH_PATH "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'"; // no argument of these tests holds a quote
    command += streams == Streams::Both ? " 2>&1" : " 2>/dev/null";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace process
