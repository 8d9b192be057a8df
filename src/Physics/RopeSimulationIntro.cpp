// The reel-out introduction and its web.
#include "Physics/RopeSimulation.h"

#include "Models/IntroTable.h"

namespace tovrel {

namespace {
// Web half-width without charms, points.
constexpr double kBareSpread = 42;
// Hub distance below the anchor, in spreads.
constexpr double kHubDepth = 0.55;
} // namespace

// The fraction has to be set before layOutGathered, which scales the rope by it. advanceIntro does
// not clear the web flag, so the web stays fully grown after the reel-out.
void RopeSimulation::beginIntro() {
    introElapsed_ = 0.0;
    hasWeb_ = true;
    reelFraction_ = IntroTable::reel(0);
    layOutGathered();
    wake();
}

void RopeSimulation::layOutGathered() {
    rebuildChain(0);
    // The rope starts gathered at the anchor, at rest.
    for (RopePoint& p : points_) {
        p.position = anchor_ + (p.position - anchor_) * reelFraction_;
        p.previousPosition = p.position;
    }
    rebuildBeads(false);
}

void RopeSimulation::advanceIntro(double h) {
    if (!introElapsed_) return;
    const double t = *introElapsed_ + h;
    // The closing step sets the fraction to exactly 1, so the rope ends at full length whatever
    // the table gives near its end.
    if (t >= IntroTable::duration) {
        introElapsed_.reset();
        reelFraction_ = 1;
    } else {
        introElapsed_ = t;
        reelFraction_ = IntroTable::reel(t);
    }
}

std::optional<WebBloom> RopeSimulation::webBloom() const {
    if (!hasWeb_) return std::nullopt;
    WebBloom web;
    web.anchor = anchor_;
    web.growth = introElapsed_ ? IntroTable::bloomGrowth(*introElapsed_) : 1.0;
    web.spread = charmLayout_.slots.empty() ? kBareSpread : IntroTable::webSpread(charmLayout_.slots.back().radius);
    Point direction{0, 1};
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Point offset = points_[i].position - anchor_;
        const double length = offset.magnitude();
        // Points within one unit of the anchor, as in a gathered rope, give no steady direction
        // and could divide by zero. If none is farther away, (0, 1) is used.
        if (length > 1) {
            direction = offset / length;
            break;
        }
    }
    // For a bare rope with full growth the hub lies 0.55 * 42 * 1 = 23.1 points from the anchor.
    web.hub = anchor_ + direction * (kHubDepth * web.spread * web.growth);
    web.ceiling = 0;
    return web;
}

} // namespace tovrel
