/*
 * Checks Base64 encoding and strict decoding with known pairs, a round trip over every byte value
 * and malformed texts, for which the decoder returns no value.
 */
#include "Utilities/Base64.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

// Copies the characters unchanged; a C string passed in ends at its first zero byte, so zero is
// covered by the round trip instead.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, KnownVectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(base64Encode(bytes(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytes(plain));
    }
}

TEST(Base64, AllByteValuesRoundTrip) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, RejectsMalformedText) {
    // "Zh==" has the right shape but is refused: one byte needs 8 of the 12 bits in "Zh", and the
    // 4 left over must be zero, as they are in "Zg==".
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!", "Zm=v", "Zh==", "Zm9=", "Zm9vYg==Zm9v", "Zm9 v"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64Decode(text), std::nullopt);
    }
}

} // namespace
} // namespace tovrel
