#pragma once

#include <cstdint>
#include <vector>

namespace tovrel::EntranceSound {

inline constexpr double length = 1.8; // seconds

// The entrance sound shaped for playing: 1.8 s at `targetRate` samples per second, starting
// 0.03 s before the first loud sample, with a short fade-in and a long raised-cosine fade-out.
// Empty when there is nothing to play.
std::vector<float> prepare(const std::vector<float>& samples, std::int32_t rate, double targetRate);

} // namespace tovrel::EntranceSound
