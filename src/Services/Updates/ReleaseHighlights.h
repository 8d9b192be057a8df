#pragma once

#include <array>
#include <optional>
#include <string>

namespace tovrel {

// The notes of the one feature release built into the program, and whether a launch crossed into it.
namespace ReleaseHighlights {
inline constexpr const char* featureVersion = "2.3";

struct Item {
    const char* symbol;
    const char* title;
    const char* text;
};

extern const std::array<Item, 4> items;

// The first two dotted pieces (empty pieces dropped): 2.3.1 → 2.3, 2..3 → 2.3, 2 → 2.
std::string feature(const std::string& version);
bool shouldShow(const std::optional<std::string>& previous, const std::string& current);
} // namespace ReleaseHighlights

} // namespace tovrel
