/*
 * Makes or checks a folder for this user alone: mkdir() asks for 0700 from the start, and an
 * existing path must be the user's own directory.
 */
#include "Platform/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tovrel {

std::optional<std::filesystem::path> ensurePrivateFolder(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    // lstat() does not follow a symlink, so one fails the directory test.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return std::nullopt;
    return path;
}

} // namespace tovrel
