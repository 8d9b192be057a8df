#include "Models/RopeCharm.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovrel {

RopeCharm::RopeCharm(CharmID charm, double size) : charm_(std::move(charm)), size_(clampedSize(size)) {}

double RopeCharm::clampedSize(double size) {
    // A NaN size would poison the charm's mass and radius; treat it as no resizing.
    if (std::isnan(size)) return 1;
    return std::min(std::max(size, kMinimumSize), kMaximumSize);
}

Json RopeCharm::toJson() const {
    return {{"charm", charm_.toJson()}, {"size", size_}};
}

RopeCharm RopeCharm::fromJson(const Json& json) {
    CharmID charm = CharmID::fromJson(json::require(json, "charm"));
    return RopeCharm(std::move(charm), json::optionalNumber(json, "size").value_or(1));
}

} // namespace tovrel
