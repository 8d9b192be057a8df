/*
 * Checks how the record of a user's own charm is stored as JSON and which stored records are
 * refused. One sample entry is the starting point: it is encoded, decoded again and compared, and
 * then damaged one key at a time to show that decoding throws instead of filling gaps. The last
 * test covers the image name, first through the validator and then through decoding, which must
 * apply the same rule.
 */
#include "Models/CustomCharmEntry.h"

#include <gtest/gtest.h>
#include <string>

using namespace tovrel;
using namespace std::chrono;

namespace {

CustomCharmEntry sample() {
    // Parsed from lower case on purpose: the encoded form is expected in capitals.
    return CustomCharmEntry{*UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e"),
                            "Grandma's Brooch",
                            sys_days{2024y / 5 / 1} + 9h + 30min,
                            "0F8FAD5B-D9CB-469F-A165-70867728950E.png",
                            CharmMetrics{2.8, 0.14, 0.85, std::nullopt},
                            CharmPalette::derived(CharmColor(0.5, 0.2, 1, 1))};
}

TEST(CustomCharmEntryTests, CodesExactlySixKeys) {
    const Json json = sample().toJson();
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json["id"], "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(json["createdAt"], "2024-05-01T09:30:00Z");
    EXPECT_EQ(json["imageFileName"], "0F8FAD5B-D9CB-469F-A165-70867728950E.png");
    // The name, metrics and palette are not checked by key above, so this round trip is what
    // covers their values.
    EXPECT_EQ(CustomCharmEntry::fromJson(json), sample());
}

TEST(CustomCharmEntryTests, ARecordMissingOrMistypingAnyKeyDoesNotDecode) {
    const Json good = sample().toJson();
    for (const char* key : {"id", "name", "createdAt", "imageFileName", "metrics", "palette"}) {
        Json missing = good;
        missing.erase(key);
        EXPECT_THROW(CustomCharmEntry::fromJson(missing), DecodingError) << "without " << key;
        Json mistyped = good;
        // None of the six keys holds a number, so 7 has the wrong type for each of them.
        mistyped[key] = 7;
        EXPECT_THROW(CustomCharmEntry::fromJson(mistyped), DecodingError) << key << " as a number";
    }
    Json noLight = good;
    // A key missing inside a nested object must fail the whole record too.
    noLight["palette"].erase("light");
    EXPECT_THROW(CustomCharmEntry::fromJson(noLight), DecodingError);
    Json badID = good;
    // The same valid digits in braces, a form some UUID parsers accept, must be refused.
    badID["id"] = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
    EXPECT_THROW(CustomCharmEntry::fromJson(badID), DecodingError);
    Json badDate = good;
    badDate["createdAt"] = "yesterday";
    EXPECT_THROW(CustomCharmEntry::fromJson(badDate), DecodingError);
}

TEST(CustomCharmEntryTests, RecordsDifferingOnlyInTheirDateDiffer) {
    CustomCharmEntry later = sample();
    // The stored text counts whole seconds, so one second is the smallest change it can show. If
    // equality ignored the date, the round trip above could lose it unnoticed.
    later.createdAt += 1s;
    EXPECT_NE(later, sample());
}

TEST(CustomCharmEntryTests, ImageFileNameMustBeABarePNGName) {
    struct Case {
        // A std::string and not a char pointer, so that the name with a zero byte inside keeps all
        // 8 bytes instead of ending at "nul".
        std::string name;
        bool valid;
    };
    // The limit counts bytes, extension included: 251 + 4 = 255 passes and 252 + 4 does not. The
    // extension may be in any case and letters outside ASCII are accepted, but control characters
    // are not, including U+0085, written here as its two UTF-8 bytes.
    const Case cases[] = {
        {"0F8FAD5B-D9CB-469F-A165-70867728950E.png", true},
        {"Photo.PNG", true},
        {"holiday snap.Png", true},
        {"café.png", true},
        {std::string(251, 'a') + ".png", true}, // 255 bytes
        {std::string(252, 'a') + ".png", false},
        {"", false},
        {".", false},
        {"..", false},
        {"../secret.png", false},
        {"sub/picture.png", false},
        {"/etc/picture.png", false},
        {"picture.jpg", false},
        {"picture.png.tmp", false},
        {"picture", false},
        {"line\nbreak.png", false},
        {std::string("nul\0.png", 8), false},
        {"tab\t.png", false},
        {".png", false}, // no stem
        {".PNG", false},
        {"del\x7f.png", false},
        {"c1\xc2\x85.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomCharmEntry::isValidImageFileName(c.name), c.valid) << c.name;

    // A record from disk naming a path outside the store's folder is refused whole.
    for (const char* bad : {"../../.bashrc.png", "/tmp/x.png", "..", "notes.txt"}) {
        Json json = sample().toJson();
        json["imageFileName"] = bad;
        EXPECT_THROW(CustomCharmEntry::fromJson(json), DecodingError) << bad;
    }
}

} // namespace
