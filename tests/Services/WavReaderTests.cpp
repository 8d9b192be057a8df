/*
 * Builds small WAV images in memory and checks that the reader turns them into mono float samples
 * or refuses them, then checks how the entrance sound is trimmed, faded and resampled to a fixed
 * length. The builders nest: numbers are written little-endian, wrapped into chunks, and joined
 * under a RIFF header. Two further helpers damage a finished image by cutting it short or
 * overwriting a size. The shipped sound goes through both halves, from the reader into prepare().
 */
#include "Services/EntranceSound.h"
#include "Services/WavReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

namespace WavReader = tovrel::WavReader;
namespace EntranceSound = tovrel::EntranceSound;
using Bytes = std::vector<std::uint8_t>;

// Writes the lowest bytes first whatever the host's byte order: 44100 is 0xAC44, so with size 2 it
// becomes 44 AC.
void put(Bytes& b, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void chunk(Bytes& b, const char* id, const Bytes& body, std::optional<std::uint32_t> statedSize = std::nullopt) {
    // Copies exactly four characters without a terminator, so an id must have at least four; "fmt
    // " needs its trailing space.
    b.insert(b.end(), id, id + 4);
    put(b, statedSize.value_or(static_cast<std::uint32_t>(body.size())), 4);
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is not part of the stated size: a 3-byte
    // body states 3 but takes up 4, and a reader that ignored this would look for the next header
    // one byte early.
    if (body.size() % 2 == 1) b.push_back(0);
}

Bytes format(std::uint16_t tag, std::uint16_t channels, std::int32_t rate, std::uint16_t bits,
             std::optional<std::uint16_t> subFormat = std::nullopt) {
    Bytes f;
    put(f, tag, 2);
    put(f, channels, 2);
    // The rate is signed so that a fixture can ask for a negative one; the cast keeps its bit
    // pattern.
    put(f, static_cast<std::uint32_t>(rate), 4);
    put(f, static_cast<std::uint32_t>(rate) * channels * (bits / 8), 4);
    put(f, channels * (bits / 8), 2);
    put(f, bits, 2);
    if (subFormat) {
        // The extensible form adds 24 bytes to the plain 16. The 22 counts what follows its own
        // field: 2 for the bits, 4 for the channel mask, 2 for the real format tag and 14 for the
        // rest of the identifier, left zero here.
        put(f, 22, 2);
        put(f, bits, 2);
        put(f, 0, 4);
        put(f, *subFormat, 2);
        for (int i = 0; i < 14; ++i) f.push_back(0);
    }
    return f;
}

Bytes pcm16(std::initializer_list<std::int16_t> values) {
    Bytes d;
    // Going through the unsigned type keeps the two's complement bits: -32768 becomes 0x8000 and
    // is written as 00 80.
    for (std::int16_t v : values) put(d, static_cast<std::uint16_t>(v), 2);
    return d;
}

Bytes file(const std::vector<std::pair<const char*, Bytes>>& chunks, const char* wave = "WAVE") {
    Bytes b{'R', 'I', 'F', 'F'};
    // The overall RIFF size stays 0 in these fixtures, and they are still expected to decode, so
    // the reader must go by the bytes it has and not by this field.
    put(b, 0, 4);
    b.insert(b.end(), wave, wave + 4);
    for (const auto& [id, body] : chunks) chunk(b, id, body);
    return b;
}

Bytes floats(std::initializer_list<float> values) {
    Bytes d;
    for (float v : values) {
        std::uint32_t bits;
        // Copying the bytes gets at the float's bit pattern without breaking the aliasing rules,
        // and put() then fixes the byte order.
        std::memcpy(&bits, &v, 4);
        put(d, bits, 4);
    }
    return d;
}

// Takes its own copy, so the shared image is not changed. Cutting the 50-byte mono16 to 49 leaves
// five data bytes: two whole frames and one stray byte to be ignored.
Bytes truncatedAfter(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

// Overwrites four bytes in place, so offset + 4 must not exceed the length. It can also spoil the
// leading mark: 0x46464952 is "RIFF" read little-endian, and adding 1 writes "SIFF".
Bytes withSizeAt(Bytes b, std::size_t offset, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
}

const Bytes mono16 = file({{"fmt ", format(1, 1, 44100, 16)}, {"data", pcm16({16384, -32768, 0})}});
// Offsets in `mono16`: the fmt chunk's size at 16, the data chunk's header at 36, its size at 40.

TEST(WavReaderTest, Fixtures) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Three outcomes are kept apart: no value when the structure is unusable, an empty sample
        // list with the rate when the format is not decoded, and samples otherwise.
        std::optional<WavReader::Samples> expected;
    };
    // Integers are divided by half their range: 16384 / 32768 is 0.5, and the 24-bit bytes 00 00
    // FF are -65536 / 8388608, or -1/128. Stereo frames are averaged, so 16384 and 0 give 0.25.
    // Floats pass through unclamped, as -2.0 shows. An oversized data chunk is cut to the bytes
    // present, whereas an oversized fmt chunk leaves nothing usable. The expected values are exact
    // in float, so plain equality works.
    const Case cases[] = {
        {"16-bit mono", mono16, WavReader::Samples{{0.5f, -1.0f, 0.0f}, 44100}},
        {"16-bit stereo is the mean", file({{"fmt ", format(1, 2, 22050, 16)}, {"data", pcm16({16384, 0, -16384, -16384})}}),
         WavReader::Samples{{0.25f, -0.5f}, 22050}},
        {"24-bit, third byte 0xFF is negative", file({{"fmt ", format(1, 1, 8000, 24)}, {"data", Bytes{0, 0, 0xFF, 0, 0, 0x40}}}),
         WavReader::Samples{{-1.0f / 128, 0.5f}, 8000}},
        {"32-bit float", file({{"fmt ", format(3, 1, 48000, 32)}, {"data", floats({0.25f, -2.0f})}}),
         WavReader::Samples{{0.25f, -2.0f}, 48000}},
        {"extensible with tag 1", file({{"fmt ", format(0xFFFE, 1, 44100, 16, 1)}, {"data", pcm16({16384})}}),
         WavReader::Samples{{0.5f}, 44100}},
        {"extensible with tag 3", file({{"fmt ", format(0xFFFE, 1, 44100, 32, 3)}, {"data", floats({0.125f})}}),
         WavReader::Samples{{0.125f}, 44100}},
        {"8-bit decodes to nothing", file({{"fmt ", format(1, 1, 8000, 8)}, {"data", Bytes{1, 2, 3}}}),
         WavReader::Samples{{}, 8000}},
        {"32-bit integers decode to nothing", file({{"fmt ", format(1, 1, 8000, 32)}, {"data", Bytes(8, 1)}}),
         WavReader::Samples{{}, 8000}},
        {"wrong format tag", file({{"fmt ", format(2, 1, 8000, 16)}, {"data", pcm16({1})}}), WavReader::Samples{{}, 8000}},
        {"odd chunk before fmt is skipped with its pad",
         file({{"LIST", Bytes{1, 2, 3}}, {"fmt ", format(1, 1, 44100, 16)}, {"data", pcm16({-16384})}}),
         WavReader::Samples{{-0.5f}, 44100}},
        {"later fmt overwrites", file({{"fmt ", format(1, 1, 8000, 24)}, {"fmt ", format(1, 1, 16000, 16)}, {"data", pcm16({16384})}}),
         WavReader::Samples{{0.5f}, 16000}},
        {"short fmt is skipped", file({{"fmt ", Bytes(14, 1)}, {"data", pcm16({1})}}), std::nullopt},
        {"data before fmt is skipped", file({{"data", pcm16({1})}, {"fmt ", format(1, 1, 8000, 16)}, {"data", pcm16({16384})}}),
         WavReader::Samples{{0.5f}, 8000}},
        {"no channels", file({{"fmt ", format(1, 0, 8000, 16)}, {"data", pcm16({1})}}), std::nullopt},
        {"rate 0", file({{"fmt ", format(1, 1, 0, 16)}, {"data", pcm16({1})}}), std::nullopt},
        {"negative rate", file({{"fmt ", format(1, 1, -44100, 16)}, {"data", pcm16({1})}}), std::nullopt},
        {"data size past the end is read to the end", withSizeAt(mono16, 40, 1000), WavReader::Samples{{0.5f, -1.0f, 0.0f}, 44100}},
        {"data size 0xFFFFFFFF", withSizeAt(mono16, 40, 0xFFFFFFFF), WavReader::Samples{{0.5f, -1.0f, 0.0f}, 44100}},
        {"data size with its top bit set", withSizeAt(mono16, 40, 0x80000002), WavReader::Samples{{0.5f, -1.0f, 0.0f}, 44100}},
        {"trailing partial frame ignored", truncatedAfter(mono16, mono16.size() - 1), WavReader::Samples{{0.5f, -1.0f}, 44100}},
        {"truncated inside the fmt chunk", truncatedAfter(mono16, 30), std::nullopt},
        {"truncated chunk header", truncatedAfter(mono16, 40), std::nullopt},
        {"fmt size 0xFFFFFFFF swallows the rest", withSizeAt(mono16, 16, 0xFFFFFFFF), std::nullopt},
        {"fmt size past the end", withSizeAt(mono16, 16, 0x7FFFFFF0), std::nullopt},
        {"no data chunk", file({{"fmt ", format(1, 1, 8000, 16)}}), std::nullopt},
        {"11 bytes", truncatedAfter(mono16, 11), std::nullopt},
        {"19 bytes", truncatedAfter(mono16, 19), std::nullopt},
        {"not RIFF", withSizeAt(mono16, 0, 0x46464952 + 1), std::nullopt},
        {"no WAVE mark", file({{"fmt ", format(1, 1, 8000, 16)}, {"data", pcm16({1})}}, "AVI "), std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WavReader::monoSamples(c.bytes), c.expected) << c.what;
    }
}

