/*
 * Finds the versioned install a running executable belongs to and changes which version its
 * `current` link names. An update takes a path from stagingFolder, fills that folder elsewhere,
 * moves it in with adopt and only then calls swapCurrent, which refuses a version without a
 * folder. tidy comes last, since it deletes staging folders along with old versions. The object
 * holds just the root path, so each answer is read from disk anew.
 */
#include "Platform/UpdateInstallTree.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tovrel {

namespace fs = std::filesystem;

namespace {
constexpr const char* stagingPrefix = ".staging-";

// Limits the name to one path component: a slash is refused, so joining it to versions() cannot
// lead to another folder.
bool isPlainVersionName(const std::string& version) {
    if (version.empty() || version == "." || version == "..") return false;
    for (char c : version)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '+')) return false;
    return true;
}
} // namespace

std::optional<UpdateInstallTree> UpdateInstallTree::locate(const fs::path& executable) {
    std::error_code error;
    // Resolves the `current` link too: /home/u/lib/tovrel/current/bin/tovrel becomes
    // /home/u/lib/tovrel/versions/1.2/bin/tovrel, which gives the root /home/u/lib/tovrel.
    const fs::path exe = fs::canonical(executable, error);
    if (error) return std::nullopt;
    // exe = <root>/versions/<version>/bin/<name>
    const fs::path versionFolder = exe.parent_path().parent_path();
    const fs::path root = versionFolder.parent_path().parent_path();
    if (exe.parent_path().filename() != "bin" || versionFolder.parent_path().filename() != "versions") return std::nullopt;
    if (root.string().starts_with("/usr/")) return std::nullopt;
    UpdateInstallTree tree(root);
    if (!fs::is_symlink(tree.current(), error)) return std::nullopt;
    // Both folders must be writable: adopt renames inside versions(), swapCurrent makes and
    // renames its link in the root.
    if (::access(root.c_str(), W_OK) != 0 || ::access(tree.versions().c_str(), W_OK) != 0) return std::nullopt;
    return tree;
}

std::optional<std::string> UpdateInstallTree::currentVersion() const {
    std::error_code error;
    const fs::path target = fs::read_symlink(current(), error);
    if (error) return std::nullopt;
    auto it = target.begin();
    if (it == target.end() || *it != "versions") return std::nullopt;
    if (++it == target.end()) return std::nullopt;
    const std::string version = it->string();
    // Exactly two components pass: "versions/1.2" gives 1.2, while an absolute target or
    // "versions/1.2/bin" gives none.
    if (++it != target.end()) return std::nullopt;
    return version;
}

fs::path UpdateInstallTree::stagingFolder() const {
    static std::atomic<int> counter{0};
    // The process id separates running processes and the counter separates calls within one:
    // process 812 gets .staging-812-1, then .staging-812-2.
    return versions() / (std::string(stagingPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

bool UpdateInstallTree::adopt(const fs::path& staging, const std::string& version, std::string& error) const {
    if (!isPlainVersionName(version)) return error = "not a version name: " + version, false;
    const fs::path destination = versionFolder(version);
    std::error_code code;
    // Checked first because a rename may replace an empty folder without an error.
    if (fs::exists(destination, code)) return error = "the version folder exists already", false;
    fs::rename(staging, destination, code);
    if (code) return error = "cannot move the new version in: " + code.message(), false;
    return true;
}

bool UpdateInstallTree::swapCurrent(const std::string& version, std::string& error) const {
    if (!isPlainVersionName(version)) return error = "not a version name: " + version, false;
    if (!fs::is_directory(versionFolder(version))) return error = "no such version folder", false;
    const fs::path link = root_ / (".current-" + std::to_string(::getpid()));
    std::error_code code;
    // A leftover link of the same name would make create_symlink fail.
    fs::remove(link, code);
    fs::create_symlink(fs::path("versions") / version, link, code);
    if (code) return error = "cannot make the new link: " + code.message(), false;
    // rename(2) replaces the old link in one step: a launch sees the old version or the new one.
    if (std::rename(link.c_str(), current().c_str()) != 0) {
        // errno is read before the cleanup below can change it.
        error = std::string("cannot swap the link: ") + std::strerror(errno);
        fs::remove(link, code);
        return false;
    }
    return true;
}

void UpdateInstallTree::tidy(const std::string& keep, const std::optional<std::string>& previous) const {
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(versions(), code)) {
        const std::string name = entry.path().filename().string();
        // Without `previous`, value_or makes both comparisons the same, so only `keep` stays.
        // Staging folders of every process match, so none may still be in use.
        if (name.starts_with(stagingPrefix) || (name != keep && name != previous.value_or(keep))) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
    for (const auto& entry : fs::directory_iterator(root_, code)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".current-")) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

} // namespace tovrel
