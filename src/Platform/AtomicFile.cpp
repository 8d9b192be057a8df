#include "Platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tovrel {

namespace {

WriteResult failed(const std::filesystem::path& path, int error) {
    return WriteResult::failure("Could not write " + path.string() + ": " + std::strerror(error));
}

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
    temporary += "/.";
    temporary += path.filename().string();
    temporary += ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failed(path, errno);

    int error = 0;
    if (!writeAll(fd, contents)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failed(path, error);
    }
    return WriteResult::success();
}

void syncToDisk(const std::filesystem::path& path) {
    syncOne(path, O_RDONLY);
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    syncOne(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace tovrel
