/*
 * Builds the queued sound output from a playback, a window list, this process's id and a clock,
 * and reports the frames of the screens. The overload without a playback makes a PulseAudio one
 * and passes it to the other.
 */
#include "Services/DesktopAudio.h"

#include "Platform/PulseAudioOutput.h"
#include "Platform/Screens.h"
#include "Platform/X11WindowList.h"
#include "Services/QueuedAudioOutput.h"

#include <QGuiApplication>
#include <QScreen>
#include <unistd.h>

namespace tovrel::DesktopAudio {

std::unique_ptr<AudioOutput> makeOutput(const MonotonicClock& clock) {
    return makeOutput(std::make_unique<PulseAudioOutput>(clock), clock);
}

std::unique_ptr<AudioOutput> makeOutput(std::unique_ptr<SoundPlayback> playback, const MonotonicClock& clock) {
    // Read only on the output's thread, over its own X connection; no Qt screens there.
    auto windows = std::make_shared<X11WindowList>();
    // The lambda shares ownership of the window list, which therefore lives as long as the output
    // holds the callback.
    return std::make_unique<QueuedAudioOutput>(std::move(playback), [windows] { return windows->windows(); },
                                               getpid(), clock);
}

std::vector<Rect> screenFrames() {
    std::vector<Rect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) frames.push_back(Screens::displayBounds(*screen));
    return frames;
}

} // namespace tovrel::DesktopAudio
