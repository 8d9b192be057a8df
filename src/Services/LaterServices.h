#pragma once

// What the shell uses of services that later work provides (the welcome panel, the follow
// prompt, the registry, notifications, updates and release notes), each as the small interface
// the shell calls, with a form that does nothing until the service itself is built.

#include "Services/Analytics/UserAnalyticsService.h"
#include "Utilities/ChangeSignal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// The welcome panel's window as the shell sees it.
class WelcomeWindowing {
public:
    virtual ~WelcomeWindowing() = default;
    virtual bool isShowing() const = 0;
    // Presented, and the settings' display name is still empty.
    virtual bool isAwaitingName() const = 0;
    virtual void bringForward() = 0;
    virtual void showAgain() = 0;
    // Presents the panel when it is due (start-up).
    virtual void offerIfDue() = 0;
    // Notified when isShowing() changes.
    virtual ChangeSignal& showingChanged() = 0;
    // Run once at the panel's next close, then forgotten.
    virtual void setOnClosed(std::function<void()> onClosed) = 0;

    // Notified when the panel closes (cards held back by it may then show).
    ChangeSignal& closed() { return closed_; }

protected:
    ChangeSignal closed_;
};

// The follow prompt: offered at start-up when it is due.
class PromptOffering {
public:
    virtual ~PromptOffering() = default;
    virtual void offerIfDue() = 0;
};

class NoFollowPrompt final : public PromptOffering {
public:
    void offerIfDue() override {}
};

class NoWelcome final : public WelcomeWindowing {
public:
    bool isShowing() const override { return false; }
    bool isAwaitingName() const override { return false; }
    void bringForward() override {}
    void showAgain() override {}
    void offerIfDue() override {}
    ChangeSignal& showingChanged() override { return showingChanged_; }
    void setOnClosed(std::function<void()>) override {}

private:
    ChangeSignal showingChanged_;
};

class RegistrySync;

// The registry synchroniser: started once by start-up, after the launch was counted.
class RegistrySyncing {
public:
    virtual ~RegistrySyncing() = default;
    virtual void start() = 0;
    // What the installation panel reads; none while there is no registry sync.
    virtual RegistrySync* synchroniser() { return nullptr; }
};

class NoRegistrySync final : public RegistrySyncing {
public:
    void start() override {}
};

// The notification assembly: started once by start-up before the overlay, stopped first at the end.
class NotificationsRunning {
public:
    virtual ~NotificationsRunning() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class NoNotifications final : public NotificationsRunning {
public:
    void start() override {}
    void stop() override {}
};

// Self-update as the shell sees it: the relaunch markers, the update report and the windows
// due after an update.
class UpdateLaunching {
public:
    // Whether the What's New window is due at this launch.
    enum class ReleaseNotesTiming { notDue, shown, afterWelcome };

    virtual ~UpdateLaunching() = default;
    // This start follows an update relaunch (the marker is consumed either way).
    virtual bool consumeRelaunch() = 0;
    // The silent marker, consumed in every case.
    virtual bool consumeSilentRelaunch() = 0;
    // Logs the installed-update event when one is due; whether it did.
    virtual bool reportInstalledUpdate() = 0;
    // Shows the What's New window when it is due now (noting the version), or says it waits for
    // the welcome; a launch it is not due at notes the version.
    virtual ReleaseNotesTiming releaseNotesNow(bool afterUpdate) = 0;
    // Records the running version as seen.
    virtual void noteVersion() = 0;
    // Shows What's New once the welcome closes, if a name was given by then.
    virtual void showReleaseNotesAfterWelcome(WelcomeWindowing& welcome) = 0;
};

class NoUpdates final : public UpdateLaunching {
public:
    bool consumeRelaunch() override { return false; }
    bool consumeSilentRelaunch() override { return false; }
    bool reportInstalledUpdate() override { return false; }
    ReleaseNotesTiming releaseNotesNow(bool) override { return ReleaseNotesTiming::notDue; }
    void noteVersion() override {}
    void showReleaseNotesAfterWelcome(WelcomeWindowing&) override {}
};

// The update state the menu shows; absent while no update manager exists.
class UpdateStatusSource {
public:
    enum class Status { none, available, ready };
    virtual ~UpdateStatusSource() = default;
    virtual Status status() const = 0;
    virtual std::string version() const = 0;
    virtual void restartToUpdate() = 0;
};

// What the update card follows of the update manager (its sources); tests drive a form of their own.
class UpdateSource {
public:
    struct Snapshot {
        UpdateStatusSource::Status status = UpdateStatusSource::Status::none;
        std::string version; // of an available or ready update
        std::vector<std::string> highlights;
        std::int64_t failures = 0; // failed update attempts so far
        bool operator==(const Snapshot&) const = default;
    };
    virtual ~UpdateSource() = default;
    virtual Snapshot snapshot() const = 0;
    // Notified after each change of the snapshot or of hasAnsweredCheck().
    virtual ChangeSignal& changed() = 0;
    // The first check of this run has answered (an error is no answer).
    virtual bool hasAnsweredCheck() const = 0;
    virtual void updateInBackground() = 0;
};

} // namespace tovrel
