#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tovrel::WavReader {

// The format fields that decoding needs.
struct Layout {
    std::uint16_t formatTag;     // 1 integer, 3 floating point
    std::uint16_t channels;
    std::uint16_t bitsPerSample;

    friend bool operator==(const Layout&, const Layout&) = default;
};

struct Samples {
    std::vector<float> samples; // mono: each frame's channels averaged
    std::int32_t rate;          // samples per second

    friend bool operator==(const Samples&, const Samples&) = default;
};

// The first "data" chunk of RIFF/WAVE bytes as mono samples, or nothing when the bytes are no
// WAVE file. 16- and 24-bit integer and 32-bit floating-point samples decode; other encodings
// give an empty list. Every read is checked against the data's end, whatever the sizes say.
std::optional<Samples> monoSamples(std::span<const std::uint8_t> data);

} // namespace tovrel::WavReader
