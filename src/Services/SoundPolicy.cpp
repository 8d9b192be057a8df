/*
 * Decides whether a charm sound plays, how loud it is and which of two colliding charms is heard.
 * No state is kept here, so the caller measures the time since the last sound and passes it in.
 */
#include "Services/SoundPolicy.h"

#include "Utilities/Geometry.h"

namespace tovrel::SoundPolicy {

namespace {

int rank(CharmSound sound) {
    switch (sound) {
    case CharmSound::bell: return 4;
    case CharmSound::glass: return 3;
    case CharmSound::metal: return 2;
    case CharmSound::wood: return 1;
    case CharmSound::soft: return 0;
    }
    return 0;
}

} // namespace

std::optional<double> volume(bool enabled, double userVolume, double intensity, double sinceLast, bool systemQuiet) {
    // Written as a negated comparison so that a NaN spacing is refused too.
    if (!enabled || systemQuiet || !(sinceLast >= minimumSpacing)) return std::nullopt;
    const double v = clampFinite(userVolume, 0, 1, 0) * clampFinite(intensity, 0, 1, 0);
    if (v <= 0.005) return std::nullopt;
    return v;
}

std::optional<double> throwIntensity(double speed) {
    if (!(speed > 500)) return std::nullopt;
    // Speeds up to 1150 stay at the 0.25 floor, and 3100 reaches 1.
    return clampFinite((speed - 500) / 2600, 0.25, 1, 1);
}

std::optional<double> collisionIntensity(double speed, RopeMotion motion) {
    if (motion == RopeMotion::reduced || !(speed > 300)) return std::nullopt;
    // The factor is applied after the clamp: 820 and slower give 0.14, 2900 gives 0.7.
    return 0.7 * clampFinite((speed - 300) / 2600, 0.2, 1, 1);
}

CharmSound carrier(CharmSound a, CharmSound b) { return rank(b) > rank(a) ? b : a; }

} // namespace tovrel::SoundPolicy
