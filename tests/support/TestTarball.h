#pragma once

#include <archive_entry.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel::test {

// One raw tar entry, its name written as given (so tests can make hostile archives).
struct Entry {
    Entry(std::string p, unsigned t = AE_IFREG, std::string c = {}, std::string to = {}, bool hard = false)
        : path(std::move(p)), type(t), content(std::move(c)), target(std::move(to)), hardlink(hard) {}
    std::string path;
    unsigned type = AE_IFREG;
    std::string content; // regular files
    std::string target;  // symlinks and hard links
    bool hardlink = false;
};

// A gzip tar archive of exactly these entries (regular files 04755, so set-id bits can be checked).
std::vector<std::uint8_t> tarball(const std::vector<Entry>& entries);

} // namespace tovrel::test
