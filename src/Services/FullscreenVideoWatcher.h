#pragma once

#include "Models/ScreenWindow.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/Geometry.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovrel {

// Decides whether another program plays video full screen on the rope's display: its window is
// full screen there (or fills the display) and some other process holds an idle inhibitor.
// Main thread only.
class FullscreenVideoWatcher {
public:
    using WindowsReader = std::function<std::vector<ScreenWindow>()>;
    // Names of the other processes that keep the display awake; read only when the windows
    // look immersive.
    using HoldersReader = std::function<std::set<std::string>()>;
    // The display to watch, or nothing for all displays; read at every evaluation.
    using TargetReader = std::function<std::optional<Rect>()>;
    using ScreensReader = std::function<std::vector<Rect>()>;

    static constexpr int pollInterval = 2000; // milliseconds
    static constexpr double tolerance = 2;    // points

    // `workspaceChanges` (optional) fires when the active window or the workspace changes;
    // `ownPid` recognises this program's windows. Windows, screens and the target share one
    // coordinate system (root coordinates, logical pixels).
    FullscreenVideoWatcher(WindowsReader windows, HoldersReader holders, TargetReader target, ScreensReader screens,
                           ChangeSignal* workspaceChanges, std::int64_t ownPid);
    FullscreenVideoWatcher(const FullscreenVideoWatcher&) = delete;
    FullscreenVideoWatcher& operator=(const FullscreenVideoWatcher&) = delete;

    bool isActive() const { return isActive_; }
    // Notified after `isActive` changed.
    ChangeSignal& changed() { return changed_; }

    // Polls every two seconds and on workspace changes, and evaluates once now; starting
    // twice changes nothing.
    void start();
    // Ends the polling and sets `isActive` to false.
    void stop();
    void evaluate();
    bool isStarted() const { return started_; }
    // How many evaluations have run, for diagnostics.
    std::uint64_t evaluations() const { return evaluations_; }

    // The rules, pure. Only ordinary windows and dialogs of other processes count.
    static bool counts(const ScreenWindow& window, std::int64_t ownPid);
    static bool coversWholeScreen(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                                  std::int64_t ownPid, double tolerance);
    // Another program's window in the full-screen state.
    static bool isFullScreenSpace(const std::vector<ScreenWindow>& windows, std::int64_t ownPid);
    static bool isImmersive(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                            std::int64_t ownPid);
    // With a display, only the windows centred on it count, against it alone.
    static bool isImmersive(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                            std::int64_t ownPid, const std::optional<Rect>& onDisplay);
    // The sound output's quiet test: another program's window fills some screen.
    static bool silencesSound(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                              std::int64_t ownPid);

private:
    void setActive(bool active);

    WindowsReader readWindows_;
    HoldersReader readHolders_;
    TargetReader readTarget_;
    ScreensReader readScreens_;
    ChangeSignal* workspaceChanges_;
    std::int64_t ownPid_;
    bool isActive_ = false;
    bool started_ = false;
    std::uint64_t evaluations_ = 0;
    QTimer poll_;
    ChangeSignal::Subscription workspaceSubscription_;
    ChangeSignal changed_;
};

} // namespace tovrel
