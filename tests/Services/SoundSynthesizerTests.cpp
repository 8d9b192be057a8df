/*
 * Pins the generated charm sounds sample by sample, then checks the building blocks behind them:
 * envelope, mixing, normalizing and noise. A whole buffer is reduced to one hash for an exact
 * comparison, while size, peak and first samples show where a difference lies when the hash no
 * longer matches. Nothing is played; the tests look only at the returned float buffers.
 */
#include "Services/SoundSynthesizer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using tovrel::CharmSound;
namespace SoundSynthesizer = tovrel::SoundSynthesizer;

// FNV-1a over the samples' bits, to pin a whole buffer.
std::uint64_t hash(const std::vector<float>& samples) {
    std::uint64_t h = 1469598103934665603ull;
    for (float sample : samples) {
        std::uint32_t bits;
        // Hashing the bits and not the value tells apart even floats that compare equal, such as 0
        // and -0.
        std::memcpy(&bits, &sample, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken from low to high by shifting, so the result does not depend on the
            // machine's byte order.
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

float peakOf(const std::vector<float>& samples) {
    // Starting from 0 makes an empty buffer report a peak of 0.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(SoundSynthesizerTest, EverySoundAsItsRecipeGivesIt) {
    struct Case {
        CharmSound sound;
        std::size_t count;
        float peak;
        float first[3];
        std::uint64_t hash;
    };
    // First samples cross-checked against a separate rendering of the formulas.
    const Case cases[] = {
        {CharmSound::bell, 66150, 0.85f, {0, 0.00240740785f, 0.0086834617f}, 0x2ce5560778502782ull},
        {CharmSound::wood, 3087, 0.8f, {-0.0485796072f, 0.0481596552f, -0.0110075055f}, 0x52e20e8758a4034aull},
        {CharmSound::glass, 15434, 0.7f, {0, 0.00868514925f, 0.0265085436f}, 0xe34f4673192632f6ull},
        {CharmSound::metal, 24255, 0.75f, {0, 0.00688418141f, 0.0241043698f}, 0xcba0b63e0e8a0405ull},
        {CharmSound::soft, 3969, 0.5f, {-0.00319651631f, 0.00268691313f, -0.000433249312f}, 0x0235c5c7d839639cull},
    };
    for (const Case& c : cases) {
        const std::vector<float> samples = SoundSynthesizer::samples(c.sound);
        // The size has to hold before the first samples and back() are read, so a mismatch ends
        // the test here.
        ASSERT_EQ(samples.size(), c.count) << static_cast<int>(c.sound);
        EXPECT_NEAR(peakOf(samples), c.peak, 1e-7f) << static_cast<int>(c.sound);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(samples[i], c.first[i]) << static_cast<int>(c.sound) << " " << i;
        EXPECT_NE(samples.back(), 0.0f); // the release ends close to silence, not at it
        EXPECT_LT(std::abs(samples.back()), 0.001f);
        // A change in the last bit of any sample fails here, even where the tolerant checks above
        // still pass.
        EXPECT_EQ(hash(samples), c.hash) << static_cast<int>(c.sound);
        EXPECT_EQ(SoundSynthesizer::samples(c.sound), samples); // deterministic, noise included
    }
}

TEST(SoundSynthesizerTest, EnvelopeRisesOverTheAttackAndFadesOverTheRelease) {
    // At a quarter of the sample rate every fourth sample (i = 4j + 1) is a sine's crest, so those
    // samples show the envelope itself: 0.1 s, attack 0.001 s, release 0.03 s.
    const SoundSynthesizer::Voice voice{{{1, 1, 1e12}}, 11025, 0.1, 0.001};
    const std::vector<float> tone = SoundSynthesizer::render(voice);
    ASSERT_EQ(tone.size(), 4410u);
    struct Case {
        std::size_t index;
        double envelope;
    };
    // The attack lasts 0.001 * 44100 = 44.1 samples, so index 21 is at 21 / 44.1 and index 45 is
    // already at full level. The release starts 0.03 s before the end, at sample 3087, which puts
    // 3085 on the plateau and 3089 on the slope. The last sample is still about 0.00076.
    const Case cases[] = {
        {1, 1 / 44.1}, {21, 21 / 44.1}, {45, 1}, {2001, 1}, {3085, 1},
        {3089, (0.1 - 3089 / 44100.0) / 0.03}, {4001, (0.1 - 4001 / 44100.0) / 0.03},
        {4409, (0.1 - 4409 / 44100.0) / 0.03},
    };
    for (const Case& c : cases) EXPECT_NEAR(tone[c.index], c.envelope, 1e-5) << c.index;
    EXPECT_GT(tone[4409], 0.0f);
}

TEST(SoundSynthesizerTest, MixAndNormalizeEdges) {
    // Mixing adds index by index and keeps the tail of the longer buffer, whichever argument that
    // is.
    EXPECT_EQ(SoundSynthesizer::mix({1, 2, 3}, {0.5f}), (std::vector<float>{1.5f, 2, 3}));
    EXPECT_EQ(SoundSynthesizer::mix({}, {0.25f, 0.5f}), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(SoundSynthesizer::normalized({}, 0.5f).empty());
    // Silence has no peak to scale by; dividing by it would fill the buffer with NaN.
    EXPECT_EQ(SoundSynthesizer::normalized({0, 0, 0}, 0.5f), (std::vector<float>{0, 0, 0}));
    // The factor is 0.8 / 0.5 = 1.6, taken from the absolute peak, so signs survive.
    EXPECT_EQ(SoundSynthesizer::normalized({0.25f, -0.5f}, 0.8f), (std::vector<float>{0.4f, -0.8f}));
    // Equal arguments must give equal noise, so no generator state may carry over between calls.
    EXPECT_EQ(SoundSynthesizer::noiseBurst(0.001, 0.01, 0.5, 1), SoundSynthesizer::noiseBurst(0.001, 0.01, 0.5, 1));
}

} // namespace
