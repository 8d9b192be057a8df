#include "Models/Charms/HookConnector.h"

#include <algorithm>
#include <cmath>

namespace tovrel {
namespace {

// The smaller or larger value, or `a` when they are equal or one is not a number: every
// comparison below picks its first operand unless the second one wins outright.
double smaller(double a, double b) {
    return b < a ? b : a;
}
double larger(double a, double b) {
    return b > a ? b : a;
}

} // namespace

HookConnector::Weight HookConnector::weight(double mass) {
    if (std::isnan(mass)) return Weight::medium;
    if (mass < 3) return Weight::light;
    if (mass < 3.85) return Weight::medium;
    return Weight::heavy;
}

double HookConnector::scale(Weight weight) {
    switch (weight) {
    case Weight::light:
        return 0.35;
    case Weight::medium:
        return 0.5;
    case Weight::heavy:
        return 0.65;
    }
    return 0.5;
}

bool HookConnector::hasCap(Weight weight) {
    return weight == Weight::heavy;
}

HookConnector::HookConnector(const CharmArtworkRegions::Hook& hook, const Rect& body, Weight weight)
    : centreX(hook.centreX), eyeTop(hook.eyeTop) {
    // The height when the sides are equal.
    const double s = body.width > body.height ? body.width : body.height;
    const double rawBar = hook.eyeTop - hook.barTop;
    const double bar = rawBar > 0 ? rawBar : 0; // negative or NaN: no bar
    const double reach = (hook.eyeBottom - hook.barTop) + bar;
    const double slotRing = smaller(reach, 1.6 * hook.slotWidth / 0.6);
    const double thick = larger(0.075 * s, bar * 1.15 / 0.373);
    const double sized = smaller(0.15 * s, thick) / 0.6 * scale(weight);
    const double grown = larger(sized, 2.2 * bar);
    const double fitted = smaller(0.8 * reach, grown);

    double ringHeight = fitted;
    double ringCentreX = hook.centreX + 0.5 * hook.slotWidth + 0.15 * (0.6 * fitted);
    if (0.6 * slotRing >= 1.05 * hook.slotWidth) {
        // The ring fits the slot: centred on the hook's line.
        ringHeight = larger(slotRing, fitted);
        ringCentreX = hook.centreX;
    }
    const double ringWidth = 0.6 * ringHeight;
    ring = Rect{ringCentreX - 0.5 * ringWidth, hook.eyeTop - 0.82 * ringHeight, ringWidth, ringHeight};

    if (hasCap(weight)) {
        const double base = ring.minY() + 0.187 * ringHeight;
        const double room = reach - (ring.maxY() - base);
        if (room >= 0) {
            const double capHeight = smaller(room / 0.905, 0.8 * ringHeight);
            if (capHeight >= 0.3 * ringHeight) {
                const double capWidth = 0.474 * capHeight;
                cap = Rect{ring.midX() - 0.5 * capWidth, base - 0.905 * capHeight, capWidth, capHeight};
            }
        }
    }
    rise = 0.08 * s + (hook.barTop - top());
}

double HookConnector::top() const {
    return cap ? cap->minY() : ring.minY();
}

double HookConnector::barTop(const Rect& body) const {
    // The inverse of `rise`'s definition above.
    const double s = body.width > body.height ? body.width : body.height;
    return rise - 0.08 * s + top();
}

Point HookConnector::ropeEnd() const {
    if (cap) return {cap->midX(), cap->minY() + cap->height * 0.2};
    return {ring.midX(), ring.minY() + ring.height * 0.195 * 0.5};
}

} // namespace tovrel
