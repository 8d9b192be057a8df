#pragma once

#include "Models/CharmSound.h"
#include "Platform/MonotonicClock.h"
#include "Services/AudioOutput.h"
#include "Services/SettingsStore.h"
#include "Utilities/Geometry.h"
#include "Utilities/ObservationStream.h"
#include "Utilities/ResourceFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovrel {

// The front of the rope's sounds, on the main thread: decides whether a sound may play at all
// (output available, sounds on, spaced 0.12 s apart, audible) and hands it to the output.
class AudioService {
public:
    // The frames of every current screen, in logical pixels (read on the main thread).
    using ScreenFrames = std::function<std::vector<Rect>()>;

    static constexpr const char* entranceResource = "Sounds/CharmEntrance.wav";

    // Asks the output to prepare every charm sound. `mainThread` runs the output's failure
    // report on the main thread.
    AudioService(SettingsStore& settingsStore, std::unique_ptr<AudioOutput> output, const ResourceFolder& resources,
                 const MonotonicClock& clock, ScreenFrames screens, const Deferral& mainThread);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The settings' sound switch.
    bool isEnabled() const;
    // False for the rest of the process once the output has failed.
    bool isAvailable() const { return isAvailable_; }

    // `intensity`: 0…1.
    void play(CharmSound sound, double intensity);
    // The entrance sound; not held to the spacing, but later sounds are spaced from it.
    void playEntrance();
    // Stops what is playing (termination calls it).
    void stop();
    // Stops the output for good and joins its threads.
    void shutdown();

private:
    std::vector<Rect> screenFrames() const;
    double sinceLast(double now) const;

    SettingsStore& settingsStore_;
    const ResourceFolder& resources_;
    const MonotonicClock& clock_;
    ScreenFrames screens_;
    std::optional<double> lastPlayTime_; // monotonic seconds of the last sound let through
    bool isAvailable_ = true;
    std::unique_ptr<DeferredAction> markUnavailable_;
    std::unique_ptr<AudioOutput> output_; // last: ends first, so no report arrives afterwards
};

} // namespace tovrel
