/*
 * Cuts a fixed length out of a recording near its first loud sample, resamples it linearly to the
 * target rate and fades both ends. Unusable rates, no samples or near silence give an empty
 * result.
 */
#include "Services/EntranceSound.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tovrel::EntranceSound {

std::vector<float> prepare(const std::vector<float>& samples, std::int32_t rate, double targetRate) {
    const std::size_t n = samples.size();
    // The upper bound keeps a nonsense target from asking for an enormous buffer.
    if (n == 0 || rate <= 0 || !(targetRate > 0) || !(targetRate <= 1'000'000)) return {};
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (!(peak > 0.0001f)) return {};
    // Loud is relative to the recording's own peak: with a peak of 0.8 the onset is the first
    // sample of at least 0.2.
    const float loud = 0.25f * peak;
    std::size_t onset = 0;
    while (onset < n && !(std::abs(samples[onset]) >= loud)) ++onset;

    const auto count = static_cast<std::size_t>(std::round(length * targetRate));
    const double start = std::max(static_cast<double>(onset) / rate - 0.03, 0.0);
    std::vector<float> out(count, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        // Position in source samples: with an onset at 4410 and a rate of 44100, start is 0.07 s
        // and the first output sample reads position 3087.
        const double h = (static_cast<double>(k) / targetRate + start) * rate;
        const auto i = static_cast<std::size_t>(h);
        // Interpolation needs a right neighbour; past the end the output stays at zero.
        if (i + 1 >= n) break;
        const double f = h - static_cast<double>(i);
        out[k] = static_cast<float>(samples[i] * (1 - f) + samples[i + 1] * f);
    }
    const auto fadeIn = static_cast<std::size_t>(0.005 * targetRate);
    for (std::size_t k = 0; k < std::min(fadeIn, count); ++k) {
        out[k] = static_cast<float>(out[k] * (static_cast<double>(k) / static_cast<double>(fadeIn)));
    }
    const auto fadeOut = static_cast<std::size_t>(0.35 * targetRate);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t d = count - 1 - k;
        // d counts back from the last sample, where the factor is 0; it is 0.5 half-way through
        // the fade, and earlier samples stay untouched.
        if (d >= fadeOut) continue;
        const double factor = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(d) / static_cast<double>(fadeOut));
        out[k] = static_cast<float>(out[k] * factor);
    }
    return out;
}

} // namespace tovrel::EntranceSound
