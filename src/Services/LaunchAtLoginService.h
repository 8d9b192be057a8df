#pragma once

#include "Platform/AutostartEntry.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// The login-item service as the rest of the program sees it.
class LaunchAtLoginManaging {
public:
    virtual ~LaunchAtLoginManaging() = default;
    // Whether the program is registered to open at login.
    virtual bool isEnabled() const = 0;
    // Registers or unregisters it; throws what went wrong, with a sentence for the user.
    virtual void setEnabled(bool enabled) = 0;
};

// Opens the program at login through its XDG autostart entry; only the shipping build may.
class LaunchAtLoginService final : public LaunchAtLoginManaging {
public:
    // `executable` is what the entry starts, with the login-item argument.
    LaunchAtLoginService(const std::optional<std::string>& bundleID, AutostartEntry entry,
                         std::filesystem::path executable);

    bool mayManage() const { return mayManage_; }

    // False, without looking, for a build that may not manage the entry.
    bool isEnabled() const override;
    // A build that may not manage the entry throws LoginItemPolicy::NotTheDistributedApp and
    // touches nothing; a failed write or removal is thrown as it came.
    void setEnabled(bool enabled) override;

    // This process's executable, as the entry should name it.
    static std::filesystem::path currentExecutable();

private:
    bool mayManage_;
    AutostartEntry entry_;
    std::filesystem::path executable_;
};

} // namespace tovrel
