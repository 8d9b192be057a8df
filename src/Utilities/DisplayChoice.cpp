/*
 * Turns a stored display identifier into an index in the current screen list, builds the menu
 * labels for that list, and pulls a rectangle back to given bounds. Identifiers and names are
 * compared through the same lowercase folding. An index of 0 is also the answer for an empty list,
 * so callers must check for emptiness before using it.
 */
#include "Utilities/DisplayChoice.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tovrel {

namespace {

std::string lowered(std::string text) {
    // Folds byte by byte; the unsigned parameter matters because std::tolower is undefined for
    // negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    // `base()` points just past the last non-blank character. In an all-blank text `first` is the
    // end and `last` the beginning, so the test below yields an empty string.
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

double clampInto(double value, double lo, double hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

} // namespace

namespace DisplayChoice {

std::size_t resolve(const std::vector<DisplayIdentity>& displays, const std::optional<std::string>& chosenID) {
    if (displays.empty()) return 0;
    if (chosenID) {
        const std::string wanted = lowered(*chosenID);
        for (std::size_t i = 0; i < displays.size(); ++i)
            if (lowered(displays[i].id) == wanted) return i;
    }
    // Reached with no choice and also when the chosen display is not connected; `isMissing` tells
    // the two apart.
    return main(displays);
}

std::size_t main(const std::vector<DisplayIdentity>& displays) {
    for (std::size_t i = 0; i < displays.size(); ++i)
        if (displays[i].isMain) return i;
    return 0;
}

bool isMissing(const std::vector<DisplayIdentity>& displays, const std::optional<std::string>& chosenID) {
    if (!chosenID) return false;
    const std::string wanted = lowered(*chosenID);
    // With an empty list this is true, so any chosen display then counts as missing.
    return std::none_of(displays.begin(), displays.end(),
                        [&](const DisplayIdentity& d) { return lowered(d.id) == wanted; });
}

std::vector<std::string> labels(const std::vector<DisplayIdentity>& displays) {
    std::vector<std::string> bases;
    // Totals need a full pass first: the first of several equal names gets a number too, before
    // its twins are reached.
    std::map<std::string, int> totals;
    for (const DisplayIdentity& display : displays) {
        std::string base = trimmed(display.name);
        if (base.empty()) base = "Display";
        ++totals[lowered(base)];
        bases.push_back(std::move(base));
    }
    std::map<std::string, int> running;
    std::vector<std::string> result;
    for (const std::string& base : bases) {
        const std::string key = lowered(base);
        if (totals[key] > 1) {
            // "Desk", "Wall", "desk" become "Desk 1", "Wall", "desk 2": the count is shared, the
            // spelling stays each display's own.
            result.push_back(base + " " + std::to_string(++running[key]));
        } else {
            result.push_back(base);
        }
    }
    return result;
}

} // namespace DisplayChoice

namespace ScreenPlacement {

Rect clampAnchorPoint(const Rect& frame, const Rect& bounds) {
    if (!(bounds.width > 0) || !(bounds.height > 0)) return frame;
    // Only the top centre is held inside, so the sides and bottom may still stick out. With bounds
    // 0…1000, a frame at x 950 and 200 wide has its centre moved from 1050 to 1000, giving x 900.
    const double x = clampInto(frame.midX(), bounds.minX(), bounds.maxX());
    const double top = clampInto(frame.minY(), bounds.minY(), bounds.maxY());
    return {x - frame.width / 2, top, frame.width, frame.height};
}

} // namespace ScreenPlacement

} // namespace tovrel
