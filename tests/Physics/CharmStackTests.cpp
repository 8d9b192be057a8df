/*
 * Tests how one to four charms share a rope, from static layout to a running simulation.
 * CharmStackLayout::resolve turns charm metrics, bead reaches and a rope configuration into slots,
 * each with a node and a radius; the simulation uses those slots to push overlapping charms apart,
 * and CharmContacts turns the overlaps of a step into collision events. The layout tests mostly
 * use one fixed configuration, a rope of 20 links of 14.49, 289.8 in all. Tests that move nodes
 * directly go through Access and do so after resetToHanging().
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {
RopeConfiguration canvasConfiguration() {
    return RopeConfiguration::fitted(kCanvas, RopeStyle::thread, RopeTimeProfile::afternoon, 1, 1, std::nullopt,
                                     RopeMotion::full);
}
// A position along the rope makes a charm a picture part; nullopt leaves it to be spaced like a
// plain one.
CharmMetrics part(std::optional<double> along, double radiusRatio = 0.02) {
    CharmMetrics m = CharmMetrics::standard();
    m.alongRope = along;
    m.radiusRatio = radiusRatio;
    return m;
}
} // namespace

TEST(CharmStackTests, WorkedRadiiAndPlacements) {
    const RopeConfiguration c = canvasConfiguration();
    const CharmMetrics m = CharmMetrics::standard();

    const auto one = CharmStackLayout::resolve({m}, {}, c);
    ASSERT_EQ(one.slots.size(), 1u);
    EXPECT_EQ(one.slots[0].node, 20);
    EXPECT_NEAR(one.slots[0].radius, 0.126 * 289.8, 1e-9); // 36.51, below 74.1, 130.4 and 322
    EXPECT_FALSE(one.slots[0].holdsRope);
    // The beads get the cord minus the knot, whose radius is 0.9 of the charm's: 289.8 - 32.86 =
    // 256.94.
    EXPECT_NEAR(one.slots[0].beadSpan, 289.8 - 36.5148 * 0.9, 1e-3);

    const auto three = CharmStackLayout::resolve({m, m, m}, {}, c);
    ASSERT_EQ(three.slots.size(), 3u);
    // Charms are spread evenly and the node is rounded down: 20 × 1/3 = 6.67 gives 6, 20 × 2/3 =
    // 13.33 gives 13, and the last takes the end.
    const int nodes[] = {6, 13, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three.slots[static_cast<std::size_t>(i)].node, nodes[i]);
        EXPECT_NEAR(three.slots[static_cast<std::size_t>(i)].radius, 0.126 * 289.8 * 0.82, 1e-9) << i;
    }
    // The knot of the charm above takes its share of the cord below it.
    EXPECT_NEAR(three.slots[1].beadSpan, 7 * 14.49 - three.slots[0].knotRadius() - three.slots[1].knotRadius(), 1e-9);

    // Charms shrink as more share the rope: the factor is 1 for one charm, 0.92 for two and 0.82
    // for three.
    const auto two = CharmStackLayout::resolve({m, m}, {}, c);
    EXPECT_NEAR(two.slots[0].radius, 0.126 * 289.8 * 0.92, 1e-9);

    EXPECT_EQ(CharmStackLayout::resolve({}, {}, c).slots.size(), 0u);
    EXPECT_EQ(CharmStackLayout::resolve(std::vector<CharmMetrics>(5, m), {}, c).slots.size(), 4u);
}

TEST(CharmStackTests, CapsKeepCharmsOnTheirCord) {
    const RopeConfiguration c = canvasConfiguration();
    CharmMetrics big = CharmMetrics::standard();
    // Without the caps this ratio would give a radius near the whole rope length, so the limits
    // alone decide what follows.
    big.radiusRatio = 1;
    const auto layout = CharmStackLayout::resolve({big, big}, {}, c);
    // Top charm: 45 % of the cord below it (10 links of 14.49).
    EXPECT_NEAR(layout.slots[0].radius, 0.45 * 10 * 14.49, 1e-9);
    // Bottom charm: 45 % of the cord above it …
    EXPECT_NEAR(layout.slots[1].radius, 0.45 * 10 * 14.49, 1e-9);
    // … and, alone, the headroom below the rope ÷ 1.7.
    EXPECT_NEAR(CharmStackLayout::resolve({big}, {}, c).slots[0].radius, c.charmHeadroom() / 1.7, 1e-9);
    // A long bead reach shrinks the charm so its knot and beads fit the cord that reaches it.
    const auto reaching = CharmStackLayout::resolve({CharmMetrics::standard()}, {9.1}, c);
    // The charm's knot takes 0.9 radii and the beads reach 9.1, so ten radii have to fit in 289.8:
    // 28.98 instead of the usual 36.51.
    EXPECT_NEAR(reaching.slots[0].radius, 289.8 / (9.1 + 0.9), 1e-9);
    const auto negative = CharmStackLayout::resolve({CharmMetrics::standard()}, {-4}, c);
    EXPECT_NEAR(negative.slots[0].radius, 0.126 * 289.8, 1e-9);
    // A charm of zero or negative size has radius 0, never less.
    CharmMetrics none = CharmMetrics::standard();
    none.radiusRatio = -1;
    EXPECT_EQ(CharmStackLayout::resolve({none}, {}, c).slots[0].radius, 0);
}

TEST(CharmStackTests, PictureParts) {
    const RopeConfiguration c = canvasConfiguration();
    // Half of 20 links is node 10 for both parts; the second moves on to 11, since two charms
    // cannot share a node.
    const auto layout = CharmStackLayout::resolve({part(0.5), part(0.5), part(std::nullopt)}, {}, c);
    ASSERT_EQ(layout.slots.size(), 3u);
    EXPECT_EQ(layout.slots[0].node, 10);
    EXPECT_EQ(layout.slots[1].node, 11);
    EXPECT_EQ(layout.slots[2].node, 20);
    EXPECT_TRUE(layout.slots[0].holdsRope);
    EXPECT_TRUE(layout.slots[1].holdsRope);
    EXPECT_FALSE(layout.slots[2].holdsRope);
    // Parts are sized by the rope alone, without charm scale or caps.
    EXPECT_NEAR(layout.slots[0].radius, 0.02 * 289.8, 1e-9);
    // By the rope's whole length, not the charm unit: they differ away from the default sizes.
    const RopeConfiguration resized = RopeConfiguration::fitted(kCanvas, RopeStyle::thread, RopeTimeProfile::afternoon,
                                                                1.3, 0.8, 1.2, RopeMotion::full);
    // Makes sure the two candidate lengths are more than 10 apart; were they equal, the next check
    // could not tell which one is used.
    ASSERT_GT(std::abs(resized.totalLength() - resized.charmReference() * resized.charmSizeScale), 10);
    EXPECT_NEAR(CharmStackLayout::resolve({part(0.5), part(std::nullopt)}, {}, resized).slots[0].radius,
                0.02 * resized.totalLength(), 1e-9);

    // Placed parts leave a node for every charm below them; the last always hangs at the end.
    const auto low = CharmStackLayout::resolve({part(0.99), part(0.99), part(0.99)}, {}, c);
    EXPECT_EQ(low.slots[0].node, 17);
    EXPECT_EQ(low.slots[1].node, 18);
    EXPECT_EQ(low.slots[2].node, 20);
    // A position of 0 becomes node 1, not the top node, and NaN takes the first node below the
    // charm above.
    const auto high = CharmStackLayout::resolve({part(0.0), part(std::numeric_limits<double>::quiet_NaN()), part(1)},
                                                {}, c);
    EXPECT_EQ(high.slots[0].node, 1);
    EXPECT_EQ(high.slots[1].node, 2);
    EXPECT_EQ(high.slots[2].node, 20);
}

TEST(CharmStackTests, EveryCharmHangsBelowTheOnesAboveItWithPictureParts) {
    const RopeConfiguration c = canvasConfiguration();
    // The two figures of the shipped picture charm.
    CharmMetrics upper{1.5, 0.150060, 1, 0.364946};
    CharmMetrics lower{1.3, 0.144058, 1, 1};
    const CharmMetrics plain = CharmMetrics::standard();
    CharmMetrics huge = upper;
    huge.radiusRatio = 0.5;
    struct Case {
        const char* name;
        std::vector<CharmMetrics> stack;
        std::vector<int> nodes; // empty: not fixed
        bool roomy;             // the rope has room for every charm at its full size
    } cases[] = {
        {"the picture alone", {upper, lower}, {7, 20}, true},
        {"the picture above two charms", {upper, lower, plain, plain}, {}, true},
        {"the picture above one charm", {upper, lower, plain}, {}, true},
        {"a charm above the picture", {plain, upper, lower}, {}, true},
        {"a picture too large for the rope", {huge, huge, plain, plain}, {}, false},
    };
    for (const auto& k : cases) {
        const auto layout = CharmStackLayout::resolve(k.stack, {}, c);
        const auto& slots = layout.slots;
        ASSERT_EQ(slots.size(), k.stack.size()) << k.name;
        EXPECT_EQ(slots.back().node, 20) << k.name;
        // The upper part lies at 0.364946 × 20 = 7.3, so node 7; the lower, at 1, is at the end.
        if (!k.nodes.empty()) {
            for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].node, k.nodes[i]) << k.name << " " << i;
        }
        // The scale follows the count of the whole stack, so picture parts also shrink the plain
        // charms that share the rope with them.
        const double scale = RopeConfiguration::Layout::charmScale(static_cast<int>(slots.size()));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_GT(slots[i].radius, 0) << k.name << " " << i;
            if (i == 0) continue;
            EXPECT_GT(slots[i].node, slots[i - 1].node) << k.name << " " << i;
            // A picture too large for the rope has to keep its order and positive radii only;
            // spacing and full size cannot be promised.
            if (!k.roomy) continue;
            // Far enough down the cord not to overlap the charm above, and at full size.
            const double cord = (slots[i].node - slots[i - 1].node) * c.segmentLength;
            EXPECT_GE(cord, slots[i].radius + slots[i - 1].radius) << k.name << " " << i;
            if (!k.stack[i].alongRope) {
                EXPECT_NEAR(slots[i].radius, k.stack[i].radiusRatio * c.charmReference() * scale, 1e-9) << k.name;
            }
        }
    }
}

TEST(CharmStackTests, ContactPairsAndEvents) {
    // Pairs are numbered by their upper charm first: 01, 02, 03, 12, 13, 23 for four. The number
    // depends on the count, as charms 1 and 2 are pair 3 among four but pair 2 among three.
    EXPECT_EQ(CharmContacts::pairIndex(0, 1, 4), 0);
    EXPECT_EQ(CharmContacts::pairIndex(0, 3, 4), 2);
    EXPECT_EQ(CharmContacts::pairIndex(1, 2, 4), 3);
    EXPECT_EQ(CharmContacts::pairIndex(2, 3, 4), 5);
    EXPECT_EQ(CharmContacts::pairIndex(0, 2, 3), 1);
    EXPECT_EQ(CharmContacts::pairIndex(1, 2, 3), 2);

    CharmContacts contacts;
    // note() records an overlap for the current step and close() ends the step, dividing depth by
    // its duration: 0.5 / 0.25 gives the speed 2.0.
    contacts.note(2, 0.5);
    contacts.note(2, 0.9); // only the first depth of a step counts
    contacts.note(9, 1.0); // no such pair
    contacts.close(3, 0.25);
    ASSERT_EQ(contacts.pending.size(), 1u);
    EXPECT_EQ(contacts.pending[0], (CharmCollision{1, 2, 2.0}));
    // A contact that goes on raises nothing more.
    contacts.note(2, 0.4);
    contacts.close(3, 0.25);
    // take() empties the queue but leaves touching set, or a contact that lasts would be reported
    // again at the next step.
    EXPECT_EQ(contacts.take().size(), 1u);
    EXPECT_TRUE(contacts.pending.empty());
    EXPECT_TRUE(contacts.touching[2]);
    // Parting and touching again is a new event.
    contacts.close(3, 0.25);
    contacts.note(2, 0.1);
    contacts.close(3, 0.25);
    EXPECT_EQ(contacts.take().size(), 1u);

    // No more than eight events wait.
    CharmContacts many;
    // Each round touches six pairs and then closes a second step without notes, which ends the
    // contacts, so that up to 36 events are offered for the eight places.
    for (int round = 0; round < 6; ++round) {
        for (int p = 0; p < 6; ++p) many.note(p, 1);
        many.close(4, 1.0 / 240);
        many.close(4, 1.0 / 240);
    }
    EXPECT_EQ(many.pending.size(), 8u);
    many.forget();
    EXPECT_EQ(many, CharmContacts{});
    // A single charm never collides.
    many.note(0, 1);
    many.close(1, 1);
    EXPECT_TRUE(many.pending.empty());
}

TEST(CharmStackTests, SetCharmStackTakesFourAndOnlyWakesOnChange) {
    RopeSimulation sim = fittedRope(1);
    sim.setCharmStack(std::vector<CharmMetrics>(5, CharmMetrics::standard()));
    EXPECT_EQ(sim.charmStack().size(), 4u);
    EXPECT_EQ(sim.charmLayout().slots.size(), 4u);
    sim.setCharmStack({});
    EXPECT_EQ(sim.charmStack(), std::vector<CharmMetrics>{CharmMetrics::standard()});

    sim.setCharmStack({CharmMetrics::standard(), CharmMetrics::standard()});
    // The rope has to be asleep first, or the check that an equal stack leaves it asleep would
    // mean nothing.
    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.setCharmStack({CharmMetrics::standard(), CharmMetrics::standard()});
    EXPECT_TRUE(sim.isSleeping());
    CharmMetrics small = CharmMetrics::standard();
    small.radiusRatio = 0.05;
    sim.setCharmMetrics(small);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_EQ(sim.charmStack(), std::vector<CharmMetrics>{small});
    EXPECT_EQ(sim.charmMetrics(), small);
}

TEST(CharmStackTests, OnlyTheTopCharmCarriesBeads) {
    RopeSimulation sim = fittedRope(2);
    const CharmBead a{{0.2, 0.2}, 0.3, 0.1, 0};
    const CharmBead b{{0.2, 0.2}, 0.6, 0.1, 0};
    const CharmBead c{{0.2, 0.2}, 0.4, 0.1, 0};
    sim.setBeads({{a, b}, {c}});
    ASSERT_EQ(sim.beadDescriptions().size(), 2u);
    EXPECT_EQ(sim.beadDescriptions()[0], (std::vector<CharmBead>{a, b}));
    EXPECT_TRUE(sim.beadDescriptions()[1].empty());
    ASSERT_EQ(sim.beads().size(), 2u);
    for (const RopeBead& bead : sim.beads()) EXPECT_EQ(bead.owner, 0);
    // The reach is the largest sum of a bead's second and third values: 0.6 + 0.1 beats 0.3 + 0.1.
    EXPECT_DOUBLE_EQ(CharmBead::reach({a, b}), 0.7);
    EXPECT_EQ(CharmBead::reach({}), 0);
}

TEST(CharmStackTests, CoincidentCharmsPartVerticallyAndContactsClearOnAStackChange) {
    RopeSimulation sim = fittedRope(2);
    sim.resetToHanging();
    auto& nodes = Access::points(sim);
    const auto& slots = sim.charmLayout().slots;
    // With both centres in one spot there is no direction to push along, so the vertical is
    // chosen, with the upper charm going up; y grows downwards.
    nodes[static_cast<std::size_t>(slots[1].node)].position = nodes[static_cast<std::size_t>(slots[0].node)].position;
    const Point at = nodes[static_cast<std::size_t>(slots[0].node)].position;
    EXPECT_GT(Access::separateCharms(sim), 0);
    const Point upper = nodes[static_cast<std::size_t>(slots[0].node)].position;
    const Point lower = nodes[static_cast<std::size_t>(slots[1].node)].position;
    EXPECT_EQ(upper.x, at.x);
    EXPECT_EQ(lower.x, at.x);
    EXPECT_LT(upper.y, at.y);
    EXPECT_GT(lower.y, at.y);
    EXPECT_NEAR(lower.y - upper.y, slots[0].radius + slots[1].radius, 1e-9);
    EXPECT_GE(sim.contacts().depth[0], 0);

    // The separation only pushes: charms apart are left alone.
    EXPECT_EQ(Access::separateCharms(sim), 0);

    // Pair numbers depend on how many charms hang, so contacts kept across a stack change would
    // refer to the wrong pairs.
    sim.setCharmStack({CharmMetrics::standard()});
    EXPECT_EQ(sim.contacts(), CharmContacts{});
}

TEST(CharmStackTests, CollidingCharmsRaiseOneEventPerContact) {
    RopeSimulation sim = fittedRope(2);
    sim.resetToHanging();
    auto& nodes = Access::points(sim);
    const auto& slots = sim.charmLayout().slots;
    // Throw the lower charm up into the upper one.
    nodes[static_cast<std::size_t>(slots[1].node)].position =
        nodes[static_cast<std::size_t>(slots[0].node)].position + Point{0, 20};
    sim.step(1.0 / 240);
    const auto events = sim.takeCollisions();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 0);
    EXPECT_EQ(events[0].second, 1);
    EXPECT_GT(events[0].speed, 0);
    EXPECT_TRUE(sim.takeCollisions().empty());
}

TEST(CharmStackTests, CharmsStayApartWhileOneIsHeld) {
    struct Case {
        const char* name;
        RopeStyle style;
        int charms;
        bool release; // thrown after the first half
    } cases[] = {
        {"bottom charm swung across the anchor", RopeStyle::midnightCord, 3, false},
        {"on thread", RopeStyle::thread, 3, false},
        {"two charms", RopeStyle::goldChain, 2, false},
        {"thrown", RopeStyle::midnightCord, 3, true},
    };
    for (const auto& c : cases) {
        RopeSimulation sim = fittedRope(c.charms);
        sim.setStyle(c.style);
        sim.resetToHanging();
        // The drag begins from a settled rope, so overlap or stretch measured later comes from the
        // pulling.
        ASSERT_GT(framesUntilAsleep(sim), 0);
        ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
        const auto& slots = sim.charmLayout().slots;
        double worstOverlap = 0;
        double worstStretch = 0;
        // The run lasts 480 / 240 = 2 seconds; a thrown charm is let go after the first, and the
        // isDragging() guard then stops moving the target.
        for (int step = 0; step < 480; ++step) {
            // The target jumps between the two sides of the anchor every 0.05 s.
            const double side = (step / 12) % 2 ? 1 : -1;
            if (sim.isDragging()) sim.updateDrag(sim.anchor() + Point{200 * side, 0}, {});
            if (c.release && step == 240) sim.endDrag();
            sim.step(1.0 / 240);
            for (std::size_t i = 0; i < slots.size(); ++i) {
                for (std::size_t j = i + 1; j < slots.size(); ++j) {
                    const double minimum = slots[i].radius + slots[j].radius;
                    const double gap = sim.position(slots[i].node).distance(sim.position(slots[j].node));
                    // Overlap is a share of the radii's sum: with a sum of 60 and a gap of 59 it
                    // is 1/60, or 0.017, just under the limit.
                    worstOverlap = std::max(worstOverlap, (minimum - gap) / minimum);
                }
            }
            for (std::size_t k = 1; k < sim.points().size(); ++k) {
                // Link k - 1 joins nodes k - 1 and k, so there is one link fewer than nodes and
                // the loop starts at 1.
                const double limit = sim.stretchCeiling() * sim.restLength(static_cast<int>(k) - 1);
                worstStretch =
                    std::max(worstStretch, sim.points()[k].position.distance(sim.points()[k - 1].position) / limit);
            }
        }
        // Within about the solver's tolerance, and never at the cost of the stretch limit.
        EXPECT_LT(worstOverlap, 0.02) << c.name;
        EXPECT_LE(worstStretch, 1 + 1e-12) << c.name;
    }
}
