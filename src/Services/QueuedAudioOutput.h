#pragma once

#include "Models/ScreenWindow.h"
#include "Platform/MonotonicClock.h"
#include "Platform/SoundPlayback.h"
#include "Services/AudioOutput.h"
#include "Utilities/SerialQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tovrel {

// The audio output on its own serial queue: keeps one synthesised buffer per charm sound,
// decodes and shapes the entrance sound, stays silent while another program's window fills a
// screen, and hands what is left to the playback. Once the playback has failed, nothing plays.
class QueuedAudioOutput final : public AudioOutput {
public:
    // Read on the output's thread for the quiet test.
    using WindowsReader = std::function<std::vector<ScreenWindow>()>;

    QueuedAudioOutput(std::unique_ptr<SoundPlayback> playback, WindowsReader windows, std::int64_t ownPid,
                      const MonotonicClock& clock);
    ~QueuedAudioOutput() override;
    QueuedAudioOutput(const QueuedAudioOutput&) = delete;
    QueuedAudioOutput& operator=(const QueuedAudioOutput&) = delete;

    void setOnUnavailable(std::function<void()> onUnavailable) override;
    void prepare(std::vector<CharmSound> sounds) override;
    void play(CharmSound sound, VolumeRule volume, std::vector<Rect> screens) override;
    void playEntrance(std::filesystem::path file, VolumeRule volume, std::vector<Rect> screens) override;
    void stop() override;
    void shutdown() override;

private:
    // On the queue.
    const std::vector<float>* buffer(CharmSound sound);
    bool isSystemQuiet(const std::vector<Rect>& screens) const;
    void markUnavailable();

    std::unique_ptr<SoundPlayback> playback_;
    WindowsReader readWindows_;
    std::int64_t ownPid_;
    const MonotonicClock& clock_;

    // The queue's own state.
    std::map<CharmSound, std::vector<float>> buffers_;
    bool unavailable_ = false;
    std::function<void()> onUnavailable_;

    bool isShutDown_ = false;
    SerialQueue queue_; // last: ends first, so no task outlives the members
};

} // namespace tovrel
