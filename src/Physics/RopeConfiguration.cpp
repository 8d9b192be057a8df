/*
 * Derives the simulation's lengths and tuning from a canvas, a style, a time of day and a motion.
 * fitted() sets the geometry in multiples of one canvas unit, then passes the result through
 * applying(), which replaces only the tuned fields. Fields left at 0 mean "derive", and anchor()
 * and charmHeadroom() resolve them when asked. The Layout functions keep no state.
 */
#include "Physics/RopeConfiguration.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

const RopeConfiguration& RopeConfiguration::standard() {
    static const RopeConfiguration value{};
    return value;
}

Point RopeConfiguration::anchor(Size size) const {
    if (anchorHeight > 0) return {size.width * 0.5, anchorHeight};
    return Layout::anchor(size);
}

double RopeConfiguration::charmHeadroom() const {
    if (slackBelow > 0) return slackBelow;
    // Rescales the rope from its 0.69 share of the unit to the charm's share: the standard
    // 220-point rope gives about 95.7 points.
    return Layout::tailFraction * totalLength() / 0.69;
}

int RopeConfiguration::stepsBeforeSleep() const {
    constexpr double referenceFrame = 1.0 / 60;
    const double steps = framesBeforeSleep * referenceFrame / fixedTimeStep;
    // A whole number of steps within rounding (60 frames of 1/60 s are 240 steps of 1/240 s).
    if (!(steps > 1)) return 1;
    // Capped before the cast, since converting a double too large for int is undefined; a zero
    // time step gives infinity and ends here.
    if (!(steps < 1e9)) return 1'000'000'000;
    return static_cast<int>(std::ceil(steps - 1e-9));
}

RopeConfiguration RopeConfiguration::applying(RopeStyle style, RopeTimeProfile profile, RopeMotion motion) const {
    const RopeConfiguration& base = standard();
    const RopePhysicsProfile& look = physics(style);
    const RopeTimePhysics& time = physics(profile);
    const RopeMotionPhysics& feel = physics(motion);

    RopeConfiguration tuned = *this;
    tuned.gravity = base.gravity * look.gravityScale;
    // The factors scale the velocity lost per step, not the velocity kept. A style damping of
    // 0.999 with loss factors 2 and 1.5 loses 0.001 * 2 * 1.5 = 0.003, so the result is 0.997.
    const double dayDamping = 1 - time.dampingLoss * (1 - look.damping);
    tuned.damping = 1 - feel.dampingLoss * (1 - dayDamping);
    tuned.constraintIterations = look.constraintIterations;
    tuned.stretchPasses = look.stretchPasses;
    tuned.maxStretchRatio = look.maxStretchRatio;
    tuned.restSpeed = base.restSpeed * time.restSpeedScale;
    tuned.initialAngle = base.initialAngle * time.angleScale;
    tuned.throwScale = feel.throwScale;
    return tuned;
}

RopeConfiguration RopeConfiguration::fitted(Size size, RopeStyle style, RopeTimeProfile profile, double charmSize,
                                            double ropeLength, std::optional<double> canvasRopeLength,
                                            RopeMotion motion) {
    // A canvas that is not finite counts as empty, so no length derived from it is NaN.
    const double height = std::isfinite(size.height) ? size.height : 0.0;
    const double canvasLength = canvasRopeLength.value_or(ropeLength);
    const double scale = Layout::canvasScale(charmSize, canvasLength);
    // At charm size 1 and rope length 1 the scale is 1, so a height of 400 gives a unit of 400:
    // anchor at 4, rope 276 long, slack 120.
    double unit = height / std::max(1.0, scale);
    // Written negated so that a NaN unit also becomes 40.
    if (!(unit >= 40)) unit = 40;

    const RopeConfiguration& base = standard();
    RopeConfiguration fit = base;
    fit.segmentCount = base.segmentCount;
    fit.segmentLength = ropeLength * (0.69 * unit) / fit.segmentCount;
    fit.charmUnit = 0.69 * unit;
    fit.charmSizeScale = charmSize;
    fit.anchorHeight = 0.01 * unit;
    const double slack = height - fit.anchorHeight - fit.segmentCount * fit.segmentLength;
    fit.slackBelow = slack < 0 ? 0 : slack;
    return fit.applying(style, profile, motion);
}

double RopeConfiguration::Layout::canvasScale(double charmSize, double ropeLength) {
    return tailFraction * charmSize + 0.69 * ropeLength + 0.01;
}

Point RopeConfiguration::Layout::anchor(Size size) { return {size.width * 0.5, size.height * 0.01}; }

std::vector<int> RopeConfiguration::Layout::attachments(int charmCount, int segmentCount) {
    const int k = std::clamp(charmCount, 1, 4);
    std::vector<int> nodes;
    nodes.reserve(static_cast<std::size_t>(k));
    for (int j = 1; j < k; ++j) {
        const int even = static_cast<int>(std::floor(static_cast<double>(j) * segmentCount / k));
        // Leaves at least one node for each charm below and never goes under j. Three charms on 20
        // links get nodes 6, 13 and 20; with fewer links than charms, the last nodes can coincide.
        nodes.push_back(std::max(j, std::min(segmentCount - k + j, even)));
    }
    nodes.push_back(segmentCount);
    return nodes;
}

double RopeConfiguration::Layout::charmScale(int charmCount) {
    if (charmCount <= 1) return 1.0;
    if (charmCount == 2) return 0.92;
    return 0.82;
}

} // namespace tovrel
