#pragma once

#include <filesystem>
#include <string>

namespace tovrel {

// The per-user base folders and the program's own folders inside them. Nothing is created.
class AppFolders {
public:
    virtual ~AppFolders() = default;

    // The bundle identifier that names the program's folders.
    virtual std::string identifier() const = 0;
    // Base folder of configuration ($XDG_CONFIG_HOME); the autostart folder lies in it.
    virtual std::filesystem::path configHome() const = 0;
    // Base folder of data ($XDG_DATA_HOME).
    virtual std::filesystem::path dataHome() const = 0;
    // Base folder of caches ($XDG_CACHE_HOME).
    virtual std::filesystem::path cacheHome() const = 0;

    // The program's configuration folder (user defaults).
    std::filesystem::path config() const { return configHome() / identifier(); }
    // The program's data folder (custom charms, installation and notification records).
    std::filesystem::path data() const { return dataHome() / identifier(); }
    // The program's cache folder (caches and temporary copies).
    std::filesystem::path cache() const { return cacheHome() / identifier(); }
};

} // namespace tovrel
