/*
 * Replaces, moves and cleans up files without exposing half-written contents.
 * replaceFileAtomically writes a hidden temporary file beside the target and renames it into
 * place; syncToDisk is a separate, later step. moveAside builds on renameNoReplace and reads errno
 * to tell a taken name from a real failure. removeStaleTemporaries recognises leftovers by the
 * name pattern of the writer, so the two must change together.
 */
#include "Platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tovrel {

namespace {

WriteResult failed(const std::filesystem::path& path, int error) {
    return WriteResult::failure("Could not write " + path.string() + ": " + std::strerror(error));
}

// write may take only part of the data, so the loop goes on with the remainder, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason for the caller.
bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The six characters mkostemp puts in place of "XXXXXX".
bool isTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 6) return false;
    for (const char c : suffix) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

// "." + a non-empty name + "." + six characters: what replaceFileAtomically names its new file.
bool isTemporaryName(std::string_view name) {
    // The shortest match has 9 characters, such as ".a.Xy12Zz": a dot, a name of one character and
    // the 7 of the suffix.
    constexpr std::size_t kSuffix = 1 + 6;
    if (name.size() < 1 + 1 + kSuffix || name.front() != '.') return false;
    const std::string_view tail = name.substr(name.size() - kSuffix);
    return tail.front() == '.' && isTemporarySuffix(tail.substr(1));
}

// Best effort: a path that cannot be opened is skipped, and no error is reported.
void syncOne(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WriteResult replaceFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) return failed(path, folderError.value());

    // Appended piece by piece: "." + name + suffix trips a false -Wrestrict of g++ 12 at -O3.
    std::string temporary = folder.string();
    // The temporary file shares the target's folder because rename cannot cross file systems.
    temporary += "/.";
    temporary += path.filename().string();
    temporary += ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failed(path, errno);

    int error = 0;
    if (!writeAll(fd, contents)) error = errno;
    // close can report a delayed write error, so the rename waits for its result. The first error
    // is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failed(path, error);
    }
    return WriteResult::success();
}

void syncToDisk(const std::filesystem::path& path) {
    // The file's data is flushed first, then the folder, which holds the name that a rename
    // changed.
    syncOne(path, O_RDONLY);
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    syncOne(folder, O_RDONLY | O_DIRECTORY);
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the flag is not supported here; any other, EEXIST included, is
    // final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link fails on an existing name, too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               const std::function<std::string(int attempt)>& nameFor,
                                               int attempts) {
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const std::filesystem::path target = path.parent_path() / nameFor(attempt);
        if (renameNoReplace(path, target)) return target;
        // Only a taken name is worth another attempt; a missing source, for one, would fail the
        // same way under the next name.
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    // A folder that cannot be listed, such as a missing one, counts as nothing removed.
    if (error) return 0;
    int removed = 0;
    for (const auto& item : listing) {
        const std::string name = item.path().filename().string();
        if (!isTemporaryName(name)) continue;
        // Never through a link, never a folder: only what the writer itself made.
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(item.path().c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace tovrel
