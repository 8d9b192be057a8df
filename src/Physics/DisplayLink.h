#pragma once

#include <functional>

namespace tovrel {

// A frame-rate range for a display link, frames per second.
struct FrameRateRange {
    double minimum;
    double maximum;
    double preferred;

    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;

    // 60 to 120, preferring 120: while the rope moves.
    static const FrameRateRange& normal();
    // 10 to 30, preferring 30: while it sleeps.
    static const FrameRateRange& throttled();
    // 1 to 2, preferring 2: while it sleeps and something else watches for the pointer, so
    // the frames only keep the slow duties of a tick going.
    static const FrameRateRange& resting();
};

// A source of display frames: calls its handler once per frame on the main thread with the
// frame's timestamp. The platform supplies one; tests supply a fake.
class DisplayLink {
public:
    virtual ~DisplayLink() = default;

    // Receives the timestamp of each frame, seconds on the clock of `now()`.
    virtual void setHandler(std::function<void(double timestamp)> handler) = 0;
    // Paces the frames within the range; frames begin once a range is set.
    virtual void setPreferredFrameRateRange(const FrameRateRange& range) = 0;
    // The current time on the timestamps' clock, seconds.
    virtual double now() const = 0;
};

// Pacing rules for links that are not driven by the display itself.
namespace FramePacing {

// Frames per second for a range on a screen of the given refresh rate: the preferred rate, no
// faster than the screen, kept within the range. A refresh rate that is unknown counts as 60.
double frameRate(const FrameRateRange& range, double refreshRate);

// Deadlines on a fixed grid of 1/rate, so the average rate holds whatever the timer's
// resolution. Times in seconds.
class Pacer {
public:
    void setRate(double framesPerSecond);
    double period() const { return period_; }
    // Seconds from `now` until the next frame; call once per frame.
    double delayAfter(double now);
    // Starts the grid afresh at the next call.
    void restart() { hasDeadline_ = false; }

private:
    double period_ = 1.0 / 60;
    double deadline_ = 0;
    bool hasDeadline_ = false;
};

} // namespace FramePacing

} // namespace tovrel
