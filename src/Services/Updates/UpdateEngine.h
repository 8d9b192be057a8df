#pragma once

#include "Services/Updates/UpdateErrorCode.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tovrel {

// An update the engine found.
struct UpdateItem {
    std::string displayVersion;
    std::optional<std::string> description; // release notes, HTML or Markdown
};

enum class UpdateChoice { install, dismiss };

// What the engine tells its owner, always on the main thread, in the order an update arrives:
// found (twice: the finding, then the offer to download), download start and finish, ready to
// install, install-on-quit, end of the cycle. Errors end a cycle in place of the rest.
class UpdateEngineClient {
public:
    virtual ~UpdateEngineClient() = default;
    // Whether the engine may look for updates on its own schedule.
    virtual bool permitsAutomaticChecks() = 0;
    virtual void validUpdateFound(const UpdateItem& item) = 0;
    // Reply install to download it now.
    virtual void updateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
    virtual void downloadWillStart(const UpdateItem& item) = 0;
    virtual void downloadDidFinish(const UpdateItem& item) = 0;
    // Reply install to install and relaunch now; dismiss keeps it for quit.
    virtual void readyToInstall(std::function<void(UpdateChoice)> reply) = 0;
    // The update waits for quit; `installNow` installs and relaunches at once. True: the owner
    // takes charge of when.
    virtual bool willInstallOnQuit(const UpdateItem& item, std::function<void()> installNow) = 0;
    virtual void cycleFinished(const std::optional<UpdateError>& error) = 0;
    virtual void updaterError(const UpdateError& error, std::function<void()> acknowledge) = 0;
    virtual void downloadFailed(const UpdateItem& item, const UpdateError& error) = 0;
    virtual void aborted(const UpdateError& error) = 0;
};

// The engine that finds, fetches, verifies and installs updates; never shows a window.
class UpdateEngine {
public:
    virtual ~UpdateEngine() = default;
    // Starts the engine with its client; an error text when it could not start.
    virtual std::optional<std::string> start(UpdateEngineClient& client) = 0;
    virtual void checkForUpdates() = 0;
    virtual bool isUpdateInProgress() const = 0;
    virtual std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const = 0;
    // Known at once to find nothing, so its first check counts as answered from the start.
    virtual bool neverFindsUpdates() const { return false; }
};

// The engine of a tree that cannot update itself (a package, a read-only tree, the build tree, no
// feed or key): it never finds an update.
class NoUpdateEngine final : public UpdateEngine {
public:
    std::optional<std::string> start(UpdateEngineClient&) override { return std::nullopt; }
    void checkForUpdates() override {}
    bool isUpdateInProgress() const override { return false; }
    bool neverFindsUpdates() const override { return true; }
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override {
        return std::nullopt;
    }
};

} // namespace tovrel
