// The smoothed cord, charm spans and orientations, the beads and the node masses.
#include "Physics/RopeSimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {
// The angle of a charm straight below its knot, since y grows downwards.
constexpr double kUpright = std::numbers::pi / 2;
// How strongly a bead is drawn back to its home place per step.
constexpr double kHomePull = 0.05;
// How far from home a bead may slide, in spacing radii.
constexpr double kHomeLeash = 0.6;
constexpr double kMinimumMass = 0.0001;

// NaN takes the lower bound.
double clampTo(double value, double lo, double hi) { return !(value > lo) ? lo : (value > hi ? hi : value); }
} // namespace

Point RopeSimulation::position(int node) const {
    if (node < 0 || node >= static_cast<int>(points_.size())) return anchor_;
    return points_[static_cast<std::size_t>(node)].position;
}

// The arc length where the charm's span starts, which is its knot. An index without a span gives
// the end of the cord.
double RopeSimulation::knotArc(int charm) const {
    if (charm < 0 || charm >= static_cast<int>(charmSpans_.size())) return cordLength_;
    return charmSpans_[static_cast<std::size_t>(charm)].lower;
}

// Rebuilds the curve through the nodes, then derives each charm's arc range and angle from it, top
// to bottom. With fewer than two nodes the previous curve and spans stay as they were.
void RopeSimulation::refreshCord() {
    cordStale_ = false;
    if (points_.size() < 2) return;
    curve_.rebuild(
        static_cast<int>(points_.size()), [this](int i) { return points_[static_cast<std::size_t>(i)].position; },
        charmCenter(), 4);
    charmSpans_.clear();
    charmOrientations_.clear();

    for (const Slot& slot : charmLayout_.slots) {
        const Point center = drawnCenter(slot);
        // The knot sits at this distance from the charm's centre, so the cord's crossings of that
        // circle bound the span.
        const double reach = slot.radius * slot.knotInset;
        double lower = 0;
        double upper = 0;
        if (curve_.samples.size() >= 2) {
            const int k = curve_.sampleIndex(slot.node);
            if (reach > 0) {
                lower = curve_.crossingBackward(k, center, reach);
                upper = std::max(lower, curve_.crossingForward(k, center, reach));
            } else {
                lower = upper = curve_.cumulative[static_cast<std::size_t>(k)];
            }
        }
        double from = 0;
        if (!charmSpans_.empty()) {
            ArcRange& previous = charmSpans_.back();
            // Keeps the spans in order where circles overlap. With 40 to 70 above and 60 to 90
            // here, the span above is cut to 40 to 60; if this one started at 80, the other would
            // keep its 70.
            lower = std::max(lower, previous.lower);
            upper = std::max(upper, previous.lower);
            // The span above ends where this one starts.
            previous.upper = std::min(lower, previous.upper);
            from = previous.upper;
        }
        charmSpans_.push_back({lower, upper});

        // The search starts where the span above ends, and the result is held at or before this
        // charm's lower bound.
        const double entry = std::min(lower, curve_.arcFirstEnteringCircle(center, reach, from).value_or(lower));
        Point direction = center - curve_.point(entry);
        if (slot.holdsRope) {
            if (const auto span = heldSpan(slot)) direction = position(span->upper) - position(span->lower);
        }
        // Too short a direction has no usable angle, so the charm is taken as upright.
        double angle = direction.magnitudeSquared() > kZeroLength ? std::atan2(direction.y, direction.x) : kUpright;
        if (!slot.holdsRope) angle = settledOrientation(angle, slot, static_cast<int>(charmOrientations_.size()));
        charmOrientations_.push_back(angle);
    }
    // Kept for the next refresh, which clears the current list before working out new angles.
    previousOrientations_ = charmOrientations_;
    // The cord ends at the bottom charm's knot, not at the last node.
    cordLength_ = charmSpans_.empty() ? curve_.length() : charmSpans_.back().lower;
    cordEnd_ = curve_.point(cordLength_);
}

