/*
 * Runs a private rope simulation and hands its state out as snapshots. Changes to the rope end in
 * publish(), which notifies only when the snapshot differs. The paused flag tells the view whether
 * to send frames: a push or an entrance clears it, as do a resize and a new charm unless motion is
 * reduced, and coming to rest sets it.
 */
#include "Views/Studio/PreviewRopeDriver.h"

#include "Physics/RopeConfiguration.h"

namespace tovrel {

namespace {
constexpr double kLongestStep = 0.25; // seconds; a longer gap is a pause or a hitch, not motion
constexpr double kEarlyRestFactor = 6;
} // namespace

PreviewRopeDriver::PreviewRopeDriver()
    : simulation_(RopeConfiguration::standard(), Point{0, 0}, CharmMetrics::standard(), std::nullopt, RopeStyle::thread,
                  RopeTimeProfile::afternoon) {}

void PreviewRopeDriver::publish() {
    RopeSnapshot next = simulation_.snapshot();
    if (next == snapshot_) return;
    snapshot_ = std::move(next);
    snapshotChanged_.notify();
}

void PreviewRopeDriver::applyTuning() {
    // The simulation's resize rebuilds its configuration from the standard one.
    if (settlesEarly_) simulation_.setRestSpeed(kEarlyRestFactor * RopeConfiguration::standard().restSpeed);
}

void PreviewRopeDriver::setPaused(bool paused) {
    if (paused == isPaused_) return;
    isPaused_ = paused;
    pausedChanged_.notify();
}

void PreviewRopeDriver::configure(Size size, const CharmRef& charm, bool reducesMotion, double charmSize,
                                  bool settlesEarly) {
    // Set first, because setCharm() below pauses or resumes by this flag.
    reducesMotion_ = reducesMotion;
    settlesEarly_ = settlesEarly;
    simulation_.assignCharmSize(charmSize);
    lastSize_ = size;
    simulation_.resize(size);
    applyTuning();
    simulation_.start();
    setCharm(charm);
    if (reducesMotion_) simulation_.resetToHanging();
    publish();
}

void PreviewRopeDriver::tick(double seconds) {
    if (!lastTime_) {
        lastTime_ = seconds;
        return;
    }
    const double dt = seconds - *lastTime_;
    // The upper limit drops a long gap instead of making the rope leap; the time is still recorded
    // below, so the next step is measured from this tick.
    if (dt > 0 && dt < kLongestStep) {
        simulation_.step(dt);
        publish();
        if (simulation_.isSleeping()) {
            setPaused(true);
            // Forgotten so that the time spent at rest is not stepped as motion at the next start.
            lastTime_.reset();
            return;
        }
    }
    lastTime_ = seconds;
}

void PreviewRopeDriver::resize(Size size) {
    // Written as negated comparisons so that a NaN side is turned away too.
    if (!(size.width > 0) || !(size.height > 0)) return;
    if (lastSize_ && *lastSize_ == size) return;
    lastSize_ = size;
    simulation_.resize(size);
    // Has to follow every resize, which puts the usual rest speed back.
    applyTuning();
    publish();
    setPaused(reducesMotion_);
}

void PreviewRopeDriver::setCharm(const CharmRef& charm) {
    if (!charm) {
        layers_.clear();
        layersChanged_.notify();
        return;
    }
    simulation_.setCharmMetrics(charm->metrics());
    layers_.clear();
    layers_.emplace_back(charm, charm->hangingArtwork(), 1, 1);
    layersChanged_.notify();
    publish();
    setPaused(reducesMotion_);
}

void PreviewRopeDriver::restart() {
    // The next tick only records its time, so the pause before the push does not count as motion.
    lastTime_.reset();
    publish();
    setPaused(false);
}

void PreviewRopeDriver::playEntrance() {
    if (reducesMotion_) return;
    simulation_.beginIntro();
    restart();
}

void PreviewRopeDriver::swing() {
    if (reducesMotion_) return;
    simulation_.reset();
    restart();
}

void PreviewRopeDriver::setReducesMotion(bool value) {
    reducesMotion_ = value;
    // Turning reduced motion off starts nothing; the rope stays as it is until the next push,
    // entrance, resize or charm.
    if (!value) return;
    simulation_.resetToHanging();
    publish();
    setPaused(true);
}

} // namespace tovrel
