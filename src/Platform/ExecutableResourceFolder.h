#pragma once

#include "Platform/Environment.h"
#include "Utilities/ResourceFolder.h"

namespace tovrel {

// The resources of this program: $TOVREL_RESOURCES when it is set and not empty, otherwise
// share/tovrel/resources beside the executable's bin folder, which is where both the build tree
// (build/bin, build/share/tovrel/resources) and an installation (prefix/bin,
// prefix/share/tovrel/resources) keep them.
class ExecutableResourceFolder final : public ResourceFolder {
public:
    ExecutableResourceFolder();
    ExecutableResourceFolder(const std::filesystem::path& executable, const EnvironmentLookup& environment);

    std::filesystem::path root() const override { return root_; }

    // The running executable (/proc/self/exe, links resolved).
    static std::filesystem::path currentExecutable();

private:
    std::filesystem::path root_;
};

} // namespace tovrel
