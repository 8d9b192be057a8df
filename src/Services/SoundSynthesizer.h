#pragma once

#include "Models/CharmSound.h"

#include <vector>

namespace tovrel::SoundSynthesizer {

inline constexpr double sampleRate = 44100; // samples per second, one channel

struct Partial {
    double ratio;     // multiple of the voice's base frequency
    double amplitude; // starting amplitude
    double decay;     // time constant of the exponential decay, seconds

    friend bool operator==(const Partial&, const Partial&) = default;
};

// One tone: decaying sine partials over a base frequency, with a linear attack and release.
struct Voice {
    std::vector<Partial> partials;
    double frequency; // hertz
    double duration;  // seconds
    double attack;    // seconds

    friend bool operator==(const Voice&, const Voice&) = default;
};

// The sound's samples, the same on every call.
std::vector<float> samples(CharmSound sound);
std::vector<float> render(const Voice& voice);
// A decaying, low-passed noise burst; the noise always starts from the same seed.
std::vector<float> noiseBurst(double duration, double decay, double smoothing, double gain);
// The sum, as long as the longer input.
std::vector<float> mix(const std::vector<float>& a, const std::vector<float>& b);
// Scaled so the loudest sample reaches `peak`; empty or silent input is returned as it is.
std::vector<float> normalized(std::vector<float> samples, float peak);

} // namespace tovrel::SoundSynthesizer
