// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/files/SignalCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace files::cleanup {
namespace {

// A sweep has at most three outputs; the rest is room to spare.
constexpr std::size_t kSlots = 8;

struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> armed{false}; // the path is complete and is to be removed
    char path[PATH_MAX] = {};
};

std::array<Slot, kSlots> slots;
std::atomic<bool> lineOpen{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads these flags");

// The thread that writes the progress line, which every signal from outside is handled on.
pthread_t mainThread;

// A fault belongs to the thread that made it; every other signal comes from outside.
bool FromOutside(int signal)
{
    return signal != SIGILL && signal != SIGBUS && signal != SIGFPE && signal != SIGSEGV && signal != SIGSYS &&
        signal != SIGTRAP;
}

extern "C" void OnSignal(int signal)
{
    // Handled on another thread, the newline could come between the main thread's check of the
    // progress line and its next rewrite of it, which would then end the output: so the main
    // thread handles it, between two of its own writes or in one, which it never finishes.
    if (FromOutside(signal) && !pthread_equal(pthread_self(), mainThread)) {
        pthread_kill(mainThread, signal);
        return;
    }
    for (Slot& slot : slots) {
        if (slot.armed.load())
            unlink(slot.path);
    }
    if (lineOpen.load()) {
        const char newline = '\n';
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &newline, 1);
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Every signal whose default action ends the process, but SIGXFSZ (see Install) and, in a
// sanitized build, the faults whose report the sanitizer gives.
std::vector<int> EndingSignals()
{
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTRAP, SIGABRT,   SIGUSR1, SIGUSR2, SIGPIPE,
                                SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    signals.insert(signals.end(), {SIGILL, SIGBUS, SIGFPE, SIGSEGV, SIGSYS});
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

} // namespace

void Install()
{
    mainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigfillset(&action.sa_mask); // one cleanup at a time
    for (const int signal : EndingSignals())
        sigaction(signal, &action, nullptr);
    // Past a file-size limit a write fails with EFBIG, reported as any write error is.
    ::signal(SIGXFSZ, SIG_IGN);
}

int Keep(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        throw std::length_error("the path is too long");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.used.exchange(true))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.armed.store(true);
        return static_cast<int>(i);
    }
    throw std::length_error("too many temporary files at once");
}

void Forget(int slot) noexcept
{
    Slot& kept = slots[static_cast<std::size_t>(slot)];
    kept.armed.store(false);
    kept.used.store(false);
}

HeldSignals::HeldSignals() noexcept
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
}

HeldSignals::~HeldSignals()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SetLineOpen(bool open) noexcept
{
    lineOpen.store(open);
}

} // namespace files::cleanup
