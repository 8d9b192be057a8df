/*
 * Settles the resource root once, at construction; root() then returns that stored path. Nothing
 * here checks that the folder exists.
 */
#include "Platform/ExecutableResourceFolder.h"

#include <system_error>

namespace tovrel {

ExecutableResourceFolder::ExecutableResourceFolder()
    : ExecutableResourceFolder(currentExecutable(), processEnvironment()) {}

ExecutableResourceFolder::ExecutableResourceFolder(const std::filesystem::path& executable,
                                                   const EnvironmentLookup& environment) {
    if (auto overridden = environment("TOVREL_RESOURCES"); overridden && !overridden->empty()) {
        std::error_code error;
        auto path = std::filesystem::absolute(*overridden, error);
        // When no absolute form can be made, the override is used as given.
        root_ = (error ? std::filesystem::path(*overridden) : path).lexically_normal();
        return;
    }
    // For /opt/bin/app this gives /opt/share/tovrel/resources; the ".." is resolved on the text
    // alone, without following links.
    root_ = (executable.parent_path() / ".." / "share" / "tovrel" / "resources").lexically_normal();
}

std::filesystem::path ExecutableResourceFolder::currentExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

} // namespace tovrel
