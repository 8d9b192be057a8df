#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tovrel::UpdateArchive {

struct Limits {
    std::int64_t maxEntries = 20000;
    std::int64_t maxTotalBytes = std::int64_t(2) << 30;
};

struct Result {
    bool ok = false;
    std::string refusal; // why an archive was refused
};

// Unpacks a tar archive (optionally compressed) held in memory into `staging`, which must not
// exist yet and is made here. Every entry is checked first: no absolute path, no "..", no device,
// FIFO or socket, links only to places inside the tree, size and count capped. A refusal or a
// failure removes `staging` whole.
Result unpack(std::span<const std::uint8_t> archive, const std::filesystem::path& staging,
              const Limits& limits = {});

} // namespace tovrel::UpdateArchive
