// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a signal that ends rosoj-batch must tidy up before the process goes: the temporary
// files that would otherwise stay beside the outputs, and a progress line left open on the
// terminal. The handler may only use async-signal-safe calls, so it works from a fixed table
// of paths that the outputs fill and empty, and then dies by the same signal, so that the
// shell sees what ended the program.

#include <signal.h>

#include <string>

namespace files::cleanup {

// Catches every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGXCPU, SIGUSR1, SIGALRM, the real-time ones and the rest), and ignores SIGXFSZ, so
// that a file-size limit fails the write. Call once, before any output exists, on the thread that
// writes the progress line: a signal from outside that reaches another thread is handed on to it.
void Install();

// Keeps `path` to be removed if a signal ends the process; returns its slot. Throws
// std::length_error when the table is full or the path is longer than a slot.
int Keep(const std::string& path);
void Forget(int slot) noexcept;

// Holds back every signal while it lives, so that a file can be created and kept as one step;
// a signal that came meanwhile arrives when it goes.
class HeldSignals {
public:
    HeldSignals() noexcept;
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

// Whether a progress line is open on standard error, one that a signal should end with a newline.
void SetLineOpen(bool open) noexcept;

} // namespace files::cleanup
