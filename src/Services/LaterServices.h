#pragma once

// What the shell uses of services that later work provides (the welcome panel, the follow
// prompt, the registry, notifications, updates and release notes), each as the small interface
// the shell calls, with a form that does nothing until the service itself is built.

#include "Services/Analytics/UserAnalyticsService.h"

#include "Utilities/ChangeSignal.h"

#include <functional>
#include <optional>
#include <string>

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

// The registry synchroniser: started once by start-up, after the launch was counted.
class RegistrySyncing {
public:
    virtual ~RegistrySyncing() = default;
    virtual void start() = 0;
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
    virtual ~UpdateLaunching() = default;
    // This start follows an update relaunch (the marker is consumed either way).
    virtual bool consumeRelaunch() = 0;
    // The silent marker, consumed in every case.
    virtual bool consumeSilentRelaunch() = 0;
    // Logs the installed-update event when one is due; whether it did.
    virtual bool reportInstalledUpdate() = 0;
    // The What's New window opened instead of anything else.
    virtual bool showWhatIsNewIfDue() = 0;
};

class NoUpdates final : public UpdateLaunching {
public:
    bool consumeRelaunch() override { return false; }
    bool consumeSilentRelaunch() override { return false; }
    bool reportInstalledUpdate() override { return false; }
    bool showWhatIsNewIfDue() override { return false; }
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

} // namespace tovrel
