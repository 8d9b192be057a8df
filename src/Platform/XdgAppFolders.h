#pragma once

#include "Platform/AppFolders.h"
#include "Platform/Environment.h"

namespace tovrel {

// The XDG base directories: each variable when it holds an absolute path, otherwise its
// default under the home folder ($HOME, or the account's home when HOME is unset).
class XdgAppFolders final : public AppFolders {
public:
    explicit XdgAppFolders(std::string identifier,
                           const EnvironmentLookup& environment = processEnvironment());

    std::string identifier() const override { return identifier_; }
    std::filesystem::path configHome() const override { return configHome_; }
    std::filesystem::path dataHome() const override { return dataHome_; }
    std::filesystem::path cacheHome() const override { return cacheHome_; }

private:
    std::string identifier_;
    std::filesystem::path configHome_;
    std::filesystem::path dataHome_;
    std::filesystem::path cacheHome_;
};

} // namespace tovrel
