/*
 * Works out the config, data and cache folders once, at construction, from the environment and the
 * home folder. Nothing is created or checked on disk.
 */
#include "Platform/XdgAppFolders.h"

#include <pwd.h>
#include <unistd.h>

namespace tovrel {

namespace {

std::filesystem::path homeFolder(const EnvironmentLookup& environment) {
    if (auto home = environment("HOME"); home && !home->empty()) return *home;
    // The account record is static storage that a later lookup may overwrite; returning a path
    // copies the text.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) return account->pw_dir;
    return "/";
}

// The spec of the base directories says relative paths are invalid and must be ignored.
std::filesystem::path baseFolder(const EnvironmentLookup& environment, const char* variable,
                                 const std::filesystem::path& home, const char* fallback) {
    if (auto value = environment(variable)) {
        std::filesystem::path path(*value);
        // An empty value is not absolute either, so it also falls to the default. Normalizing
        // works on the text alone: /a/./b/../c becomes /a/c.
        if (path.is_absolute()) return path.lexically_normal();
    }
    return (home / fallback).lexically_normal();
}

} // namespace

XdgAppFolders::XdgAppFolders(std::string identifier, const EnvironmentLookup& environment)
    : identifier_(std::move(identifier)) {
    const auto home = homeFolder(environment);
    configHome_ = baseFolder(environment, "XDG_CONFIG_HOME", home, ".config");
    dataHome_ = baseFolder(environment, "XDG_DATA_HOME", home, ".local/share");
    cacheHome_ = baseFolder(environment, "XDG_CACHE_HOME", home, ".cache");
}

} // namespace tovrel
