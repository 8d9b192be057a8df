#pragma once

#include "Platform/MonotonicClock.h"
#include "Platform/SoundPlayback.h"
#include "Services/AudioOutput.h"
#include "Utilities/Geometry.h"

#include <memory>
#include <vector>

namespace tovrel::DesktopAudio {

// The sound output of this desktop: the queued output over the PulseAudio playback, whose
// quiet test reads a window list of its own on the output's thread (root coordinates, device
// pixels).
std::unique_ptr<AudioOutput> makeOutput(const MonotonicClock& clock);
// The same over a given playback.
std::unique_ptr<AudioOutput> makeOutput(std::unique_ptr<SoundPlayback> playback, const MonotonicClock& clock);
// Every screen's frame in the same coordinates, for the audio service (main thread).
std::vector<Rect> screenFrames();

} // namespace tovrel::DesktopAudio
