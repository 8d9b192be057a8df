/*
 * Pure functions that decide whether the introduction plays and turn elapsed time into the rope's
 * and the web's growth.
 */
#include "Models/IntroTable.h"

#include "Utilities/Geometry.h"

namespace tovrel {

namespace {
double easeOut(double p) {
    const double q = 1 - p;
    return 1 - q * q * q;
}
double easeInOut(double p) {
    if (p < 0.5) return 2 * p * p;
    const double q = 2 - 2 * p;
    return 1 - q * q / 2;
}
} // namespace

bool IntroTable::isEntranceCharm(const CharmID& charm) {
    const auto kind = charm.kind();
    if (!kind) return false;
    const std::size_t number = caseNumber(*kind);
    return number == 17 || number == 22;
}

bool IntroTable::plays(bool enabled, const std::vector<CharmID>& charms, bool reducesMotion) {
    if (!enabled || reducesMotion) return false;
    for (const CharmID& charm : charms) {
        if (isEntranceCharm(charm)) return true;
    }
    return false;
}

double IntroTable::reel(double t) {
    if (t < 0.15) return 0.03;
    // Each phase starts where the last one ended, so the rope never jumps. At 0.55 s the progress
    // is 0.5, eased to 0.875, giving 0.03 + 1.03 * 0.875, about 0.93.
    if (t < 0.95) return 0.03 + (1.06 - 0.03) * easeOut((t - 0.15) / 0.8);
    if (t < 1.2) return 1.06 + (1 - 1.06) * easeInOut((t - 0.95) / 0.25);
    return 1;
}

double IntroTable::bloomGrowth(double t) { return easeOut(clampFinite(t / 0.15, 0, 1, 0)); }

// A radius of 50 gives 70; one of 20 gives 28, raised to 40.
double IntroTable::webSpread(double charmRadius) { return clampFinite(1.4 * charmRadius, 40, 95, 40); }

} // namespace tovrel
