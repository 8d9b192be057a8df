/*
 * Checks that a UUID survives the way from text to bytes and back, that parse refuses other
 * spellings, and that random identifiers carry the right marker bits. Parsing ignores case, but
 * string() writes capitals.
 */
#include "Utilities/UUID.h"

#include <gtest/gtest.h>

#include <set>

using tovrel::UUID;

TEST(UUIDTests, ParsesOnlyTheHyphenatedFormInEitherCase) {
    const char* upper = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    const auto parsed = UUID::parse(upper);
    ASSERT_TRUE(parsed);
    // The first and last bytes pin the order: bytes follow the text from left to right, with no
    // swapping inside the groups.
    EXPECT_EQ(parsed->bytes[0], 0x0F);
    EXPECT_EQ(parsed->bytes[15], 0xF0);
    EXPECT_EQ(parsed->string(), upper);
    EXPECT_EQ(UUID::parse("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"), parsed);
    EXPECT_EQ(UUID::parse("0f1E2d3C-4b5A-6978-8796-a5B4c3D2e1F0"), parsed);

    const char* rejected[] = {
        "",
        "0F1E2D3C4B5A69788796A5B4C3D2E1F0",       // no hyphens
        "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", // braces
        " 0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",  // leading space
        "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0 ",  // trailing space
        "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F",    // one digit short
        "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1FG",   // not hex
        "0F1E2D3-C4B5A-6978-8796-A5B4C3D2E1F0",   // hyphen misplaced
        "0F1E2D3C-4B5A-6978-8796+A5B4C3D2E1F0",   // wrong separator
        "+F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",   // sign where a digit belongs
    };
    for (const char* text : rejected)
        EXPECT_EQ(UUID::parse(text), std::nullopt) << text;
}

TEST(UUIDTests, RandomIdentifiersAreVersionFourAndDistinct) {
    std::set<UUID> seen;
    for (int i = 0; i < 64; ++i) {
        const UUID uuid = UUID::random();
        // The high half of byte 6 holds the version, 4. The top two bits of byte 8 hold the
        // variant, binary 10, so shifting by 6 leaves 2.
        EXPECT_EQ(uuid.bytes[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes[8] >> 6, 2);
        EXPECT_EQ(UUID::parse(uuid.string()), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}
