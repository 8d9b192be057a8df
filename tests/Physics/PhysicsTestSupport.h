#pragma once

#include "Physics/RopeSimulation.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace tovrel {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

// Reaches into the simulation where a test needs to arrange a scene or run a sub-step alone.
class RopeSimulationTestAccess {
public:
    static std::vector<RopePoint>& points(RopeSimulation& s) { return s.points_; }
    static CharmStackLayout& layout(RopeSimulation& s) { return s.charmLayout_; }
    static RopeConfiguration& configuration(RopeSimulation& s) { return s.configuration_; }
    static std::vector<double>& previousOrientations(RopeSimulation& s) { return s.previousOrientations_; }
    static std::vector<RopeBead>& beads(RopeSimulation& s) { return s.beads_; }
    static const std::vector<double>& elasticLambdas(const RopeSimulation& s) { return s.elasticLambdas_; }
    static const std::vector<double>& elasticSag(const RopeSimulation& s) { return s.elasticSag_; }
    static double separateCharms(RopeSimulation& s) { return s.separateCharms(); }
    static void solveConstraints(RopeSimulation& s) { s.solveConstraints(); }
    static int clampPasses(const RopeSimulation& s) { return s.clampPasses_; }
    static void advance(RopeSimulation& s) { s.advance(s.configuration().fixedTimeStep); }
    static void driveDraggedPoint(RopeSimulation& s, double h) { s.driveDraggedPoint(h); }
    static void updateLift(RopeSimulation& s, double h) { s.updateLift(h); }
    static void setReelFraction(RopeSimulation& s, double f) { s.reelFraction_ = f; }
    static void setLiftReel(RopeSimulation& s, double r) { s.liftReel_ = r; }
};

namespace test {

using Access = RopeSimulationTestAccess;

// The overlay's default canvas at the default sizes: 420 points of scale.
inline constexpr Size kCanvas{400, 420};

// A running simulation fitted to the canvas, with `charms` default charms.
inline RopeSimulation fittedRope(int charms = 1, Size canvas = kCanvas) {
    RopeSimulation sim;
    sim.resize(canvas);
    sim.setCharmStack(std::vector<CharmMetrics>(static_cast<std::size_t>(charms), CharmMetrics::standard()));
    sim.start();
    return sim;
}

inline bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool allFinite(const RopeSimulation& sim) {
    for (const RopePoint& p : sim.points()) {
        if (!isFinite(p.position) || !isFinite(p.previousPosition)) return false;
    }
    for (const RopeBead& b : sim.beads()) {
        if (!isFinite(b.position) || !std::isfinite(b.arc)) return false;
    }
    return true;
}

// Steps until asleep or out of time; the number of frames taken, or −1 when it never slept.
inline int framesUntilAsleep(RopeSimulation& sim, double frame = 1.0 / 60, double seconds = 120) {
    const int limit = static_cast<int>(seconds / frame);
    for (int i = 0; i < limit; ++i) {
        if (sim.isSleeping()) return i;
        sim.step(frame);
    }
    return sim.isSleeping() ? limit : -1;
}

// Two beads on the top charm, in charm radii.
inline std::vector<CharmBead> twoBeads() {
    return {CharmBead{{0.3, 0.3}, 0.35, 0.2, 0}, CharmBead{{0.25, 0.35}, 0.8, 0.15, 0}};
}

} // namespace test
} // namespace tovrel
