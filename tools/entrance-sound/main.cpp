// Writes CharmEntrance.wav: a short rising chime of three bell voices over a soft low tone,
// after a quarter second of silence, as 16-bit mono PCM at 44.1 kHz.
#include "Platform/ExecutableResourceFolder.h"
#include "Services/SoundSynthesizer.h"
#include "Utilities/ResourceFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace tovrel;

constexpr double leadIn = 0.25; // seconds of silence before the chime
constexpr double total = 2.3;   // seconds

// Mixes a voice into out from the given second on. Samples past the end are dropped and out never
// grows. At 44100 samples a second, 0.25 s becomes offset 11025.
void addAt(std::vector<float>& out, const std::vector<float>& voice, double at) {
    const auto offset = static_cast<std::size_t>(at * SoundSynthesizer::sampleRate);
    for (std::size_t i = 0; i < voice.size() && offset + i < out.size(); ++i) out[offset + i] += voice[i];
}

std::vector<float> compose() {
    std::vector<float> out(static_cast<std::size_t>(total * SoundSynthesizer::sampleRate), 0.0f);
    const std::vector<SoundSynthesizer::Partial> chime{{1, 1, 0.6}, {2.01, 0.35, 0.4}, {3.03, 0.15, 0.25}};
    const double notes[] = {1318.51, 1661.22, 1975.53, 2637.02}; // E6, G#6, B6, E7
    for (int i = 0; i < 4; ++i) {
        // Each note starts 0.085 s after the one before and is 0.2 s shorter, so the higher ones
        // end first: the first lasts until 1.85 s, the fourth from 0.505 to 1.505 s.
        const double duration = 1.6 - 0.2 * i;
        addAt(out, SoundSynthesizer::render({chime, notes[i], duration, 0.004}), leadIn + 0.085 * i);
    }
    const std::vector<SoundSynthesizer::Partial> hum{{1, 0.5, 0.9}, {1.5, 0.2, 0.7}};
    addAt(out, SoundSynthesizer::render({hum, 329.63, 1.9, 0.05}), leadIn);
    // Levels are set after mixing, because overlapping voices add up.
    return SoundSynthesizer::normalized(std::move(out), 0.8f);
}

void put16(std::ofstream& file, std::uint16_t value) {
    // Low byte first, as WAV requires, whatever the machine's own byte order: 0x1234 is written as
    // 34 12.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    file.write(bytes, 2);
}

void put32(std::ofstream& file, std::uint32_t value) {
    put16(file, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(file, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    if (argc != 2) {
        std::fprintf(stderr, "usage: entrance_sound OUTPUT.wav\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output.parent_path());
    const std::vector<float> samples = compose();
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples, so 2000 bytes of data give 2036.
    put32(file, 36 + dataSize);
    file.write("WAVEfmt ", 8);
    put32(file, 16);
    put16(file, 1); // integer samples
    put16(file, 1); // mono
    put32(file, 44100);
    // Bytes per second, bytes per frame and bits per sample all follow from one 16-bit channel, so
    // they must change together.
    put32(file, 44100 * 2);
    put16(file, 2);
    put16(file, 16);
    file.write("data", 4);
    put32(file, dataSize);
    for (float s : samples) {
        // Clamping first keeps a loud sample from wrapping round in 16 bits; 1.0 becomes 32767 and
        // -1.0 becomes -32767.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(file, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    // Closing flushes the buffer, and a stream keeps its error state, so one check afterwards
    // covers the opening and every write.
    file.close();
    if (!file) {
        std::fprintf(stderr, "entrance_sound: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
