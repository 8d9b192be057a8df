#pragma once

#include "Platform/WriteResult.h"

#include <filesystem>
#include <string_view>

namespace tovrel {

// Writes `contents` to a new file in the folder of `path` and renames it over `path`, so that a
// crash at any moment leaves the old file or the new one, never a torn one. Creates the folder
// when it is missing. The new file has mode 0600. Does not wait for the disk (see syncToDisk).
WriteResult replaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Flushes `path` and its folder entry to the disk. Blocks; meant for a background thread.
void syncToDisk(const std::filesystem::path& path);

} // namespace tovrel
