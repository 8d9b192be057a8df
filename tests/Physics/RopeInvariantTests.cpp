#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace tovrel;
using namespace tovrel::test;

namespace {

struct SceneResult {
    double worstStretch = 0;     // largest link over its ceiling × rest length after a free step
    double worstHeldStretch = 0; // the same while a charm is held
    double worstBeadOffCurve = 0;
    bool finite = true;
    double secondsToSleep = -1; // after release; −1 when it never slept within the cap
};

double worstLinkOverLimit(const RopeSimulation& sim) {
    double worst = 0;
    const double ceiling = sim.stretchCeiling();
    for (std::size_t i = 1; i < sim.points().size(); ++i) {
        const double limit = ceiling * sim.restLength(static_cast<int>(i) - 1);
        worst = std::max(worst, sim.points()[i].position.distance(sim.points()[i - 1].position) / limit);
    }
    return worst;
}

double worstBeadDistanceFromCurve(const RopeSimulation& sim) {
    double worst = 0;
    for (const RopeBead& bead : sim.beads()) worst = std::max(worst, bead.position.distance(sim.curve().point(bead.arc)));
    return worst;
}

// One seeded scene: a fitted rope, a drag along a random path, a throw, then free fall to sleep.
SceneResult runScene(std::mt19937& rng, RopeStyle style, RopePhysics model) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int charms = 1 + static_cast<int>(unit(rng) * 3);
    RopeSimulation sim;
    sim.resize(kCanvas);
    sim.setStyle(style);
    sim.setRopePhysics(model);
    sim.setCharmStack(std::vector<CharmMetrics>(static_cast<std::size_t>(charms), CharmMetrics::standard()));
    if (unit(rng) < 0.6) sim.setBeads({twoBeads()});
    sim.resetToHanging();
    sim.start();

    SceneResult result;
    auto check = [&] {
        result.finite = result.finite && allFinite(sim);
        if (sim.lastStepCount() > 0) {
            const double over = worstLinkOverLimit(sim);
            double& worst = sim.isDragging() ? result.worstHeldStretch : result.worstStretch;
            worst = std::max(worst, over);
        }
        result.worstBeadOffCurve = std::max(result.worstBeadOffCurve, worstBeadDistanceFromCurve(sim));
    };

    // Let the rope hang for a moment, then grab a charm where it is.
    for (int i = 0; i < 30; ++i) sim.step(1.0 / 60);
    const auto& slots = sim.charmLayout().slots;
    const auto& grabbed = slots[static_cast<std::size_t>(unit(rng) * slots.size())];
    Point pointer = sim.points()[static_cast<std::size_t>(grabbed.node)].position;
    EXPECT_TRUE(sim.beginDrag(pointer));

    // A pointer path of a few waypoints, some far outside the canvas, at human to frantic speeds.
    const int waypoints = 2 + static_cast<int>(unit(rng) * 4);
    for (int w = 0; w < waypoints; ++w) {
        const Point goal{(unit(rng) * 1.6 - 0.3) * kCanvas.width, (unit(rng) * 1.6 - 0.3) * kCanvas.height};
        const double speed = 200 + unit(rng) * 4000; // points per second
        while (pointer.distance(goal) > 1) {
            const double frame = unit(rng) < 0.05 ? 0.1 : 1.0 / (30 + unit(rng) * 90);
            const Point next = pointer + (goal - pointer).limited(speed * frame);
            const Point velocity = (next - pointer) / frame;
            pointer = next;
            sim.updateDrag(pointer, velocity);
            sim.step(frame);
            check();
        }
    }
    // Throw: the last velocity is kept by the released node.
    const Point flick{(unit(rng) - 0.5) * 6000, (unit(rng) - 0.5) * 6000};
    sim.updateDrag(pointer, flick);
    sim.step(1.0 / 60);
    sim.endDrag();

    for (int frame = 0; frame < 120 * 60; ++frame) {
        if (sim.isSleeping()) {
            result.secondsToSleep = frame / 60.0;
            break;
        }
        sim.step(1.0 / 60);
        check();
    }
    return result;
}

} // namespace

TEST(RopeInvariantTests, RandomDragsAndThrowsKeepTheRopeSane) {
    std::mt19937 rng(20260928);
    constexpr int scenesPerCase = 10; // 9 styles × 2 models × 10 = 180 scenes
    for (RopePhysics model : allCases<RopePhysics>()) {
        for (RopeStyle style : allCases<RopeStyle>()) {
            double longestSleep = 0;
            double worstStretch = 0;
            double worstHeld = 0;
            for (int scene = 0; scene < scenesPerCase; ++scene) {
                const SceneResult r = runScene(rng, style, model);
                EXPECT_TRUE(r.finite) << rawValue(style) << " " << rawValue(model) << " scene " << scene;
                EXPECT_LE(r.worstBeadOffCurve, 1e-9) << rawValue(style) << " scene " << scene;
                // Every step ends with every link within its ceiling, held or free, up to rounding.
                EXPECT_LE(r.worstStretch, 1 + 1e-12) << rawValue(style) << " " << rawValue(model);
                EXPECT_LE(r.worstHeldStretch, 1 + 1e-12) << rawValue(style) << " " << rawValue(model);
                EXPECT_GE(r.secondsToSleep, 0) << rawValue(style) << " " << rawValue(model) << " scene " << scene;
                longestSleep = std::max(longestSleep, r.secondsToSleep);
                worstStretch = std::max(worstStretch, r.worstStretch);
                worstHeld = std::max(worstHeld, r.worstHeldStretch);
            }
            std::printf("%-12s %-8s longest time to sleep %6.2f s, worst link %.14f of its limit free, %.14f held\n",
                        std::string(rawValue(style)).c_str(), std::string(rawValue(model)).c_str(), longestSleep,
                        worstStretch, worstHeld);
        }
    }
}
