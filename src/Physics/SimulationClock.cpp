/*
 * Turns the timestamps of a display link into delta times for onTick. start takes ownership of the
 * link and hooks handleTick to it; handleTick and wake both measure from the shared lastTimestamp_
 * and then replace it. Throttling and resting only choose the frame rate range, and a rest exists
 * only within throttling, so leaving one clears the other.
 */
#include "Physics/SimulationClock.h"

#include <algorithm>

namespace tovrel {

void SimulationClock::start(std::unique_ptr<DisplayLink> link) {
    if (displayLink_ || !link) return;
    displayLink_ = std::move(link);
    lastTimestamp_.reset();
    isThrottled_ = false;
    isResting_ = false;
    displayLink_->setHandler([this](double timestamp) { handleTick(timestamp); });
    displayLink_->setPreferredFrameRateRange(FrameRateRange::normal());
}

void SimulationClock::stop() {
    displayLink_.reset();
    lastTimestamp_.reset();
    isThrottled_ = false;
    isResting_ = false;
}

void SimulationClock::setThrottled(bool throttled) {
    if (!displayLink_ || throttled == isThrottled_) return;
    isThrottled_ = throttled;
    isResting_ = false;
    displayLink_->setPreferredFrameRateRange(throttled ? FrameRateRange::throttled() : FrameRateRange::normal());
}

void SimulationClock::setResting(bool resting) {
    if (!displayLink_ || !isThrottled_ || resting == isResting_) return;
    isResting_ = resting;
    displayLink_->setPreferredFrameRateRange(resting ? FrameRateRange::resting() : FrameRateRange::throttled());
}

void SimulationClock::tick(double deltaTime) {
    isTicking_ = true;
    if (onTick) onTick(deltaTime);
    isTicking_ = false;
}

void SimulationClock::handleTick(double timestamp) {
    if (lastTimestamp_) {
        const double dt = timestamp - *lastTimestamp_;
        lastTimestamp_ = timestamp;
        if (dt > 0) tick(dt);
        return;
    }
    // The first frame after a start only records the time.
    lastTimestamp_ = timestamp;
}

void SimulationClock::wake() {
    if (!displayLink_) return;
    if (isThrottled_) {
        isThrottled_ = false;
        isResting_ = false;
        displayLink_->setPreferredFrameRateRange(FrameRateRange::normal());
    }
    // An extra tick inside a running one would nest, and before the first frame there is no time
    // to measure from.
    if (isTicking_ || !lastTimestamp_) return;
    const double now = displayLink_->now();
    // After a long gap at most 1/60 s is simulated: 0.1 s since the last frame gives a tick of
    // about 0.0167, and the rest is dropped because the timestamp moves to now.
    const double dt = std::min(std::max(now - *lastTimestamp_, 0.0), maximumWakeDelta);
    if (!(dt > 0)) return;
    lastTimestamp_ = now;
    tick(dt);
}

} // namespace tovrel
