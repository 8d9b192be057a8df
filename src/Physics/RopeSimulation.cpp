/*
 * Runs the rope in fixed time steps: frame time collects in an accumulator, and each whole step
 * moves the free nodes, applies pointer and lift, solves the constraints and lets the beads follow
 * the cord. A new size or length recomputes the configuration and layout, then keeps the nodes or
 * builds a fresh chain. Enough still steps in a row put the rope to sleep, and no time is
 * simulated until it is woken.
 */
#include "Physics/RopeSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovrel {

namespace {
bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

RopeSimulation::RopeSimulation(const RopeConfiguration& configuration, Point anchor, const CharmMetrics& charmMetrics,
                               const std::optional<std::vector<CharmMetrics>>& charmStack, RopeStyle style,
                               RopeTimeProfile timeProfile)
    : anchor_(anchor),
      configuration_(configuration.applying(style, timeProfile, RopeMotion::full)),
      style_(style),
      timeProfile_(timeProfile) {
    if (charmStack && !charmStack->empty()) {
        const std::size_t kept = std::min(charmStack->size(), CharmStackLayout::maximumCharms);
        charmStack_.assign(charmStack->begin(), charmStack->begin() + static_cast<std::ptrdiff_t>(kept));
    } else {
        charmStack_ = {charmMetrics};
    }
    charmLayout_ = CharmStackLayout::resolve(charmStack_, {}, configuration_);
    reset();
}

const CharmMetrics& RopeSimulation::charmMetrics() const {
    return charmStack_.empty() ? CharmMetrics::standard() : charmStack_.back();
}

// --- Fitting and lifecycle

void RopeSimulation::resize(Size size) {
    const std::size_t nodesBefore = points_.size();
    configuration_ = RopeConfiguration::fitted(size, style_, timeProfile_, charmSize_, ropeLength_, canvasRopeLength_,
                                               motion_);
    const Size canvas{std::isfinite(size.width) ? size.width : 0, std::isfinite(size.height) ? size.height : 0};
    anchor_ = configuration_.anchor(canvas);
    refreshLayout();
    if (!stepped_ && nodesBefore > 0) {
        // A rope that has never moved is laid out anew for the canvas, whatever order the
        // caller set it up in: kept, its nodes would fly to the new anchor and lengths.
        if (introElapsed_ == 0.0) {
            layOutGathered();
        } else {
            rebuildChain(layoutAngle_);
        }
        wake();
    } else if (nodesBefore == static_cast<std::size_t>(std::max(configuration_.pointCount(), 0))) {
        // With an unchanged node count the nodes keep position and motion, and so do beads whose
        // owner and rest offset stay the same.
        rebuildBeads(true);
        wake();
    } else {
        // Moved nodes cannot be matched to a chain of another length, so their motion and any drag
        // are dropped.
        reset();
    }
}

double RopeSimulation::startAngle() const {
    return physics(motion_).startsAtRest ? 0.0 : configuration_.initialAngle;
}

// Clears drag and lift because their indices refer to the old nodes. Waking is left to the caller,
// once its own state is complete.
void RopeSimulation::rebuildChain(double angle) {
    points_ = RopePoint::chain(configuration_, anchor_, charmMetrics(), angle);
    layoutAngle_ = angle;
    stepped_ = false;
    accumulator_ = 0;
    dragIndex_.reset();
    dragVelocity_ = {};
    liftReel_ = 1;
    liftNode_.reset();
    lastStepCount_ = 0;
    // Comes last because beads are placed on the cord through the new nodes; it also sets the node
    // masses from the charm layout.
    rebuildBeads(false);
}

void RopeSimulation::reset() {
    rebuildChain(startAngle());
    wake();
}

void RopeSimulation::resetToHanging() {
    rebuildChain(0);
    wake();
}

void RopeSimulation::start() {
    if (isRunning_) return;
    if (points_.empty()) rebuildChain(startAngle());
    // Reduced motion shows the rope at rest.
    if (physics(motion_).startsAtRest) rebuildChain(0);
    accumulator_ = 0;
    // Set before waking: the callback may run a step at once, which would do nothing while the
    // rope counts as stopped.
    isRunning_ = true;
    wake();
}

void RopeSimulation::stop() {
    isRunning_ = false;
    accumulator_ = 0;
}

// The flag is cleared before the callback so that a step run inside it is not refused. Waking an
// awake rope only restarts the still count.
void RopeSimulation::wake() {
    const bool wasSleeping = isSleeping_;
    isSleeping_ = false;
    stillSteps_ = 0;
    if (wasSleeping && onWake) onWake();
}

// --- The loop

void RopeSimulation::step(double deltaTime) {
    const double h = configuration_.fixedTimeStep;
    // Time is not owed while stopped or asleep; a step that is not positive could never end.
    if (!isRunning_ || !(deltaTime > 0) || isSleeping_ || !(h > 0)) {
        lastStepCount_ = 0;
        return;
    }
    // Time beyond the cap is dropped, not simulated later. With a step of 0.01 s and a cap of 0.05
    // s, a frame of 1 s runs at most five steps.
    accumulator_ = std::min(configuration_.maxFrameDuration, accumulator_ + deltaTime);
    int count = 0;
    while (accumulator_ >= h) {
        advanceIntro(h);
        advance(h);
        accumulator_ -= h;
        ++count;
        noteStillness();
    }
    if (cordStale_) refreshCord();
    lastStepCount_ = count;
    // Sleep follows simulated time: a frame that ran no step changes nothing, and however the
    // frames slice the steps, every step's motion counts.
    if (count > 0 && stillSteps_ >= configuration_.stepsBeforeSleep()) isSleeping_ = true;
}

// Nodes move before the constraints are solved, so the solver corrects predicted positions and the
// next step reads its velocity from the corrected displacement.
void RopeSimulation::advance(double h) {
    stepped_ = true;
    enforceAnchor();
    integrate(h);
    driveDraggedPoint(h);
    updateLift(h);
    beginElasticStep();
    solveConstraints();
    contacts_.close(static_cast<int>(charmLayout_.slots.size()), h);
    enforceMaximumStretch();
    // Only beads follow the cord from step to step; without them the cord is refreshed once,
    // after the frame's last step, for the snapshot.
    if (beads_.empty()) {
        cordStale_ = true;
    } else {
        refreshCord();
    }
    advanceBeads(h);
}

void RopeSimulation::enforceAnchor() {
    if (points_.empty()) return;
    points_.front().position = anchor_;
    // Equal positions leave the anchor without displacement, so a moved anchor does not itself
    // count as motion.
    points_.front().previousPosition = anchor_;
}

void RopeSimulation::integrate(double h) {
    const double damping = configuration_.damping;
    const double limit = configuration_.maximumSpeed * h;
    // Limit and fall are distances per step: a gravity of 1000 with a step of 0.01 s adds 0.1.
    const double fall = configuration_.gravity * h * h;
    const int dragged = dragIndex_.value_or(-1);
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
        RopePoint& p = points_[static_cast<std::size_t>(i)];
        if (i == dragged || !(p.inverseMass > 0)) continue;
        // Only the carried motion is damped and limited; the fall is added afterwards and can
        // exceed the limit slightly.
        const Point v = ((p.position - p.previousPosition) * damping).limited(limit);
        p.previousPosition = p.position;
        p.position = p.position + v + Point{0, fall};
    }
}

