/*
 * Builds each charm sound from a fixed recipe: decaying sine partials, for some sounds a noise
 * burst added on top, then a scaling to the recipe's peak. `samples` runs that chain, and the
 * other functions hand plain sample buffers from one step to the next without shared state.
 */
#include "Services/SoundSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>

namespace tovrel::SoundSynthesizer {

namespace {

// A fraction of a sample is dropped; 1.5 s gives 66150. Zero, negative and NaN durations give no
// samples, so the cast never sees a negative number.
std::size_t sampleCount(double duration) { return duration > 0 ? static_cast<std::size_t>(sampleRate * duration) : 0; }

struct Noise {
    double duration, decay, smoothing, gain;
};

struct Recipe {
    Voice voice;
    std::optional<Noise> noise;
    float peak;
};

Recipe recipe(CharmSound sound) {
    switch (sound) {
    case CharmSound::bell:
        return {{{{1, 1, 1.3}, {2, 0.55, 0.9}, {2.41, 0.4, 0.7}, {3, 0.3, 0.5}, {4.52, 0.18, 0.35}, {5.19, 0.1, 0.25}},
                 1046, 1.5, 0.003},
                std::nullopt, 0.85f};
    case CharmSound::wood:
        return {{{{1, 1, 0.03}, {1.7, 0.4, 0.02}}, 190, 0.07, 0.0005}, Noise{0.07, 0.012, 0.25, 0.7}, 0.8f};
    case CharmSound::glass:
        return {{{{1, 1, 0.28}, {1.9, 0.5, 0.2}, {2.75, 0.3, 0.14}}, 2600, 0.35, 0.001}, std::nullopt, 0.7f};
    case CharmSound::metal:
        return {{{{1, 1, 0.45}, {1.56, 0.6, 0.32}, {2.31, 0.35, 0.22}, {3.1, 0.2, 0.15}}, 1800, 0.55, 0.001},
                std::nullopt, 0.75f};
    case CharmSound::soft:
        return {{{{1, 1, 0.045}}, 160, 0.09, 0.002}, Noise{0.09, 0.006, 0.08, 0.15}, 0.5f};
    }
    // Reached only by a value outside the enumeration; its zero duration gives an empty buffer.
    return {{{}, 0, 0, 0}, std::nullopt, 0};
}

} // namespace

std::vector<float> samples(CharmSound sound) {
    const Recipe r = recipe(sound);
    std::vector<float> tone = render(r.voice);
    if (r.noise) {
        // Both recipes with noise give it the voice's own duration, so mixing does not lengthen
        // the tone.
        tone = mix(tone, noiseBurst(r.noise->duration, r.noise->decay, r.noise->smoothing, r.noise->gain));
    }
    // Scaling comes last because the summed parts can exceed 1: the bell's amplitudes add up to
    // 2.53.
    return normalized(std::move(tone), r.peak);
}

std::vector<float> render(const Voice& voice) {
    const std::size_t count = sampleCount(voice.duration);
    // The fade takes the last 30 % of the tone, at most 0.12 s: 0.021 s for wood, 0.12 s for the
    // bell.
    const double release = std::min(0.3 * voice.duration, 0.12);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double envelope = 1;
        if (voice.attack > 0) envelope = std::min(t / voice.attack, 1.0);
        const double g = (voice.duration - t) / release;
        // Before the fade begins g is above 1 and must not amplify the tone.
        if (g < 1) envelope *= std::max(g, 0.0);
        double value = 0;
        for (const Partial& p : voice.partials) {
            value += std::sin(2 * std::numbers::pi * voice.frequency * p.ratio * t) * p.amplitude * std::exp(-t / p.decay);
        }
        out[i] = static_cast<float>(value * envelope);
    }
    return out;
}

std::vector<float> noiseBurst(double duration, double decay, double smoothing, double gain) {
    const std::size_t count = sampleCount(duration);
    std::vector<float> out(count);
    std::uint32_t state = 0x9E3779B9u;
    double y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Relies on unsigned arithmetic wrapping modulo 2^32; the next line maps the state to
        // -1…1.
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state) / 4294967295.0 * 2 - 1;
        // A one-pole low-pass: y moves by the fraction `smoothing` towards each new value, so a
        // smaller fraction sounds duller.
        y += (white - y) * smoothing;
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = static_cast<float>(std::exp(-t / decay) * y * gain);
    }
    return out;
}

std::vector<float> mix(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = i < a.size() ? a[i] : 0.0;
        const double y = i < b.size() ? b[i] : 0.0;
        out[i] = static_cast<float>(x + y);
    }
    return out;
}

std::vector<float> normalized(std::vector<float> samples, float peak) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::abs(s));
    // Silence has no loudest sample to scale from and would divide by zero below.
    if (samples.empty() || !(m > 0)) return samples;
    const float factor = peak / m;
    for (float& s : samples) s *= factor;
    return samples;
}

} // namespace tovrel::SoundSynthesizer
