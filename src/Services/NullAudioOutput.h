#pragma once

#include "Services/AudioOutput.h"

namespace tovrel {

// An output that plays nothing and never fails: for tests and programs without sound.
class NullAudioOutput final : public AudioOutput {
public:
    void setOnUnavailable(std::function<void()>) override {}
    void prepare(std::vector<CharmSound>) override {}
    void play(CharmSound, VolumeRule, std::vector<Rect>) override {}
    void playEntrance(std::filesystem::path, VolumeRule, std::vector<Rect>) override {}
    void stop() override {}
    void shutdown() override {}
};

} // namespace tovrel