TEST(WavReaderTest, TheShippedEntranceSoundPrepares) {
    std::ifstream in(std::string(TOVREL_BUILD_RESOURCES_DIR) + "/Sounds/CharmEntrance.wav", std::ios::binary);
    ASSERT_TRUE(in);
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    const auto read = WavReader::monoSamples(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rate, 44100);
    const std::vector<float> prepared = EntranceSound::prepare(read->samples, read->rate, 44100);
    // 79380 samples are 1.8 s at 44100 Hz.
    ASSERT_EQ(prepared.size(), 79380u);
    // The tool leaves a quarter second of silence; preparing trims it to 0.03 s.
    std::size_t firstLoud = 0;
    float peak = 0;
    // The peak has to be known first, because loud means at least a quarter of it. The search
    // below cannot run past the end, since the peak sample itself meets that limit.
    for (float s : prepared) peak = std::max(peak, std::abs(s));
    while (std::abs(prepared[firstLoud]) < 0.25f * peak) ++firstLoud;
    // The target is 1323 samples, give or take 441; the first sample over the limit in a real
    // recording need not fall exactly on the mark.
    EXPECT_NEAR(static_cast<double>(firstLoud), 0.03 * 44100, 0.01 * 44100);
}

std::vector<float> click(std::size_t silence, std::size_t length, float value = 0.8f) {
    std::vector<float> out(silence, 0.0f);
    // resize() fills only the new elements with the value, so the leading zeros stay.
    out.resize(silence + length, value);
    return out;
}

