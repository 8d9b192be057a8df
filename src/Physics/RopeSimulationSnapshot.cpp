// The per-frame snapshot and how each charm's drawn angle settles.
#include "Physics/RopeSimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {
constexpr double kUpright = std::numbers::pi / 2;
// Below this share of its length the cord counts as slack, at the upper bound as straight.
constexpr double kSlackShare = 0.72;
constexpr double kStraightShare = 0.9;
// The most a charm turns in one fixed step, radians.
constexpr double kTurnPerStep = 0.25;
} // namespace

RopeSnapshot RopeSimulation::snapshot() const {
    RopeSnapshot shot;
    shot.points.reserve(points_.size());
    for (const RopePoint& p : points_) shot.points.push_back(p.position);
    shot.charms = charmPlacements();
    shot.beads.reserve(beads_.size());
    for (const RopeBead& b : beads_) shot.beads.push_back({b.position, b.angle, b.size, b.owner, b.arc});
    shot.maximumStretch = measuredMaximumStretch();
    shot.isDragging = isDragging();
    shot.webBloom = webBloom();
    return shot;
}

std::vector<CharmPlacement> RopeSimulation::charmPlacements() const {
    std::vector<CharmPlacement> placements;
    placements.reserve(charmLayout_.slots.size());
    const int lastNode = static_cast<int>(points_.size()) - 1;
    for (std::size_t i = 0; i < charmLayout_.slots.size(); ++i) {
        const Slot& slot = charmLayout_.slots[i];
        CharmPlacement p;
        p.center = drawnCenter(slot);
        p.radius = slot.radius;
        p.knotInset = slot.knotInset;
        // The layout decides how many charms there are. The orientation and span lists may be
        // shorter; a charm without an entry stands upright, with both cord ends at cordLength_.
        p.angle = i < charmOrientations_.size() ? charmOrientations_[i] : kUpright;
        if (i < charmSpans_.size()) {
            p.cordEntry = charmSpans_[i].lower;
            p.cordExit = charmSpans_[i].upper;
        } else {
            p.cordEntry = cordLength_;
            p.cordExit = cordLength_;
        }
        // No cord runs below the bottom charm.
        if (slot.node == lastNode) p.cordExit = p.cordEntry;
        placements.push_back(p);
    }
    return placements;
}

Point RopeSimulation::drawnCenter(const Slot& slot) const {
    // A charm that holds a stretch of rope is drawn midway between the ends of that span; without
    // a span it falls back to its node.
    if (slot.holdsRope) {
        if (const auto span = heldSpan(slot)) return (position(span->lower) + position(span->upper)) * 0.5;
    }
    return position(slot.node);
}

double RopeSimulation::measuredMaximumStretch() const {
    const double segment = configuration_.segmentLength;
    // The negated comparison also catches a NaN segment length, which returns the neutral 1
    // instead of reaching the division.
    if (!(segment > kZeroLength) || points_.size() < 2) return 1;
    double longest = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        longest = std::max(longest, points_[i].position.distance(points_[i - 1].position));
    }
    return longest / segment;
}

Point RopeSimulation::charmCenter() const { return points_.empty() ? Point{} : points_.back().position; }

// fmod leaves a difference of less than a full turn either way, and one correction brings it
// within half a turn. From 3 to -3 radians, -6 becomes about 0.28, the short way round.
double RopeSimulation::shortestTurn(double from, double to) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double r = std::fmod(to - from, kTwoPi);
    if (r > std::numbers::pi) r -= kTwoPi;
    if (r < -std::numbers::pi) r += kTwoPi;
    return r;
}

// Blends between upright and the given angle by how straight the cord above the charm is, then
// limits the turn from the previous orientation. A charm on a slack cord therefore hangs upright.
double RopeSimulation::settledOrientation(double angle, const Slot& slot, int index) const {
    const int top = index > 0 && index - 1 < static_cast<int>(charmLayout_.slots.size())
                        ? charmLayout_.slots[static_cast<std::size_t>(index) - 1].node
                        : 0;
    const int end = slot.node;

    // The cord's length between the two, in nominal units.
    double length = 0;
    const int links = static_cast<int>(points_.size()) - 1;
    for (int i = std::max(top, 0); i < std::min(end, links); ++i) {
        const double rest = restLength(i);
        if (!(rest > kZeroLength)) continue;
        const double link = position(i + 1).distance(position(i));
        // Each link counts as one reeled segment times its own stretch, whatever its rest length.
        // With segment 10, fraction 0.5, rest 5 and link 6 it adds 6.
        length += configuration_.segmentLength * reelFraction_ * (link / rest);
    }
    const double chord = position(top).distance(position(end));
    const double straightness = length > kZeroLength ? chord / length - kSlackShare : 0.28;
    // A chord of 0.81 of the length gives 0.09 / 0.18 = 0.5, which the smoothstep below keeps at
    // 0.5, halfway between upright and the angle. The 0.28 for a zero length exceeds 0.18 and so
    // counts as fully straight.
    const double t = clampFinite(straightness / (kStraightShare - kSlackShare), 0, 1, 0);
    const double s = t * t * (3 - 2 * t);
    const double target = kUpright + s * shortestTurn(kUpright, angle);

    if (index >= 0 && index < static_cast<int>(previousOrientations_.size())) {
        const double previous = previousOrientations_[static_cast<std::size_t>(index)];
        // Measured along the shorter way, so crossing the seam at half a turn causes no full spin.
        // A wanted turn of 1 radian advances by 0.25 in this step.
        return previous + clampFinite(shortestTurn(previous, target), -kTurnPerStep, kTurnPerStep, 0);
    }
    return target;
}

} // namespace tovrel
