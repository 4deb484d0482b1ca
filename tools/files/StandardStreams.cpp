// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/files/StandardStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

void OccupyClosedStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The read end of a pipe whose writer is gone: a file of its own, so that no path the
        // user names is the same file, empty to read, and a write to it fails with EBADF. It is
        // the lowest free descriptor, so it takes the closed one's number.
        int ends[2];
        if (pipe(ends) != 0)
            continue; // nothing more can be done; the outputs will then take the number
        close(ends[1]);
        if (ends[0] != descriptor) {
            dup2(ends[0], descriptor);
            close(ends[0]);
        }
    }
}

std::optional<int> StandardStreamOf(const std::string& path)
{
    if (path == "-")
        return STDOUT_FILENO;
    struct stat named {};
    if (stat(path.c_str(), &named) != 0)
        return std::nullopt;
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (fstat(descriptor, &stream) == 0 && stream.st_dev == named.st_dev && stream.st_ino == named.st_ino)
            return descriptor;
    }
    return std::nullopt;
}

} // namespace files
