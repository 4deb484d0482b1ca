// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt starts threads of its own as a window comes up (the display's reader, the session bus, a
// pool of painters as large as the cores) and waits for ever on one that the system refused to
// start: under a process limit (ulimit -u) that leaves too few, the window stays black, or never
// comes. A program is better told at once, before Qt starts any.

namespace entry {

// How many of `wanted` threads the system starts now, each held until all have been tried.
int StartableThreads(int wanted);

// The threads a window needs beside the program's own: the painters, the display's, the bus's.
int WindowThreads();

// True when the system starts the threads a window needs; otherwise says so on standard error,
// naming the program and the limit to raise.
bool RoomForAWindow(const char* program);

} // namespace entry
