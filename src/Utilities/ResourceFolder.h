#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace tovrel {

// The application's resources (artwork, tables, sounds), read-only.
class ResourceFolder {
public:
    virtual ~ResourceFolder() = default;

    // The folder that holds the resources; it may be missing, and then so is every file.
    virtual std::filesystem::path root() const = 0;

    // A file or folder of the resources, e.g. "Anchors/CharmAnchors.json"; empty without a root,
    // so nothing is looked up relative to the working folder.
    std::filesystem::path file(std::string_view relative) const {
        const std::filesystem::path base = root();
        return base.empty() ? base : base / relative;
    }

    // The resources that process-wide tables (built-in charms, anchors, named pictures) read,
    // set once at start before any of them is first used, and returns the previous one. With
    // none set every file is missing. Safe from any thread.
    static std::shared_ptr<const ResourceFolder> setShared(std::shared_ptr<const ResourceFolder> folder);
    static std::shared_ptr<const ResourceFolder> shared();
};

} // namespace tovrel
