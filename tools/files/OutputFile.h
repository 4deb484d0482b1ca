// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file that rosoj-batch writes: it appears under its name only whole, never half-written, and
// nothing of it is left behind when the program fails or a signal ends it.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

// A file that cannot be written; the message names the option and the path.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when two output paths name the same file: one standard stream both ("-", a path such as
// /dev/stdout, a file that the shell opened as the stream), the same path once links are
// followed and the path made absolute, one file under two names (a hard link), or one name in a
// folder reached by two paths (a bind mount).
bool SameFile(const std::string& a, const std::string& b);

// An output named by an option. "-" is standard output, and a path that is standard output or
// error (StandardStreamOf) is written to that stream as "-" is. Any other path is followed through its
// symbolic links to the file they lead to, and gets a temporary file beside that one as soon as
// this is made, so that a path that cannot be written is found before the sweep runs; Commit
// renames it over the file, which keeps its permissions. Where the file system allows, the
// temporary file has no name until Commit, so that not even a kill leaves it behind. An existing file that the user may not
// write is refused, as cp refuses it. A device or pipe that exists already is written in place;
// a loop of symbolic links is refused.
class OutputFile {
public:
    OutputFile(std::string option, std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // removes the temporary file unless committed

    // Appends `text` and flushes it, so that a reader of a pipe or of the temporary file sees it.
    void Write(std::string_view text);
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& what) const;
    bool IsStream() const noexcept;
    void Keep(const std::filesystem::path& name);
    void Name();
    void Close();

    std::string option_;
    std::string path_;
    std::filesystem::path temporary_; // empty when written in place or while unnamed
    bool unnamed_ = false;            // written to a file with no name, until Commit
    std::FILE* file_ = nullptr;       // stdout or stderr for a standard stream
    int slot_ = -1;                   // the temporary file's place in the signal cleanup
};

// Writes `text` to standard output and flushes it; throws OutputError when either fails.
void WriteStandardOutput(std::string_view text);

} // namespace files
