/*
 * Turns a RIFF/WAVE buffer into mono float samples by walking its chunks. monoSamples() takes
 * layout and rate from a fmt chunk and passes the data chunk that follows to decode(), which
 * averages the channels of each frame. The small readers index without checks, so the chunk loop
 * has to settle the bounds first. An unsupported sample layout yields an empty sample list, not
 * nullopt.
 */
#include "Services/WavReader.h"

#include <cstring>
#include <string_view>

namespace tovrel::WavReader {

namespace {

// Callers check that the bytes lie inside `data`.
bool tag(std::span<const std::uint8_t> data, std::uint64_t offset, std::string_view name) {
    return std::memcmp(data.data() + offset, name.data(), 4) == 0;
}

std::uint16_t uint16(std::span<const std::uint8_t> data, std::uint64_t offset) {
    return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// Little-endian, put together byte by byte, so neither the host's byte order nor alignment
// matters.
std::uint32_t uint32(std::span<const std::uint8_t> data, std::uint64_t offset) {
    return static_cast<std::uint32_t>(data[offset]) | (static_cast<std::uint32_t>(data[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data[offset + 2]) << 16) | (static_cast<std::uint32_t>(data[offset + 3]) << 24);
}

std::int32_t int32(std::span<const std::uint8_t> data, std::uint64_t offset) {
    return static_cast<std::int32_t>(uint32(data, offset));
}

// Relies on isSupported() having passed: whatever is not 16- or 24-bit integer is read as a 32-bit
// float.
double sampleValue(std::span<const std::uint8_t> data, std::uint64_t offset, const Layout& layout) {
    if (layout.formatTag == 1 && layout.bitsPerSample == 16) {
        return static_cast<std::int16_t>(uint16(data, offset)) / 32768.0;
    }
    if (layout.formatTag == 1 && layout.bitsPerSample == 24) {
        std::int32_t value = data[offset] | (data[offset + 1] << 8) | (data[offset + 2] << 16);
        // Extends the sign by hand: bytes FF FF FF give 16777215, less 16777216 is -1.
        if (data[offset + 2] & 0x80) value -= 1 << 24;
        return value / 8388608.0;
    }
    float value;
    const std::uint32_t bits = uint32(data, offset);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool isSupported(const Layout& layout) {
    return (layout.formatTag == 1 && (layout.bitsPerSample == 16 || layout.bitsPerSample == 24)) ||
           (layout.formatTag == 3 && layout.bitsPerSample == 32);
}

std::vector<float> decode(std::span<const std::uint8_t> data, std::uint64_t start, std::uint64_t size,
                          const Layout& layout) {
    if (layout.bitsPerSample < 8 || !isSupported(layout)) return {};
    const std::uint64_t bytes = layout.bitsPerSample / 8;
    const std::uint64_t frameSize = layout.channels * bytes;
    // The caller ensures at least one channel, so this does not divide by zero. A partial last
    // frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
    const std::uint64_t frames = size / frameSize;
    std::vector<float> out;
    out.reserve(frames);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        const std::uint64_t at = start + frame * frameSize;
        double sum = 0;
        for (std::uint64_t channel = 0; channel < layout.channels; ++channel) {
            sum += sampleValue(data, at + channel * bytes, layout);
        }
        out.push_back(static_cast<float>(sum / layout.channels));
    }
    return out;
}

} // namespace

std::optional<Samples> monoSamples(std::span<const std::uint8_t> data) {
    const std::uint64_t end = data.size();
    // The length test comes first so that both tags lie inside the data; 20 bytes are the 12-byte
    // header and one chunk header.
    if (end < 12 || !tag(data, 0, "RIFF") || !tag(data, 8, "WAVE") || end < 20) return std::nullopt;
    std::optional<Layout> layout;
    std::int32_t rate = 0;
    std::uint64_t header = 12;
    while (true) {
        const std::uint64_t body = header + 8;
        if (body > end) return std::nullopt;
        const std::uint32_t stated = uint32(data, header + 4);
        std::uint64_t size = stated;
        // A size with the top bit set or reaching past the end is cut to the bytes left, which
        // keeps decode() in bounds.
        if ((stated & 0x80000000u) != 0 || size > end - body) size = end - body;
        if (tag(data, header, "fmt ") && size >= 16) {
            Layout found{uint16(data, body), uint16(data, body + 2), uint16(data, body + 14)};
            // The extensible format keeps its actual tag at byte 24, hence the need for 26 bytes.
            if (found.formatTag == 0xFFFE && size >= 26) found.formatTag = uint16(data, body + 24);
            layout = found;
            rate = int32(data, body + 4);
        } else if (tag(data, header, "data") && layout && layout->channels >= 1 && rate > 0) {
            // A data chunk met before a usable fmt chunk is skipped like an unknown one.
            return Samples{decode(data, body, size, *layout), rate};
        }
        // Chunks are padded to even length, so a size of 5 advances 6. Each pass moves at least 8
        // bytes, so the loop ends.
        header = body + size + (size & 1);
    }
}

} // namespace tovrel::WavReader
