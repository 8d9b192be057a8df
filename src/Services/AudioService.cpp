/*
 * Decides on the caller's side whether a sound may play, then hands it to the output with a rule
 * that settles the volume later, on the output's thread, once it is known whether the system is
 * quiet. Both kinds of sound record their time in lastPlayTime_, which spaces the ordinary ones.
 */
#include "Services/AudioService.h"

#include "Services/SoundPolicy.h"

#include <limits>
#include <system_error>

namespace tovrel {

AudioService::AudioService(SettingsStore& settingsStore, std::unique_ptr<AudioOutput> output,
                           const ResourceFolder& resources, const MonotonicClock& clock, ScreenFrames screens,
                           const Deferral& mainThread)
    : settingsStore_(settingsStore), resources_(resources), clock_(clock), screens_(std::move(screens)),
      markUnavailable_(mainThread([this] { isAvailable_ = false; })), output_(std::move(output)) {
    // The output reports failure on its own thread, so the callback only schedules the action that
    // clears isAvailable_.
    output_->setOnUnavailable([action = markUnavailable_.get()] { action->schedule(); });
    output_->prepare({CharmSound::bell, CharmSound::wood, CharmSound::glass, CharmSound::metal, CharmSound::soft});
}

// Shutting down joins the output's threads while the members their callbacks use still exist.
AudioService::~AudioService() { output_->shutdown(); }

bool AudioService::isEnabled() const { return settingsStore_.settings().soundEffectsEnabled; }

std::vector<Rect> AudioService::screenFrames() const { return screens_ ? screens_() : std::vector<Rect>{}; }

double AudioService::sinceLast(double now) const {
    // Before the first sound the gap is infinite, so no spacing can hold it back.
    return lastPlayTime_ ? now - *lastPlayTime_ : std::numeric_limits<double>::infinity();
}

void AudioService::play(CharmSound sound, double intensity) {
    if (!isAvailable_ || !isEnabled()) return;
    const double now = clock_.now();
    const double since = sinceLast(now);
    const double userVolume = settingsStore_.settings().soundVolume;
    // Asked first as if the system were not quiet: a sound refused here leaves lastPlayTime_ alone
    // and does not delay the next one.
    if (!SoundPolicy::volume(true, userVolume, intensity, since, false)) return;
    lastPlayTime_ = now;
    // The rule captures plain values, so the output's thread never reads the settings or this
    // service.
    output_->play(
        sound,
        [userVolume, intensity, since](bool quiet) { return SoundPolicy::volume(true, userVolume, intensity, since, quiet); },
        screenFrames());
}

void AudioService::playEntrance() {
    if (!isAvailable_ || !isEnabled()) return;
    const std::filesystem::path file = resources_.file(entranceResource);
    std::error_code error;
    // With the error code, a failed lookup counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return;
    const double userVolume = settingsStore_.settings().soundVolume;
    lastPlayTime_ = clock_.now();
    const auto rule = [userVolume](bool quiet) {
        // Passes the minimum spacing itself in place of the real gap, so a sound played just
        // before does not affect the entrance.
        return SoundPolicy::volume(true, userVolume, 1, SoundPolicy::minimumSpacing, quiet);
    };
    output_->playEntrance(file, rule, screenFrames());
}

void AudioService::stop() { output_->stop(); }

void AudioService::shutdown() { output_->shutdown(); }

} // namespace tovrel
