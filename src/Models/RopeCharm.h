#pragma once

#include "Models/CharmID.h"
#include "Utilities/Json.h"

namespace tovrel {

// One place on the rope: which charm hangs there and at what size.
class RopeCharm {
public:
    static constexpr double kMinimumSize = 0.6;
    static constexpr double kMaximumSize = 1.6;

    // The size is kept within 0.6–1.6; NaN becomes the natural size 1.
    explicit RopeCharm(CharmID charm, double size = 1);

    const CharmID& charm() const { return charm_; }
    // Factor on the charm's natural size (1), within 0.6–1.6.
    double size() const { return size_; }

    static double clampedSize(double size);

    friend bool operator==(const RopeCharm&, const RopeCharm&) = default;

    // {"charm": identity string, "size": number}. Reading requires a parsable "charm"; a
    // missing or null "size" is 1, any other non-number throws DecodingError.
    Json toJson() const;
    static RopeCharm fromJson(const Json& json);

private:
    CharmID charm_;
    double size_;
};

} // namespace tovrel
