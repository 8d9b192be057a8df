/*
 * Guards the autostart entry with a permission worked out once from the bundle ID, and finds the
 * path the entry should start. Reading and changing the entry both check that permission first.
 */
#include "Services/LaunchAtLoginService.h"

#include "Models/LaunchAtLoginPolicy.h"
#include "Platform/UpdateInstallTree.h"
#include "Utilities/Logger.h"

namespace tovrel {

LaunchAtLoginService::LaunchAtLoginService(const std::optional<std::string>& bundleID, AutostartEntry entry,
                                           std::filesystem::path executable)
    : mayManage_(LoginItemPolicy::mayManage(bundleID)), entry_(std::move(entry)), executable_(std::move(executable)) {}

bool LaunchAtLoginService::isEnabled() const { return mayManage_ && entry_.isEnabled(executable_); }

void LaunchAtLoginService::setEnabled(bool enabled) {
    if (!mayManage_) throw LoginItemPolicy::NotTheDistributedApp();
    if (enabled) {
        entry_.write(executable_);
    } else {
        entry_.remove();
    }
    // Reached only when the write or removal did not throw, so the log records completed changes.
    Logger::settings().diagnostic([&] {
        return std::string(enabled ? "Registered the login item at " : "Removed the login item at ") +
               entry_.file().string();
    });
}

std::filesystem::path LaunchAtLoginService::currentExecutable() {
    std::error_code error;
    // The link gives the running file's path; if it cannot be read, the caller gets an empty path.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // In an updatable tree the running file is one version's; the launcher outlives updates.
    if (auto tree = UpdateInstallTree::locate(path)) {
        // The error-code form does not throw; a launcher that is missing or cannot be checked
        // leaves the running file's own path as the answer.
        if (std::filesystem::exists(tree->launcher(), error)) return tree->launcher();
    }
    return path;
}

} // namespace tovrel
