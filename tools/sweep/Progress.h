// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress line on a terminal: the sweep's, and a long single run's.

#include <cstdint>
#include <ostream>
#include <string_view>

namespace sweep {

// "runs 12 of 96 done" on one line that rewrites itself, cleared at the end. It gives no time
// left: runs of the same sweep differ in cost by orders of magnitude, so no estimate from the
// runs done so far holds.
class TerminalProgress {
public:
    explicit TerminalProgress(std::ostream& out);
    void operator()(std::int64_t done, std::int64_t inAll);
    // Any text on the line, in place of what it held.
    void Show(std::string_view text);
    // Takes the line away until the next report, so that something else can be printed there.
    void Clear();

private:
    std::ostream& out_;
    bool open_ = false;
};

} // namespace sweep
