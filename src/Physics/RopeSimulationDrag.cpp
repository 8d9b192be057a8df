// Pointer interaction: drag, throw, lift and repel.
#include "Physics/RopeSimulation.h"

#include "Models/ReactiveTable.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {
// How far beyond its radius a charm can be grabbed, points.
constexpr double kGrabMargin = 10;
// Slack left in the rope above a lifted charm.
constexpr double kLiftSlack = 1.02;
constexpr double kLeastLiftReel = 0.04;
// Elastic links let a dragged charm go this much farther.
constexpr double kElasticReach = 1.5;

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

std::optional<RopeSimulation::Slot> RopeSimulation::charm(Point at) const {
    const int nodes = static_cast<int>(points_.size());
    std::optional<Slot> best;
    double bestDistance = 0;
    for (auto it = charmLayout_.slots.rbegin(); it != charmLayout_.slots.rend(); ++it) {
        if (it->node < 0 || it->node >= nodes) continue;
        const double d = at.distance(points_[static_cast<std::size_t>(it->node)].position);
        if (!(d <= it->radius + kGrabMargin)) continue;
        // On equal distance the slot met first, the later one, keeps it.
        if (!best || d < bestDistance) {
            best = *it;
            bestDistance = d;
        }
    }
    return best;
}

bool RopeSimulation::beginDrag(Point at) {
    const auto slot = charm(at);
    if (!slot) return false;
    dragIndex_ = slot->node;
    // Limited from the start, so the first steps never pull the rope past its reach.
    dragTarget_ = reachableTarget(at);
    dragVelocity_ = {};
    wake();
    return true;
}

void RopeSimulation::updateDrag(Point to, Point velocity) {
    if (!dragIndex_) return;
    // A pointer position that is not finite leaves the target where it was.
    if (isFinite(to)) dragTarget_ = reachableTarget(to);
    const Point scaled = isFinite(velocity) ? velocity * configuration_.throwScale : Point{};
    dragVelocity_ = scaled.limited(configuration_.maximumSpeed);
}

void RopeSimulation::endDrag() {
    dragIndex_.reset();
    dragVelocity_ = {};
}

std::optional<int> RopeSimulation::draggedCharmSlot() const {
    if (!dragIndex_) return std::nullopt;
    for (std::size_t i = 0; i < charmLayout_.slots.size(); ++i) {
        if (charmLayout_.slots[i].node == *dragIndex_) return static_cast<int>(i);
    }
    return std::nullopt;
}

Point RopeSimulation::reachableTarget(Point target) const {
    const int k = dragIndex_.value_or(static_cast<int>(points_.size()) - 1);
    const double elastic = ropePhysics_ == RopePhysics::elastic ? kElasticReach : 1.0;
    const double reach = k * configuration_.segmentLength * configuration_.maximumReachRatio * elastic;
    const Point o = target - anchor_;
    const double d = o.magnitude();
    Point t = target;
    if (d > reach && d > kZeroLength) t = anchor_ + o / d * reach;

    const double held = heldReach();
    const double line = anchor_.y + held;
    if (line <= t.y) return t;

    // Above the line: slide along it, no farther out than the reach allows.
    const double r = std::min(0.94 * reach, d);
    const double w = r > held ? std::sqrt(r * r - held * held) : 0;
    double offset;
    if (d > 0.94 * reach) {
        offset = o.x >= 0 ? w : -w;
    } else {
        offset = clampFinite(t.x - anchor_.x, -w, w, 0);
    }
    return {anchor_.x + offset, line};
}

double RopeSimulation::liftClearance(int node) const {
    const auto& slots = charmLayout_.slots;
    const auto slot = std::find_if(slots.begin(), slots.end(), [node](const Slot& s) { return s.node == node; });
    if (slot == slots.end()) return 0;
    const int owner = static_cast<int>(slot - slots.begin());
    double beadsAbove = 0;
    for (const RopeBead& bead : beads_) {
        if (bead.owner == owner) beadsAbove = std::max(beadsAbove, bead.restOffset + bead.spacingRadius);
    }
    return beadsAbove + slot->knotRadius();
}

