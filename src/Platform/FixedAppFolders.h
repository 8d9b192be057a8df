/*
 * Answers every folder query by joining a fixed name to the root given at construction, so a root
 * of /tmp/t gives /tmp/t/config. It only builds paths and creates no folder.
 */
#pragma once

#include "Platform/AppFolders.h"

namespace tovrel {

// Base folders "config", "data" and "cache" inside one folder, for tests.
class FixedAppFolders final : public AppFolders {
public:
    FixedAppFolders(std::filesystem::path root, std::string identifier)
        : root_(std::move(root)), identifier_(std::move(identifier)) {}

    std::string identifier() const override { return identifier_; }
    std::filesystem::path configHome() const override { return root_ / "config"; }
    std::filesystem::path dataHome() const override { return root_ / "data"; }
    std::filesystem::path cacheHome() const override { return root_ / "cache"; }

private:
    std::filesystem::path root_;
    std::string identifier_;
};

} // namespace tovrel
