#pragma once

#include "Models/CharmSound.h"
#include "Utilities/Geometry.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel {

// Where the audio service's sounds go. Every call returns at once; the work happens on the
// output's own thread, in the order of the calls.
class AudioOutput {
public:
    // Given whether the system is quiet (another program's window fills a screen), the volume
    // (0…1) to play at, or nothing to skip the sound.
    using VolumeRule = std::function<std::optional<double>(bool systemQuiet)>;

    virtual ~AudioOutput() = default;

    // Called once, on the output's thread, when the output fails for good.
    virtual void setOnUnavailable(std::function<void()> onUnavailable) = 0;
    // Synthesises these sounds ahead of their first play.
    virtual void prepare(std::vector<CharmSound> sounds) = 0;
    // `screens`: the frames of every screen, in logical pixels.
    virtual void play(CharmSound sound, VolumeRule volume, std::vector<Rect> screens) = 0;
    // Plays a WAVE file, shaped into the entrance sound.
    virtual void playEntrance(std::filesystem::path file, VolumeRule volume, std::vector<Rect> screens) = 0;
    // Stops what is playing; a later sound plays again.
    virtual void stop() = 0;
    // Stops for good and joins the output's threads; later calls do nothing.
    virtual void shutdown() = 0;
};

} // namespace tovrel
