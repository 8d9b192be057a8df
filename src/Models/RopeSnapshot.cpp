/*
 * Supplies one shared empty frame and a bottom-charm centre that is defined even without charms or
 * nodes.
 */
#include "Models/RopeSnapshot.h"

namespace tovrel {

const RopeSnapshot& RopeSnapshot::empty() {
    static const RopeSnapshot value{};
    return value;
}

Point RopeSnapshot::charmCenter() const {
    if (!charms.empty()) return charms.back().center;
    if (!points.empty()) return points.back();
    return {};
}

} // namespace tovrel
