// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's own standard streams as outputs. A shell may start the runner with descriptors
// 0 to 2 closed, and an output opened then would take one of their numbers, so that what is
// meant for standard output or error would land in that file; and an output may name one of
// the streams by a path, such as /dev/stdout or a file that `>>` has opened, which is written
// as the stream itself, never replaced by a new file.

#include <optional>
#include <string>

namespace files {

// Puts a placeholder on each of descriptors 0 to 2 that is closed: one that reads nothing and
// cannot be written, so that writing to a closed standard output fails as writing to a full one
// does. Call first, before anything else is opened.
void OccupyClosedStandardStreams();

// The standard stream that `path` is, STDOUT_FILENO or STDERR_FILENO: "-" is standard output,
// and any other path is the stream that is the same file. None for any other file.
std::optional<int> StandardStreamOf(const std::string& path);

} // namespace files
