#pragma once

#include "Utilities/ResourceFolder.h"

namespace tovrel {

// Resources in a given folder, for tests.
class FixedResourceFolder final : public ResourceFolder {
public:
    explicit FixedResourceFolder(std::filesystem::path root) : root_(std::move(root)) {}
    std::filesystem::path root() const override { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace tovrel
