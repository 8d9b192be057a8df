#pragma once

#include <functional>
#include <vector>

namespace tovrel {

// Where finished sounds are played: mono samples at `sampleRate`, one after another, never
// overlapping. Every call returns at once; the work happens on the playback's own thread, in
// the order of the calls. The sound device is taken for the first sound and released again
// when idle, a few seconds after the last one has played.
class SoundPlayback {
public:
    static constexpr double sampleRate = 44100; // samples per second, one channel

    virtual ~SoundPlayback() = default;

    // Called once, on the playback's thread, when playing fails for good.
    virtual void setOnUnavailable(std::function<void()> onUnavailable) = 0;
    // Plays `samples` at `volume` (0…1). `askedAt`: monotonic seconds when the sound was asked
    // for, so one that could only start too late is dropped.
    virtual void play(std::vector<float> samples, double volume, double askedAt) = 0;
    // Stops what is playing; a later sound plays again.
    virtual void stop() = 0;
    // Stops for good and joins the playback's threads; later calls do nothing.
    virtual void shutdown() = 0;
};

} // namespace tovrel