double RopeSimulation::heldReach() const { return dragIndex_ ? liftClearance(*dragIndex_) : 0; }

void RopeSimulation::driveDraggedPoint(double h) {
    if (!dragIndex_) return;
    RopePoint& p = points_[static_cast<std::size_t>(*dragIndex_)];
    const Point q = p.position;
    p.position = q + (dragTarget_ - q).limited(configuration_.maximumSpeed * h);
    p.previousPosition = p.position - dragVelocity_ * h;
}

double RopeSimulation::restLength(int link) const {
    const double rest = configuration_.segmentLength * reelFraction_;
    if (liftReel_ < 1 && link >= 0 && link < static_cast<int>(liftLinks_.size()) &&
        liftLinks_[static_cast<std::size_t>(link)]) {
        return rest * liftReel_;
    }
    return rest;
}

void RopeSimulation::clearLift() {
    liftReel_ = 1;
    liftNode_.reset();
}

void RopeSimulation::updateLift(double h) {
    int b;
    if (dragIndex_) {
        b = *dragIndex_;
        liftNode_ = b;
    } else if (liftNode_) {
        b = *liftNode_;
    } else {
        clearLift();
        return;
    }
    const int n = static_cast<int>(points_.size());
    const auto& slots = charmLayout_.slots;
    // Only the top charm, or a lone one, lifts.
    if (!(b > 0 && b < n) || !(configuration_.segmentLength > 0) || (!slots.empty() && b != slots.front().node)) {
        clearLift();
        return;
    }
    const std::vector<bool>& held = heldLinks();
    liftLinks_.assign(static_cast<std::size_t>(n - 1), false);
    int m = 0;
    for (int i = 0; i < b; ++i) {
        if (held[static_cast<std::size_t>(i)]) continue;
        liftLinks_[static_cast<std::size_t>(i)] = true;
        ++m;
    }
    if (m == 0) {
        clearLift();
        return;
    }
    const double L = configuration_.segmentLength * reelFraction_;
    const double u = anchor_.distance(points_[static_cast<std::size_t>(b)].position) * (dragIndex_ ? kLiftSlack : 1.0);
    const double w = clampFinite((u - (b - m) * L) / (m * L), kLeastLiftReel, 1, 1);
    if (dragIndex_) {
        // Taken in at no more than the speed limit in total; paid out at once.
        liftReel_ = w < liftReel_ ? std::max(w, liftReel_ - h * configuration_.maximumSpeed / (L * m)) : w;
    } else {
        liftReel_ = std::max(liftReel_, w);
        if (liftReel_ >= 1) clearLift();
    }
}

bool RopeSimulation::repel(Point from, Point velocity) {
    if (motion_ == RopeMotion::reduced || dragIndex_ || charmLayout_.slots.empty()) return false;
    const int nodes = static_cast<int>(points_.size());
    const double h = configuration_.fixedTimeStep;
    bool pushed = false;
    for (const Slot& slot : charmLayout_.slots) {
        if (slot.node < 0 || slot.node >= nodes) continue;
        const RopePoint& p = points_[static_cast<std::size_t>(slot.node)];
        const auto push = ReactiveTable::push(p.position, slot.radius, slot.radius + kGrabMargin, from, velocity);
        if (!push) continue;
        const double speed = push->magnitude();
        if (!(speed > kZeroLength)) continue;
        const Point u = *push / speed;
        const Point current = p.displacement() / h;
        const double along = current.x * u.x + current.y * u.y;
        // A charm already moving away at least as fast is left alone.
        if (speed > along) pushed |= impulse(current + u * (speed - along), slot.node);
    }
    if (!pushed) return false;
    wake();
    return true;
}

} // namespace tovrel
