// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/PlotProcess.h"

#include "tools/plot/PlotMessages.h"
#include "tools/plot/SweepPlot.h"

#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace plot {
namespace {

// How the child ends: drawn, or why not.
enum Ending : int { kDrawn = 0, kFailed = 1, kNoMemory = 2, kNoThread = 3 };

QtMessageHandler quiet = nullptr;

void EndOnRefusedThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt says this and goes on, and the raster engine then waits for the thread's work for ever.
    if (message.startsWith(QStringLiteral("QThread::start: Thread creation error")))
        _exit(kNoThread);
    quiet(type, context, message);
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            return false;
        done += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    return true;
}

[[noreturn]] void DrawInChild(int out, const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed)
{
    // The parent's signal handlers would remove its files; the child just ends, and the parent
    // sees by what. A core dump of a Qt that ran out of memory helps no one.
    for (int signal = 1; signal < NSIG; ++signal)
        ::signal(signal, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    alarm(kMostDrawingSeconds);
    QuietQtNotes();
    quiet = qInstallMessageHandler(&EndOnRefusedThread);
    try {
        _exit(WriteAll(out, PlotSweep(rows, format, timed)) ? kDrawn : kFailed);
    } catch (const std::bad_alloc&) {
        _exit(kNoMemory);
    } catch (...) {
        _exit(kFailed);
    }
}

std::string Reason(int status)
{
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM)
            return "the drawing took more than " + std::to_string(kMostDrawingSeconds) + " seconds";
        return std::string("Qt crashed (") + strsignal(WTERMSIG(status)) + ")";
    }
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : kFailed) {
    case kNoMemory:
        return "Qt ran out of memory";
    case kNoThread:
        return "Qt could not start a thread";
    default:
        return "Qt failed to draw it";
    }
}

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string PlotSweepApart(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw DrawingFailed(SystemError("cannot start the drawing"));
    const pid_t child = fork();
    if (child < 0) {
        const std::string why = SystemError("cannot start the drawing");
        close(ends[0]);
        close(ends[1]);
        throw DrawingFailed(why);
    }
    if (child == 0) {
        close(ends[0]);
        DrawInChild(ends[1], rows, format, timed);
    }
    close(ends[1]);
    std::string bytes;
    bool kept = true; // all that came could be kept
    char buffer[1 << 16];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        try {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            kept = false;
            break;
        }
    }
    close(ends[0]); // a child still writing then ends by SIGPIPE
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!kept)
        throw DrawingFailed("no memory left for the plot");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != kDrawn)
        throw DrawingFailed(Reason(status));
    return bytes;
}

} // namespace plot
