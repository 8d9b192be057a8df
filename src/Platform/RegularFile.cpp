#include "Platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tovrel {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path, Links links, int* error) {
    // O_NONBLOCK: a plain open of a FIFO waits for a writer before fstat could refuse it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (error) *error = (errno == ELOOP) ? EINVAL : errno;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) *error = EINVAL;
        return std::nullopt;
    }
    // Regular files never block; reads may wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (error) *error = 0;
    return RegularFile(fd, static_cast<std::uint64_t>(info.st_size));
}

bool RegularFile::isRegular(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> RegularFile::readPrefix(std::size_t count) {
    // Grown as bytes arrive: a generous limit costs nothing for a small file.
    constexpr std::size_t kChunk = 64 * 1024;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ + 1)));
    char chunk[kChunk];
    while (bytes.size() < count) {
        const std::size_t want = std::min(kChunk, count - bytes.size());
        const ssize_t got = ::pread(fd_, chunk, want, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::optional<std::string> RegularFile::readAll(std::size_t limit) {
    // One byte past the limit tells a file that grew beyond it, whatever fstat said.
    std::optional<std::string> bytes = readPrefix(limit + 1);
    if (!bytes || bytes->size() > limit) return std::nullopt;
    return bytes;
}

} // namespace tovrel
