#pragma once

#include <filesystem>
#include <optional>

namespace tovrel {

// A folder only this user may enter (mode 0700), created with its parents when missing. Gives
// none when the path is a symlink, not a folder, or belongs to someone else.
std::optional<std::filesystem::path> ensurePrivateFolder(const std::filesystem::path& path);

} // namespace tovrel
