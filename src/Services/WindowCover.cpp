/*
 * Decides whether something in front of the panel hides one point of it. isCovered() takes the
 * bottom-to-top stacking list, inFrontOf() cuts it down to the windows above the panel and gives
 * each a level, and hides() tests them against the point. The screen size serves only to tell wide
 * or tall low-level windows from ordinary ones.
 */
#include "Services/WindowCover.h"

#include <algorithm>
#include <unistd.h>

namespace tovrel::WindowCover {

int level(const ScreenWindow& window) {
    // The type wins over the kept-above and kept-below flags: a dock that is kept below still gets
    // level 24.
    switch (window.type) {
    case ScreenWindowType::dock:
    case ScreenWindowType::notification:
        return kMainMenuLevel;
    case ScreenWindowType::desktop:
        return kDesktopLevel;
    default:
        break;
    }
    if (window.isBelow) return kBelowLevel;
    if (window.isAbove) return kAboveLevel;
    return kNormalLevel;
}

bool isFurniture(const Window& window, Size screen) {
    // Without a screen size nothing counts as furniture, so a below-level window over the point
    // then hides it.
    if (!(screen.width > 0) || !(screen.height > 0)) return false;
    return window.bounds.width >= 0.9 * screen.width || window.bounds.height >= 0.9 * screen.height;
}

namespace {

// Containment with the far edges included, as a window's bounds do on screen.
bool contains(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

} // namespace

bool hides(const std::vector<Window>& windows, Point point, Size screen) {
    for (const Window& window : windows) {
        if (window.isOwn || window.layer >= kMainMenuLevel || !(window.alpha > 0.01)) continue;
        if (!contains(window.bounds, point)) continue;
        if (window.layer >= kNormalLevel) return true;
        // On a screen of 1920 by 1080 the width limit is 1728: a below-level window 1800 wide is
        // passed over and the search goes on, while one of 600 by 400 hides the point.
        if (!isFurniture(window, screen)) return true;
    }
    return false;
}

std::vector<Window> inFrontOf(const std::vector<ScreenWindow>& stacking, std::uint32_t own, std::uint32_t ownProcess) {
    const auto ours = std::find_if(stacking.begin(), stacking.end(), [&](const ScreenWindow& w) { return w.id == own; });
    if (ours == stacking.end()) return {};
    std::vector<Window> result;
    for (auto it = stacking.end(); it != ours + 1;) {
        --it;
        result.push_back({level(*it), it->frame, it->alpha, it->pid == static_cast<std::int64_t>(ownProcess)});
    }
    return result;
}

bool isCovered(WindowList& list, Point point, std::uint32_t own, const std::vector<Rect>& screens) {
    if (own == 0) return false;
    const std::vector<Window> front = inFrontOf(list.windows(), own, static_cast<std::uint32_t>(getpid()));
    if (front.empty()) return false;
    Size screen;
    const auto under = std::find_if(screens.begin(), screens.end(), [&](const Rect& r) { return r.contains(point); });
    if (under != screens.end()) {
        screen = under->size();
    } else if (!screens.empty()) {
        screen = screens.front().size();
    }
    return hides(front, point, screen);
}

} // namespace tovrel::WindowCover