TEST(EntranceSoundTest, Preparing) {
    // Nothing to play.
    EXPECT_TRUE(EntranceSound::prepare({}, 44100, 44100).empty());
    EXPECT_TRUE(EntranceSound::prepare({0.5f}, 0, 44100).empty());
    EXPECT_TRUE(EntranceSound::prepare({0.5f}, 44100, 0).empty());
    // Every sample here equals the peak, so a limit relative to the peak would call it loud; the
    // empty result shows that a very quiet source counts as silence.
    EXPECT_TRUE(EntranceSound::prepare(std::vector<float>(1000, 0.0001f), 44100, 44100).empty());

    // 0.5 s of silence, then a click: the sound starts 0.03 s before it.
    const std::vector<float> source = click(22050, 100000);
    const std::vector<float> out = EntranceSound::prepare(source, 44100, 44100);
    ASSERT_EQ(out.size(), 79380u);
    // This is 1323, so output sample 1323 corresponds to source sample 22050, where the click
    // begins. The checks stay a sample or two off the edge to allow for rounding.
    const std::size_t lead = static_cast<std::size_t>(0.03 * 44100);
    EXPECT_EQ(out[lead - 2], 0.0f);
    EXPECT_GT(out[lead + 1], 0.0f);
    EXPECT_NEAR(out[10000], 0.8f, 1e-6);
    EXPECT_EQ(out.back(), 0.0f); // the raised cosine reaches 0 at the last sample
    EXPECT_NEAR(out[79380 - 1 - 15434 / 2], 0.8f * 0.5f, 1e-3); // half way down the fade-out

    // Fade-in over the first 220 samples, from a source loud from the start.
    const std::vector<float> loud = EntranceSound::prepare(click(0, 100000), 44100, 44100);
    EXPECT_EQ(loud[0], 0.0f);
    EXPECT_NEAR(loud[110], 0.8f * 0.5f, 1e-6);
    EXPECT_NEAR(loud[220], 0.8f, 1e-6);

    // A short source leaves the tail silent; the length never changes.
    const std::vector<float> shortOut = EntranceSound::prepare(click(0, 1000), 44100, 44100);
    ASSERT_EQ(shortOut.size(), 79380u);
    EXPECT_NE(shortOut[500], 0.0f);
    // Index 1000 is the first position past the source, and from there the output is filled with
    // silence.
    EXPECT_EQ(shortOut[1000], 0.0f);

    // At 22,050 the positions advance half a source sample per output sample.
    std::vector<float> ramp(30000);
    // Each value encodes its own index, so an output sample tells which source position it was
    // read from.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 30000.0f;
    const std::vector<float> resampled = EntranceSound::prepare(ramp, 22050, 44100);
    // The first loud sample is at 7,500 (a quarter of the peak): the start is 7500/22050 - 0.03 s.
    const double start = 7500.0 / 22050 - 0.03;
    for (std::size_t k : {1000u, 1001u, 5000u}) {
        // For k = 1000 this is 500 + 7500 - 661.5 = 7338.5, between two source samples, so the
        // expected 7338.5 / 30000 only comes out if the neighbours are interpolated. The chosen k
        // lie after the fade-in and before the fade-out, where the gain is 1.
        const double h = (k / 44100.0 + start) * 22050;
        EXPECT_NEAR(resampled[k], h / 30000.0, 1e-5) << k;
    }
}

} // namespace
