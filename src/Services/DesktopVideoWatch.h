#pragma once

#include "Platform/IdleInhibitors.h"
#include "Platform/X11WindowList.h"
#include "Platform/X11WorkspaceEvents.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SettingsStore.h"

namespace tovrel {

// The full-screen video watcher over this desktop: the EWMH window list, the idle inhibitors,
// the active window and workspace changes, and the display the settings choose for the rope.
// Main thread only; built once by the composition root.
class DesktopVideoWatch {
public:
    explicit DesktopVideoWatch(const SettingsStore& settingsStore);
    DesktopVideoWatch(const DesktopVideoWatch&) = delete;
    DesktopVideoWatch& operator=(const DesktopVideoWatch&) = delete;

    FullscreenVideoWatcher& watcher() { return watcher_; }

    // Every screen's frame in logical pixels, root coordinates.
    static std::vector<Rect> screenFrames();

private:
    const SettingsStore& settingsStore_;
    X11WindowList windows_;
    IdleInhibitors inhibitors_;
    X11WorkspaceEvents workspace_;
    FullscreenVideoWatcher watcher_;
};

} // namespace tovrel
