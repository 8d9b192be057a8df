/*
 * Turns snapshots of windows, screens and inhibitor holders into one active flag. The timer, the
 * workspace signal and start() all lead to evaluate(), which reads the sources afresh, applies the
 * static rules and hands the result to setActive(). The rules keep no state, so they can be called
 * without a watcher.
 */
#include "Services/FullscreenVideoWatcher.h"

#include <cmath>

namespace tovrel {

FullscreenVideoWatcher::FullscreenVideoWatcher(WindowsReader windows, HoldersReader holders, TargetReader target,
                                               ScreensReader screens, ChangeSignal* workspaceChanges,
                                               std::int64_t ownPid)
    : readWindows_(std::move(windows)), readHolders_(std::move(holders)), readTarget_(std::move(target)),
      readScreens_(std::move(screens)), workspaceChanges_(workspaceChanges), ownPid_(ownPid) {
    poll_.setInterval(pollInterval);
    // The timer is a member, so this connection ends with the watcher and cannot call it
    // afterwards.
    QObject::connect(&poll_, &QTimer::timeout, [this] { evaluate(); });
}

void FullscreenVideoWatcher::start() {
    if (started_) return;
    started_ = true;
    if (workspaceChanges_) workspaceSubscription_ = workspaceChanges_->subscribe([this] { evaluate(); });
    poll_.start();
    evaluate();
}

// Dropping the subscription and the timer comes before the flag is cleared, and listeners are
// notified if the watcher was active.
void FullscreenVideoWatcher::stop() {
    started_ = false;
    workspaceSubscription_.reset();
    poll_.stop();
    setActive(false);
}

void FullscreenVideoWatcher::evaluate() {
    ++evaluations_;
    // A reader that was not supplied counts as an empty answer: no windows, no screens, or no
    // particular display.
    const std::vector<ScreenWindow> windows = readWindows_ ? readWindows_() : std::vector<ScreenWindow>{};
    const std::vector<Rect> screens = readScreens_ ? readScreens_() : std::vector<Rect>{};
    const std::optional<Rect> target = readTarget_ ? readTarget_() : std::nullopt;
    bool active = isImmersive(windows, screens, ownPid_, target);
    if (active) active = readHolders_ && !readHolders_().empty();
    setActive(active);
}

void FullscreenVideoWatcher::setActive(bool active) {
    if (active == isActive_) return;
    // The flag is set before notifying, so listeners that read isActive() see the new value.
    isActive_ = active;
    changed_.notify();
}

bool FullscreenVideoWatcher::counts(const ScreenWindow& window, std::int64_t ownPid) {
    // A pid of 0 is not taken for this program's own, even if ownPid is 0 as well.
    if (window.pid != 0 && window.pid == ownPid) return false;
    return window.type == ScreenWindowType::normal || window.type == ScreenWindowType::dialog;
}

bool FullscreenVideoWatcher::coversWholeScreen(const std::vector<ScreenWindow>& windows,
                                               const std::vector<Rect>& screens, std::int64_t ownPid,
                                               double tolerance) {
    for (const ScreenWindow& window : windows) {
        if (!counts(window, ownPid)) continue;
        for (const Rect& screen : screens) {
            // Sizes alone are compared, not positions. With a tolerance of 2, a 1918 x 1081 window
            // fills a 1920 x 1080 screen, while one 1917 wide does not.
            if (std::abs(window.frame.width - screen.width) <= tolerance &&
                std::abs(window.frame.height - screen.height) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

bool FullscreenVideoWatcher::isFullScreenSpace(const std::vector<ScreenWindow>& windows, std::int64_t ownPid) {
    for (const ScreenWindow& window : windows) {
        if (counts(window, ownPid) && window.isFullscreen) return true;
    }
    return false;
}

bool FullscreenVideoWatcher::isImmersive(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                                         std::int64_t ownPid) {
    return isFullScreenSpace(windows, ownPid) || coversWholeScreen(windows, screens, ownPid, tolerance);
}

bool FullscreenVideoWatcher::isImmersive(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                                         std::int64_t ownPid, const std::optional<Rect>& onDisplay) {
    // Without a display every window is tested against every screen; with one, the screens
    // argument is not used.
    if (!onDisplay) return isImmersive(windows, screens, ownPid);
    std::vector<ScreenWindow> kept;
    for (const ScreenWindow& window : windows) {
        // The centre assigns a window to a display, so one that overlaps the edge slightly still
        // belongs to the display holding its middle.
        if (onDisplay->contains(window.frame.center())) kept.push_back(window);
    }
    if (kept.empty()) return false;
    return isImmersive(kept, {*onDisplay}, ownPid);
}

bool FullscreenVideoWatcher::silencesSound(const std::vector<ScreenWindow>& windows, const std::vector<Rect>& screens,
                                           std::int64_t ownPid) {
    // The full-screen state is left out here: a window flagged full screen whose size matches no
    // screen does not silence the sound.
    return coversWholeScreen(windows, screens, ownPid, tolerance);
}

} // namespace tovrel
