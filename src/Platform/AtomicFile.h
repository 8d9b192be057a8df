#pragma once

#include "Platform/WriteResult.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// Writes `contents` to a new file in the folder of `path` and renames it over `path`, so that a
// crash at any moment leaves the old file or the new one, never a torn one. Creates the folder
// when it is missing. The new file has mode 0600. Does not wait for the disk (see syncToDisk).
WriteResult replaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Flushes `path` and its folder entry to the disk. Blocks; meant for a background thread.
void syncToDisk(const std::filesystem::path& path);

// Renames without ever replacing what is at `to`: false with errno EEXIST when something is.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves `path` (whatever it is: a file, a folder, a link) into its own folder under the first of
// the names `nameFor(1)`, `nameFor(2)`, ... that nothing holds, trying at most `attempts` names.
// The path it now has, or none when it stays where it was.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               const std::function<std::string(int attempt)>& nameFor,
                                               int attempts = 1000);

// Removes the temporary files that replaceFileAtomically leaves when the process dies in a write
// (regular files named "." + a file name + "." + six characters). Only for folders no other
// program writes in, and only while this program writes nothing there. Returns how many went.
int removeStaleTemporaries(const std::filesystem::path& folder);

} // namespace tovrel
