/*
 * Replays one scripted rope scene for both physics models and reduces it to a hash of the node
 * positions plus the step at which the rope fell asleep. Each model runs twice, to show that a run
 * repeats exactly, and is then compared with recorded numbers.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// The hash covers the raw bytes of the coordinates, so a difference in the last bit changes it, as
// does 0.0 against -0.0.
std::uint64_t hashNodes(const RopeSimulation& sim) {
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    auto mix = [&hash](double value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    };
    for (const RopePoint& p : sim.points()) {
        mix(p.position.x);
        mix(p.position.y);
    }
    return hash;
}

struct Outcome {
    std::uint64_t hash;  // node positions after the scripted part
    int sleepStep;       // fixed steps from the start until asleep
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Three charms with beads swing from the start angle, are dragged and thrown, and settle.
Outcome runFixedScene(RopePhysics model) {
    RopeSimulation sim;
    sim.resize(kCanvas);
    sim.setRopePhysics(model);
    sim.setCharmStack(std::vector<CharmMetrics>(3, CharmMetrics::standard()));
    sim.setBeads({twoBeads()});
    sim.start();
    int steps = 0;
    auto frame = [&] {
        sim.step(1.0 / 60);
        // One frame may run several fixed steps or none, so the simulation's own count is added
        // up.
        steps += sim.lastStepCount();
    };
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(sim.beginDrag(sim.points()[20].position));
    for (int i = 0; i < 90; ++i) {
        const double t = i / 60.0;
        // The velocity is the derivative of the target: 160 sin 3t gives 480 cos 3t.
        sim.updateDrag(sim.anchor() + Point{160 * std::sin(3 * t), 200 + 40 * std::cos(2 * t)},
                       {480 * std::cos(3 * t), -80 * std::sin(2 * t)});
        frame();
    }
    sim.endDrag();
    for (int i = 0; i < 30; ++i) frame();
    const std::uint64_t hash = hashNodes(sim);
    while (!sim.isSleeping() && steps < 240 * 120) frame();
    // -1 marks a rope still awake after 28800 steps.
    return {hash, sim.isSleeping() ? steps : -1};
}

} // namespace

TEST(RopeDeterminismTests, FixedSceneEndsInTheRecordedState) {
    const Outcome standard = runFixedScene(RopePhysics::standard);
    const Outcome elastic = runFixedScene(RopePhysics::elastic);
    EXPECT_EQ(runFixedScene(RopePhysics::standard), standard);
    EXPECT_EQ(runFixedScene(RopePhysics::elastic), elastic);
    // Recorded once; a change here means the physics changed, on purpose or not.
    EXPECT_EQ(standard.hash, 2812059386919554597ull);
    EXPECT_EQ(standard.sleepStep, 9796);
    EXPECT_EQ(elastic.hash, 12873715344575633092ull);
    EXPECT_EQ(elastic.sleepStep, 8972);
}
