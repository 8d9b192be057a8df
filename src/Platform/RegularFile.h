#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// A regular file opened for reading, for files named from outside (pictures, manifests): opening
// never blocks on a FIFO or a device, and anything but a regular file is refused.
class RegularFile {
public:
    enum class Links { follow, refuse };

    // The file, or none with `errno`-style reason in `error` (ENOENT when nothing is there,
    // EINVAL when something is there that is not a regular file).
    static std::optional<RegularFile> open(const std::filesystem::path& path, Links links, int* error = nullptr);

    // Whether the path itself (not a link's target) is a regular file.
    static bool isRegular(const std::filesystem::path& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const { return fd_; }
    // Size when opened, bytes.
    std::uint64_t size() const { return size_; }

    // The whole file when it holds at most `limit` bytes; reads at most `limit` + 1 bytes.
    std::optional<std::string> readAll(std::size_t limit);
    // Up to `count` bytes from the start (fewer at the end of the file); none on a read error.
    std::optional<std::string> readPrefix(std::size_t count);

private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace tovrel