bool RopeSimulation::movesFasterThan(double threshold) const {
    const double limit = threshold > 0 ? threshold * threshold : 0;
    for (const RopePoint& p : points_) {
        if (p.displacement().magnitudeSquared() > limit) return true;
    }
    for (const RopeBead& b : beads_) {
        if (b.displacement().magnitudeSquared() > limit) return true;
    }
    return false;
}

void RopeSimulation::noteStillness() {
    // A drag or a running introduction counts as motion even when nothing moves. The rest speed is
    // turned into a distance per step to match the displacements.
    if (dragIndex_ || introElapsed_ || movesFasterThan(configuration_.restSpeed * configuration_.fixedTimeStep)) {
        stillSteps_ = 0;
    } else if (stillSteps_ < std::numeric_limits<int>::max()) {
        ++stillSteps_;
    }
}

// --- Impulses and masses

bool RopeSimulation::impulse(Point velocity, int index) {
    if (index < 0 || index >= static_cast<int>(points_.size())) return false;
    RopePoint& p = points_[static_cast<std::size_t>(index)];
    if (!(p.inverseMass > 0) || !isFinite(velocity)) return false;
    // Rewrites the previous position, so the node does not jump; the next integration turns the
    // difference into damped, limited motion.
    p.setVelocity(velocity, configuration_.fixedTimeStep);
    return true;
}

void RopeSimulation::applyImpulse(Point velocity, int index) {
    if (!impulse(velocity, index)) return;
    wake();
}

// Lasts only until the masses are next recomputed, which overwrites it, and does not wake the
// rope.
void RopeSimulation::setInverseMass(double value, int index) {
    if (index < 0 || index >= static_cast<int>(points_.size())) return;
    points_[static_cast<std::size_t>(index)].inverseMass = value;
}

// --- Setters

void RopeSimulation::retune() { configuration_ = configuration_.applying(style_, timeProfile_, motion_); }

void RopeSimulation::setTimeProfile(RopeTimeProfile profile) {
    if (profile == timeProfile_) return;
    timeProfile_ = profile;
    retune();
}

void RopeSimulation::setMotion(RopeMotion motion) {
    if (motion == motion_) return;
    motion_ = motion;
    retune();
}

void RopeSimulation::setStyle(RopeStyle style) {
    if (style == style_) return;
    style_ = style;
    retune();
    refreshLayout();
    applyMasses();
    wake();
}

void RopeSimulation::setRopeLength(double length, std::optional<double> canvas, Size size) {
    // A length that is not finite would make every position NaN.
    if (!std::isfinite(length) || (canvas && !std::isfinite(*canvas))) return;
    if (length == ropeLength_ && canvas == canvasRopeLength_) return;
    ropeLength_ = length;
    canvasRopeLength_ = canvas;
    resize(size);
}

void RopeSimulation::setCharmSize(double size, Size canvas) {
    if (!std::isfinite(size) || size == charmSize_) return;
    charmSize_ = size;
    resize(canvas);
}

void RopeSimulation::setRopePhysics(RopePhysics physics) {
    if (physics == ropePhysics_) return;
    ropePhysics_ = physics;
    wake();
}

} // namespace tovrel
