#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// An updatable installation under a user prefix:
//   <prefix>/lib/tovrel/versions/<version>/{bin/tovrel, share/tovrel/resources}
//   <prefix>/lib/tovrel/current -> versions/<version>
//   <prefix>/bin/tovrel -> ../lib/tovrel/current/bin/tovrel (the launcher autostart names)
class UpdateInstallTree {
public:
    explicit UpdateInstallTree(std::filesystem::path root) : root_(std::move(root)) {}

    // The tree the executable runs from, when it is one and the user may write it; none for a
    // package under /usr, a read-only tree or the build tree.
    static std::optional<UpdateInstallTree> locate(const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path versions() const { return root_ / "versions"; }
    std::filesystem::path current() const { return root_ / "current"; }
    // <prefix>/bin/tovrel, which always starts the current version.
    std::filesystem::path launcher() const { return root_.parent_path().parent_path() / "bin" / "tovrel"; }
    std::filesystem::path versionFolder(const std::string& version) const { return versions() / version; }
    // The version `current` names; none when it is not a link into versions/.
    std::optional<std::string> currentVersion() const;
    // A fresh staging folder's path beside the version folders (not made).
    std::filesystem::path stagingFolder() const;

    // Moves a whole unpacked staging folder in as `version` (refused when that folder exists).
    bool adopt(const std::filesystem::path& staging, const std::string& version, std::string& error) const;
    // Points `current` at `version` with one rename of a new link over it.
    bool swapCurrent(const std::string& version, std::string& error) const;
    // Removes staging leftovers, and version folders other than `keep` and `previous`.
    void tidy(const std::string& keep, const std::optional<std::string>& previous) const;

private:
    std::filesystem::path root_;
};

} // namespace tovrel
