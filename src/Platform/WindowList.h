#pragma once

#include "Models/ScreenWindow.h"

#include <vector>

namespace tovrel {

// The on-screen windows: mapped, not hidden (minimised), on the current workspace or on all of
// them, bottom to top in the manager's stacking order. Main thread only.
class WindowList {
public:
    virtual ~WindowList() = default;
    // Empty when the window manager keeps no list or the display cannot be read.
    virtual std::vector<ScreenWindow> windows() = 0;
};

// A list that never changes: for tests and for desktops without a window list.
class FixedWindowList final : public WindowList {
public:
    explicit FixedWindowList(std::vector<ScreenWindow> windows = {}) : windows_(std::move(windows)) {}
    std::vector<ScreenWindow> windows() override { return windows_; }
    void set(std::vector<ScreenWindow> windows) { windows_ = std::move(windows); }

private:
    std::vector<ScreenWindow> windows_;
};

} // namespace tovrel
