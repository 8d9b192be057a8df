/*
 * Plays charm and entrance sounds by posting every request to one serial queue, where file
 * reading, decoding and synthesis can't hold up the caller. A task asks the volume rule for a
 * level, telling it whether the system is quiet, and gives the samples to the playback. The
 * buffers, the failure flag and the listener are touched on that queue alone, so they need no
 * lock.
 */
#include "Services/QueuedAudioOutput.h"

#include "Services/EntranceSound.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SoundSynthesizer.h"
#include "Services/WavReader.h"
#include "Utilities/Logger.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace tovrel {

namespace {

// Samples go to the playback without a rate, so differing rates would change pitch and speed.
static_assert(SoundSynthesizer::sampleRate == SoundPlayback::sampleRate);

constexpr std::uintmax_t largestEntranceFile = 64u << 20; // bytes; the entrance sound is a few seconds

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before reading, so an oversized file never reaches memory.
    if (error || size > largestEntranceFile) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file doesn't set bad(); only a real read error does.
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

QueuedAudioOutput::QueuedAudioOutput(std::unique_ptr<SoundPlayback> playback, WindowsReader windows,
                                     std::int64_t ownPid, const MonotonicClock& clock)
    : playback_(std::move(playback)), readWindows_(std::move(windows)), ownPid_(ownPid), clock_(clock) {
    // Reported on the playback's thread; the output's state stays on its own queue.
    playback_->setOnUnavailable([this] { queue_.async([this] { markUnavailable(); }); });
}

QueuedAudioOutput::~QueuedAudioOutput() { shutdown(); }

void QueuedAudioOutput::shutdown() {
    if (isShutDown_) return;
    isShutDown_ = true;
    // The queue ends before the playback, so no task can hand samples to a playback already shut
    // down. The destructor calls this again, which the flag turns into a no-op.
    queue_.shutdown();
    playback_->shutdown();
}

// The listener runs on the queue's thread, not the caller's. One set before a failure is told by
// markUnavailable(), one set later right here.
void QueuedAudioOutput::setOnUnavailable(std::function<void()> onUnavailable) {
    queue_.async([this, onUnavailable = std::move(onUnavailable)]() mutable {
        onUnavailable_ = std::move(onUnavailable);
        if (unavailable_ && onUnavailable_) onUnavailable_(); // failed before anyone was listening
    });
}

void QueuedAudioOutput::prepare(std::vector<CharmSound> sounds) {
    queue_.async([this, sounds = std::move(sounds)] {
        for (CharmSound sound : sounds) buffer(sound);
    });
}

void QueuedAudioOutput::play(CharmSound sound, VolumeRule volume, std::vector<Rect> screens) {
    // Taken before queueing, so the playback learns when the sound was asked for, however long
    // earlier tasks or a first synthesis take.
    const double askedAt = clock_.now();
    queue_.async([this, sound, volume = std::move(volume), screens = std::move(screens), askedAt] {
        if (unavailable_ || !volume) return;
        const std::optional<double> level = volume(isSystemQuiet(screens));
        // No level means silence; leaving here spares the synthesis of a sound nobody would hear.
        if (!level) return;
        const std::vector<float>* samples = buffer(sound);
        if (!samples) return;
        playback_->play(*samples, *level, askedAt);
    });
}

void QueuedAudioOutput::playEntrance(std::filesystem::path file, VolumeRule volume, std::vector<Rect> screens) {
    const double askedAt = clock_.now();
    queue_.async([this, file = std::move(file), volume = std::move(volume), screens = std::move(screens), askedAt] {
        if (unavailable_ || !volume) return;
        const auto bytes = readFile(file);
        if (!bytes) return;
        const auto read = WavReader::monoSamples(*bytes);
        // Two separate failures: no result means the bytes couldn't be read as WAVE, an empty
        // sample list that the encoding isn't supported. A file that can't be read at all is
        // passed over without a log line.
        if (!read) {
            Logger::app().notice("The entrance sound is not a WAVE file this program can play");
            return;
        }
        if (read->samples.empty()) {
            Logger::app().notice("The entrance sound's sample encoding is not supported");
            return;
        }
        // Asked after the decoding, so the windows are judged as close to the start of the sound
        // as possible.
        const std::optional<double> level = volume(isSystemQuiet(screens));
        if (!level) return;
        std::vector<float> prepared = EntranceSound::prepare(read->samples, read->rate, SoundSynthesizer::sampleRate);
        if (prepared.empty()) return;
        playback_->play(std::move(prepared), *level, askedAt);
    });
}

void QueuedAudioOutput::stop() {
    // Through the queue, so a stop comes after the sounds asked for before it.
    queue_.async([this] { playback_->stop(); });
}

// The pointer stays valid while other sounds are added, since a std::map doesn't move its elements
// and nothing here erases them.
const std::vector<float>* QueuedAudioOutput::buffer(CharmSound sound) {
    if (const auto found = buffers_.find(sound); found != buffers_.end()) return &found->second;
    std::vector<float> samples = SoundSynthesizer::samples(sound);
    if (samples.empty()) return nullptr; // not kept: the next play tries again
    return &buffers_.emplace(sound, std::move(samples)).first->second;
}

bool QueuedAudioOutput::isSystemQuiet(const std::vector<Rect>& screens) const {
    // Without a window reader the system never counts as quiet.
    if (!readWindows_) return false;
    return FullscreenVideoWatcher::silencesSound(readWindows_(), screens, ownPid_);
}

void QueuedAudioOutput::markUnavailable() {
    // Repeated failure reports end here, so the listener hears of the first one only.
    if (unavailable_) return;
    unavailable_ = true;
    if (onUnavailable_) onUnavailable_();
}

} // namespace tovrel
