#pragma once

#include <filesystem>
#include <string_view>

namespace tovrel {

// The application's resources (artwork, tables, sounds), read-only.
class ResourceFolder {
public:
    virtual ~ResourceFolder() = default;

    // The folder that holds the resources; it may be missing, and then so is every file.
    virtual std::filesystem::path root() const = 0;

    // A file or folder of the resources, e.g. "Anchors/CharmAnchors.json".
    std::filesystem::path file(std::string_view relative) const { return root() / relative; }
};

} // namespace tovrel
