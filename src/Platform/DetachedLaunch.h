#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tovrel {

// Starts `executable` with `arguments` in a session of its own, with default signal handling
// and no signal blocked, and does not wait for it: it outlives this process. False (and why)
// when it could not be started.
bool launchDetached(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                    std::string& error);

} // namespace tovrel
