// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/Progress.h"

#include "tools/files/SignalCleanup.h"

#include <string>

namespace sweep {

TerminalProgress::TerminalProgress(std::ostream& out) : out_(out) {}

void TerminalProgress::operator()(std::int64_t done, std::int64_t inAll)
{
    if (done == inAll) {
        Clear(); // the finished sweep leaves no progress line behind
        return;
    }
    Show("runs " + std::to_string(done) + " of " + std::to_string(inAll) + " done");
}

void TerminalProgress::Show(std::string_view text)
{
    // Open before the line is written: a signal that comes right after the write must see it.
    open_ = true;
    files::cleanup::SetLineOpen(true);
    out_ << '\r' << text << "\033[K" << std::flush;
}

void TerminalProgress::Clear()
{
    if (!open_)
        return;
    out_ << "\r\033[K" << std::flush;
    open_ = false;
    files::cleanup::SetLineOpen(false);
}

} // namespace sweep
