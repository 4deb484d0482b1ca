// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts the rosoj-batch executable as a user's shell would, and collects what it printed; or
// starts it and keeps it running, to watch it, limit it and send it signals. And the files the
// tests give it and look at afterwards.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace process {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

enum class Streams { Both, OutputOnly }; // stdout and stderr together, or stdout alone

// A sweep that ends within a moment, with `extra` options after its own.
inline std::vector<std::string> ShortSweep(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"sweep", "--mode",   "experiment", "--k",    "5,10", "--p",
                                     "99",    "--blocks", "20",         "--seed", "1"};
    args.insert(args.end(), extra);
    return args;
}

// A command line as a test's name shows it, each word quoted.
inline void PrintArgs(const std::vector<std::string>& args, std::ostream* out)
{
    for (const std::string& arg : args)
        *out << '\'' << arg << "' ";
}

// The shell's command line for `args`, each passed as one word.
inline std::string Command(const std::vector<std::string>& args)
{
    std::string command = "'" ROSOJ_BATCH_PATH "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'"; // no argument of these tests holds a quote
    return command;
}

// Runs `command` through the shell and collects what it printed.
inline Outcome Collect(const std::string& command)
{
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

// Runs the executable with `args`.
inline Outcome RunBatch(const std::vector<std::string>& args, Streams streams = Streams::Both)
{
    return Collect(Command(args) + (streams == Streams::Both ? " 2>&1" : " 2>/dev/null"));
}

// Runs the executable with `args`, its standard output going to `file`; what it wrote on
// standard error is the outcome's output.
inline Outcome RunBatchInto(const std::vector<std::string>& args, const std::string& file)
{
    return Collect(Command(args) + " 2>&1 >'" + file + "'");
}

// A fresh directory for the files of one test.
inline std::string Directory()
{
    std::string path = ::testing::TempDir() + "rosoj-batch-XXXXXX";
    return mkdtemp(path.data()) ? path : std::string();
}

// The names in `directory`.
inline std::set<std::string> Files(const std::string& directory)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct Launch {
    std::optional<rlim_t> addressSpace; // a limit on the process's memory, in bytes
    bool terminal = false;              // stdout and stderr on a pseudo-terminal rather than a pipe
    std::vector<std::string> unset;     // environment variables it does not get
};

// More limits on the process; a core dump is always limited to nothing.
struct Limits {
    std::optional<rlim_t> fileSize; // on the size of a file it writes, in bytes
    std::optional<rlim_t> stack;    // on the stack, which is also each new thread's stack size
};

// The executable running in the background with stdout and stderr on one channel. A process
// still running when this goes is killed.
class Running {
public:
    explicit Running(const std::vector<std::string>& args, const Launch& launch = Launch{},
                     const Limits& limits = Limits{})
    {
        int child = -1;
        if (launch.terminal) {
            channel_ = posix_openpt(O_RDWR | O_NOCTTY);
            if (channel_ < 0 || grantpt(channel_) != 0 || unlockpt(channel_) != 0)
                return;
            const std::string name = ptsname(channel_);
            pid_ = fork();
            if (pid_ == 0) {
                setsid();
                child = open(name.c_str(), O_RDWR);
            }
        } else {
            int ends[2];
            if (pipe(ends) != 0)
                return;
            pid_ = fork();
            if (pid_ == 0) {
                close(ends[0]);
                child = ends[1];
            } else {
                close(ends[1]);
                channel_ = ends[0];
            }
        }
        if (pid_ == 0)
            Exec(args, launch, limits, child);
    }

    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    ~Running()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (channel_ >= 0)
            close(channel_);
    }

    // Reads until `text` has appeared in the output or the output ends; false if it ended first.
    // The bound on the wait only keeps a broken test from hanging.
    bool WaitForOutput(std::string_view text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !ReadSome(100))
                return false;
        }
        return true;
    }

    // Waits until `ready` holds or the process ended; true if `ready` held while it still ran.
    template <typename Ready>
    bool WaitUntil(Ready ready)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline || Ended())
                return false;
            ReadSome(10);
        }
        return true;
    }

    bool Ended()
    {
        if (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
        }
        return status_.has_value();
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // The files the process holds open in `directory`, named or not: an output written to a file
    // with no name yet shows only here.
    std::size_t FilesOpenIn(const std::string& directory) const
    {
        std::size_t open = 0;
        const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
        if (DIR* dir = opendir(fds.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                char target[4096];
                const ssize_t length =
                    readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
                if (length > 0 && std::string_view(target, static_cast<std::size_t>(length)).starts_with(directory + "/"))
                    ++open;
            }
            closedir(dir);
        }
        return open;
    }

    // Waits for the end and reads the rest of the output; the status as waitpid gives it.
    int Wait()
    {
        while (ReadSome(100)) {}
        if (!status_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            status_ = status;
        }
        return *status_;
    }

    const std::string& Output() const { return output_; }

private:
    [[noreturn]] static void Exec(std::vector<std::string> args, const Launch& launch, const Limits& limits,
                                  int channel)
    {
        dup2(channel, STDOUT_FILENO);
        dup2(channel, STDERR_FILENO);
        const auto limit = [](int resource, std::optional<rlim_t> value) {
            if (value) {
                const rlimit bound{*value, *value};
                setrlimit(resource, &bound);
            }
        };
        limit(RLIMIT_AS, launch.addressSpace);
        limit(RLIMIT_FSIZE, limits.fileSize);
        limit(RLIMIT_STACK, limits.stack);
        limit(RLIMIT_CORE, 0); // a signal that dumps core leaves no core file among the tests' files
        for (const std::string& name : launch.unset)
            unsetenv(name.c_str());
        std::vector<char*> argv;
        std::string path = ROSOJ_BATCH_PATH;
        argv.push_back(path.data());
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }

    // Reads what is there within `milliseconds`; false once the output has ended.
    bool ReadSome(int milliseconds)
    {
        if (channel_ < 0)
            return false;
        pollfd ready{channel_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = read(channel_, buffer, sizeof buffer);
        if (n <= 0) // a pipe's end, or EIO once a terminal's last writer has gone
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int channel_ = -1;
    std::optional<int> status_;
    std::string output_;
};

} // namespace process
