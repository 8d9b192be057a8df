#pragma once

#include "Models/SubjectRemoval.h"

#include <string>

namespace tovrel {

// The user's choices about the charm being made in the studio.
struct StudioAdjustments {
    static constexpr double kDefaultSizeRatio = 0.12;
    static constexpr double kMinimumSizeRatio = 0.08;
    static constexpr double kMaximumSizeRatio = 0.16;
    static constexpr double kDefaultWeightScale = 1.0;
    static constexpr double kMinimumWeightScale = 0.5;
    static constexpr double kMaximumWeightScale = 2.0;
    static constexpr double kDefaultFill = 0.92;
    static constexpr double kMinimumFill = 0.70;
    static constexpr double kMaximumFill = 0.98;

    SubjectRemoval removal = SubjectRemoval::automatic();
    std::string name;                      // as typed; empty means the name suggested from the file
    double sizeRatio = kDefaultSizeRatio;  // the charm's radius ratio
    double weightScale = kDefaultWeightScale; // multiplies the analysed mass
    double fill = kDefaultFill;            // share of the square's side the subject's longer side takes

    // Every field in its range: NaN becomes the field's default, anything else the nearest
    // value in range; the name is kept as it is.
    StudioAdjustments clamped() const;

    friend bool operator==(const StudioAdjustments&, const StudioAdjustments&) = default;
};

} // namespace tovrel
