// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/files/OutputFile.h"

#include "tools/files/SignalCleanup.h"
#include "tools/files/StandardStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

namespace files {
namespace {

namespace fs = std::filesystem;

// The file a path leads to: each symbolic link replaced by its target, relative to the link's
// folder. A loop of links ends at the limit, on a link still.
fs::path FollowLinks(fs::path path)
{
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::string LastError()
{
    return std::strerror(errno);
}

// Tries names in `target`'s folder that no file has yet until `make` takes one, which it says by
// returning true; false with errno other than EEXIST ends the tries. The name's length does not
// depend on the target's, so that the longest name a folder takes can be written.
template <typename Make>
bool MakeBeside(const fs::path& target, fs::path& name, Make make)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden = ".rosoj-";
        for (int i = 0; i < 6; ++i)
            hidden += kLetters[letter(random)];
        name = target.parent_path() / hidden;
        if (make(name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A new file beside `target`, created empty with the permissions any new file gets; "wx" makes
// the creation fail rather than open a file that appeared meanwhile.
std::FILE* CreateBeside(const fs::path& target, fs::path& name)
{
    std::FILE* file = nullptr;
    MakeBeside(target, name, [&file](const fs::path& tried) { return (file = std::fopen(tried.c_str(), "wbx")); });
    return file;
}

// A file with no name in `target`'s folder, which nothing can leave behind, not even a kill; none
// where the file system has no such files, or no /proc to give one its name at the end by.
std::FILE* CreateUnnamed(const fs::path& target)
{
    if (access("/proc/self/fd", X_OK) != 0)
        return nullptr;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file)
        close(descriptor);
    return file;
}

bool SameIdentity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether two paths name one file in one folder, which may not exist yet: a folder mounted at two
// places is one folder under two names.
bool SameNameInOneFolder(const fs::path& a, const fs::path& b)
{
    const auto folder = [](const fs::path& path) { return path.has_parent_path() ? path.parent_path() : "."; };
    struct stat first {};
    struct stat second {};
    return a.filename() == b.filename() && stat(folder(a).c_str(), &first) == 0 &&
        stat(folder(b).c_str(), &second) == 0 && SameIdentity(first, second);
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    const std::optional<int> streamA = StandardStreamOf(a);
    const std::optional<int> streamB = StandardStreamOf(b);
    if (streamA || streamB) {
        struct stat first {};
        struct stat second {};
        return streamA && streamB &&
            (*streamA == *streamB ||
             (fstat(*streamA, &first) == 0 && fstat(*streamB, &second) == 0 && SameIdentity(first, second)));
    }
    const fs::path first = FollowLinks(a);
    const fs::path second = FollowLinks(b);
    std::error_code error;
    if (fs::equivalent(first, second, error) || SameNameInOneFolder(first, second))
        return true;
    const fs::path firstWhole = fs::weakly_canonical(fs::absolute(first, error), error);
    const fs::path secondWhole = fs::weakly_canonical(fs::absolute(second, error), error);
    return !error && firstWhole == secondWhole;
}

OutputFile::OutputFile(std::string option, std::string path) : option_(std::move(option)), path_(std::move(path))
{
    if (const std::optional<int> stream = StandardStreamOf(path_)) {
        // Written as the stream is, at its place: a file that `>>` opened keeps its earlier lines.
        file_ = *stream == STDOUT_FILENO ? stdout : stderr;
        return;
    }
    const fs::path target = FollowLinks(path_);
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error)))
        Fail(std::strerror(ELOOP));
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status))
        Fail("it is a directory");
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe such as /dev/null is written in place: renaming over it would replace it.
        file_ = std::fopen(target.c_str(), "wb");
        if (!file_)
            Fail(LastError());
        return;
    }
    if (fs::exists(status)) {
        // Appending nothing changes nothing, but fails as writing would for a file the user may not write.
        std::FILE* probe = std::fopen(target.c_str(), "ab");
        if (!probe)
            Fail(LastError());
        std::fclose(probe);
    }
    file_ = CreateUnnamed(target);
    unnamed_ = file_ != nullptr;
    if (!unnamed_) {
        // A signal between the file's creation and its keeping would leave it behind.
        const cleanup::HeldSignals held;
        file_ = CreateBeside(target, temporary_);
        if (!file_)
            Fail(LastError());
        Keep(temporary_);
    }
    if (fs::exists(status) &&
        fchmod(fileno(file_), static_cast<mode_t>(status.permissions() & fs::perms::mask)) != 0) {
        const std::string why = LastError();
        Close();
        Fail(why);
    }
}

void OutputFile::Keep(const fs::path& name)
{
    try {
        slot_ = cleanup::Keep(name.string());
    } catch (const std::length_error& tooLong) {
        Close();
        Fail(tooLong.what());
    }
}

OutputFile::~OutputFile()
{
    Close();
}

void OutputFile::Close()
{
    if (file_ && !IsStream())
        std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) {
        std::error_code ignored; // nothing more can be done about a file that will not go
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    if (slot_ >= 0)
        cleanup::Forget(slot_);
    slot_ = -1;
}

void OutputFile::Write(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        Fail(LastError());
}

void OutputFile::Commit()
{
    if (IsStream()) {
        if (std::fflush(file_) != 0)
            Fail(LastError());
        return;
    }
    if (unnamed_)
        Name();
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        Fail(LastError());
    if (temporary_.empty())
        return;
    std::error_code error;
    fs::rename(temporary_, FollowLinks(path_), error);
    if (error)
        Fail(error.message());
    temporary_.clear();
}

// The unnamed file gets a hidden name beside its target, which Commit renames over the target: a
// name it has for that moment only.
void OutputFile::Name()
{
    if (std::fflush(file_) != 0)
        Fail(LastError());
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(file_));
    const cleanup::HeldSignals held;
    const bool named = MakeBeside(FollowLinks(path_), temporary_, [&self](const fs::path& tried) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tried.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (!named) {
        temporary_.clear();
        Fail(LastError());
    }
    unnamed_ = false;
    Keep(temporary_);
}

bool OutputFile::IsStream() const noexcept
{
    return file_ == stdout || file_ == stderr;
}

void OutputFile::Fail(const std::string& what) const
{
    throw OutputError(option_ + ": cannot write " + (path_ == "-" ? "standard output" : "'" + path_ + "'") + ": " +
                      what);
}

void WriteStandardOutput(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw OutputError("cannot write standard output: " + LastError());
}

} // namespace files