// Each bead first moves as a free particle, is then brought back to the cord and drawn towards
// home. Positions are written only after spacing has settled all the arcs.
void RopeSimulation::advanceBeads(double h) {
    if (beads_.empty() || curve_.samples.size() < 2) return;
    const double length = curve_.length();
    const double limit = configuration_.maximumSpeed * h;
    for (RopeBead& bead : beads_) {
        const Point v = ((bead.position - bead.previousPosition) * configuration_.damping).limited(limit);
        const Point predicted{bead.position.x + v.x, bead.position.y + v.y + configuration_.gravity * h * h};
        const double home = clampTo(knotArc(bead.owner) - bead.restOffset, 0, length);
        const double nearest = curve_.arcNearest(predicted, bead.arc,
                                                 1.6 * bead.spacingRadius + configuration_.segmentLength);
        const double pulled = nearest + kHomePull * (home - nearest);
        const double leash = kHomeLeash * bead.spacingRadius;
        // With home at 120, a nearest arc of 100 is pulled to 101; a spacing radius of 10 allows 6
        // either way, so the bead ends at 114.
        bead.arc = clampTo(pulled, home - leash, home + leash);
    }
    separateBeads();
    for (RopeBead& bead : beads_) {
        // Spacing can push a bead past an end of the curve, so the arc is bounded again.
        bead.arc = clampTo(bead.arc, 0, length);
        // The next step's velocity thus comes from the motion the bead really made along the cord.
        bead.previousPosition = bead.position;
        bead.position = curve_.point(bead.arc);
        bead.angle = curve_.angle(bead.arc);
    }
}

double RopeSimulation::beadCeiling(int i) const {
    const RopeBead& bead = beads_[static_cast<std::size_t>(i)];
    return knotArc(bead.owner) - bead.spacingRadius - bead.clearance;
}

// The smallest arc for the bead's centre: within the charm's bead span above the knot, and at
// least its own radius from the top.
double RopeSimulation::beadFloor(int i) const {
    const RopeBead& bead = beads_[static_cast<std::size_t>(i)];
    if (bead.owner < 0 || bead.owner >= static_cast<int>(charmLayout_.slots.size())) return bead.spacingRadius;
    const double span = charmLayout_.slots[static_cast<std::size_t>(bead.owner)].beadSpan;
    return std::max(bead.spacingRadius, knotArc(bead.owner) - span);
}

// Expects beads of one owner side by side, with entry i + 1 further down the cord than entry i.
// The first sweep pushes beads up from the knot, the second pushes them down from the floor; a
// second round follows because one sweep can disturb the other.
void RopeSimulation::separateBeads() {
    const int count = static_cast<int>(beads_.size());
    auto at = [this](int i) -> RopeBead& { return beads_[static_cast<std::size_t>(i)]; };
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = count - 1; i >= 0; --i) {
            double upper = beadCeiling(i);
            if (i + 1 < count && at(i + 1).owner == at(i).owner) {
                // With radii of 5 and 5 and the next bead at 100, this one may reach 90.
                upper = std::min(upper, at(i + 1).arc - at(i).spacingRadius - at(i + 1).spacingRadius);
            }
            at(i).arc = std::min(at(i).arc, upper);
        }
        for (int i = 0; i < count; ++i) {
            double lower = beadFloor(i);
            if (i > 0 && at(i - 1).owner == at(i).owner) {
                lower = std::max(lower, at(i - 1).arc + at(i - 1).spacingRadius + at(i).spacingRadius);
            }
            // A lower bound never lifts a bead past its ceiling.
            at(i).arc = std::max(at(i).arc, std::min(beadCeiling(i), lower));
        }
    }
}

// The factor that shrinks bead offsets until the topmost bead fits the span. With a span of 100,
// radius 50, top offset 2.2 and spacing ratio 0.2, the reach is 110 and the room 90, giving about
// 0.82.
double RopeSimulation::beadSqueeze(int charm, double radius, const Slot& slot) const {
    if (charm < 0 || charm >= static_cast<int>(beadDescriptions_.size())) return 1;
    const auto& list = beadDescriptions_[static_cast<std::size_t>(charm)];
    if (list.empty()) return 1;
    const CharmBead* top = &list.front();
    for (const CharmBead& bead : list) {
        if (bead.offset > top->offset) top = &bead;
    }
    const double reach = top->offset * radius;
    const double room = slot.beadSpan - top->spacingRatio() * radius;
    if (reach > kZeroLength && reach > room) return std::max(room / reach, 0.0);
    return 1;
}

// Each limit belongs to the larger step: a radius of 40 already gives 13.
double RopeSimulation::beadClearance(double radius) {
    if (radius < 40) return 9;
    if (radius < 60) return 13;
    return 17;
}

double RopeSimulation::effectiveMass(const Slot& slot) const {
    return std::max(slot.mass * physics(style_).massScale, kMinimumMass);
}

