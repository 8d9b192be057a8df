#pragma once

#include "Utilities/ISO8601.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace tovrel {

class AppFolders;

// An estimate of when the program was first installed on this computer: the earliest birth
// time of the folders the program keeps.
namespace InstallEvidence {

// The earliest birth time among `paths`; one that is missing, unreadable or has no birth time
// (a file system that keeps none) is skipped.
std::optional<SystemTime> earliest(const std::vector<std::filesystem::path>& paths);

// The program's configuration, data and cache folders.
std::vector<std::filesystem::path> programFolders(const AppFolders& folders);

} // namespace InstallEvidence

} // namespace tovrel
