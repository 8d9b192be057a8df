#pragma once

#include "Utilities/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// One connected display as the menu and the overlay see it.
struct DisplayIdentity {
    std::string id;      // the display identifier the settings keep
    std::string name;    // the screen's name as the system gives it
    bool isMain = false; // the first screen of the system's list

    friend bool operator==(const DisplayIdentity&, const DisplayIdentity&) = default;
};

// Choices over displays in the order of the system's screen list.
namespace DisplayChoice {

// The index of the chosen display (identifiers compared ignoring case), else of the main one;
// 0 for an empty list.
std::size_t resolve(const std::vector<DisplayIdentity>& displays, const std::optional<std::string>& chosenID);
// The first display marked main, else 0.
std::size_t main(const std::vector<DisplayIdentity>& displays);
// A display is chosen and none of the connected ones has its identifier.
bool isMissing(const std::vector<DisplayIdentity>& displays, const std::optional<std::string>& chosenID);
// One menu label per display: its trimmed name ("Display" when empty), numbered from 1 where
// several share a name ignoring case.
std::vector<std::string> labels(const std::vector<DisplayIdentity>& displays);

} // namespace DisplayChoice

namespace ScreenPlacement {

// Moves `frame` (y-down) just far enough that its top centre lies within `bounds`; bounds
// without area leave it as it is.
Rect clampAnchorPoint(const Rect& frame, const Rect& bounds);

} // namespace ScreenPlacement

} // namespace tovrel