// The cord is refreshed first because knots and homes are arc lengths on it. Both ways out
// recompute the masses, as beads weigh on the nodes.
void RopeSimulation::rebuildBeads(bool preservingMotion) {
    refreshCord();
    if (beadDescriptions_.empty() || charmLayout_.slots.empty() || points_.size() < 2) {
        beads_.clear();
        applyMasses();
        return;
    }
    const bool haveCurve = curve_.samples.size() >= 2;
    std::vector<RopeBead> next;
    for (std::size_t c = 0; c < charmLayout_.slots.size() && c < beadDescriptions_.size(); ++c) {
        const Slot& slot = charmLayout_.slots[c];
        const auto& list = beadDescriptions_[c];
        const double r = slot.radius;
        if (!(r > 0) || list.empty()) continue;
        const int owner = static_cast<int>(c);
        // Without a curve the rope is taken as straight: node 10, segments of 12, an inset of 0.5
        // and radius 40 give 120 − 20 = 100.
        const double knot =
            haveCurve ? knotArc(owner) : slot.node * configuration_.segmentLength - slot.knotInset * r;
        const double squeeze = beadSqueeze(owner, r, slot);
        double lowest = (list.front().offset * squeeze - list.front().spacingRatio()) * r;
        for (const CharmBead& b : list) lowest = std::min(lowest, (b.offset * squeeze - b.spacingRatio()) * r);
        const double clearance = beadClearance(r) + list.front().topAboveKnot * r;
        // Raises the whole list together until its lowest edge clears the knot: an edge at 5 with
        // a clearance of 13 shifts by 8, while one at 20 needs no shift.
        const double shift = std::max(clearance - lowest, 0.0);

        for (const CharmBead& b : list) {
            RopeBead bead;
            bead.restOffset = b.offset * r * squeeze + shift;
            bead.spacingRadius = b.spacingRatio() * r;
            bead.size = {b.size.width * r, b.size.height * r};
            bead.mass = b.mass;
            bead.owner = owner;
            bead.clearance = clearance;
            // The offset must match exactly; a bead whose offset changed counts as new and starts
            // at home without velocity.
            const auto kept = preservingMotion ? std::find_if(beads_.begin(), beads_.end(),
                                                              [&](const RopeBead& old) {
                                                                  return old.owner == owner &&
                                                                         old.restOffset == bead.restOffset;
                                                              })
                                               : beads_.end();
            if (kept != beads_.end()) {
                bead.position = kept->position;
                bead.previousPosition = kept->previousPosition;
                bead.arc = kept->arc;
                bead.angle = kept->angle;
            } else {
                bead.arc = clampTo(knot - bead.restOffset, 0, curve_.length());
                bead.position = bead.previousPosition = curve_.point(bead.arc);
                bead.angle = curve_.angle(bead.arc);
            }
            next.push_back(bead);
        }
    }
    // Replaced only now, because the loop above looks up the old beads.
    beads_ = std::move(next);
    applyMasses();
}

// Starts again from a mass of 1 per node, adds the charms and then the beads, so repeated calls do
// not pile up weight.
void RopeSimulation::applyMasses() {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return;
    points_.front().inverseMass = 0;
    for (int i = 1; i < n; ++i) points_[static_cast<std::size_t>(i)].inverseMass = 1;

    std::vector<double> charge(static_cast<std::size_t>(n), 0.0);
    for (const Slot& slot : charmLayout_.slots) {
        if (slot.node >= 1 && slot.node < n) charge[static_cast<std::size_t>(slot.node)] += effectiveMass(slot);
    }
    for (int i = 1; i < n; ++i) {
        const double load = charge[static_cast<std::size_t>(i)];
        if (!(load > 0)) continue;
        // An inner node keeps the cord's mass of 1 beside its charm, while the last counts the
        // charm alone: a mass of 4 gives 1/5 inside and 1/4 at the end.
        const double base = i == n - 1 ? 0.0 : 1.0;
        points_[static_cast<std::size_t>(i)].inverseMass = 1 / std::max(kMinimumMass, base + load);
    }

    const double segment = configuration_.segmentLength;
    if (beads_.empty() || !(segment > kZeroLength)) return;
    std::vector<double> carried(static_cast<std::size_t>(n), 0.0);
    for (const RopeBead& bead : beads_) {
        // A bead's mass is shared by the nodes on either side: arc 27 with segments of 10 gives
        // 2.7, so node 2 takes 0.3 of it and node 3 takes 0.7.
        const double x = clampTo(bead.arc / segment, 0, n - 1);
        const int j = static_cast<int>(x);
        const double f = x - j;
        carried[static_cast<std::size_t>(j)] += (1 - f) * bead.mass;
        carried[static_cast<std::size_t>(std::min(j + 1, n - 1))] += f * bead.mass;
    }
    // Skips node 0, which stays pinned whatever share of a bead falls on it.
    for (int i = 1; i < n; ++i) {
        const double load = carried[static_cast<std::size_t>(i)];
        if (!(load > 0)) continue;
        RopePoint& p = points_[static_cast<std::size_t>(i)];
        // Inverse masses cannot be added, so the value is turned back into a mass: 0.2 means 5,
        // and a load of 3 makes it 1/8.
        const double mass = load + 1 / std::max(kZeroLength, p.inverseMass);
        p.inverseMass = 1 / std::max(kMinimumMass, mass);
    }
}

} // namespace tovrel
