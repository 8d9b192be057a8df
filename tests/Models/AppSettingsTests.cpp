/*
 * Checks how AppSettings is built from JSON, cleaned up on construction and written back. Most
 * tests pass literal text through decoded() and compare the result with a default AppSettings that
 * has a few fields changed, so a case also proves that the remaining fields kept their defaults.
 * Bad input meets one of three fates: a single value is replaced or clamped, a whole nested record
 * falls back to its defaults, or decoding stops with DecodingError. The later tests cover the same
 * clean-up when no JSON is involved, then the encoder.
 */
#include "Models/AppSettings.h"
#include "support/SettingsTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tovrel;
using test::kind;
using test::stackOf;

namespace {

// Parsing and decoding both happen inside this call, so an exception from either one reaches the
// throw assertion wrapped around it.
AppSettings decoded(const char* text) { return AppSettings::decode(Json::parse(text)); }

// Copies whole byte sequences, so a multi-byte UTF-8 character passed as the piece is never split.
// Zero or negative times gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

} // namespace

TEST(AppSettingsTests, EmptyObjectGivesTheDefaultDocument) {
    const AppSettings settings = decoded("{}");
    EXPECT_EQ(settings, AppSettings());
    // The equality above would still hold if a default changed, since both sides would change
    // together. The literal values from here on are what pin the defaults.
    EXPECT_EQ(settings.schemaVersion, 1);
    EXPECT_EQ(settings.overlay, OverlaySettings());
    EXPECT_TRUE(settings.launchAtLogin);
    EXPECT_TRUE(settings.soundEffectsEnabled);
    EXPECT_EQ(settings.soundVolume, 0.5);
    EXPECT_TRUE(settings.favoriteCharms.empty());
    EXPECT_TRUE(settings.favoriteRopes.empty());
    EXPECT_TRUE(settings.recentCharms.empty());
    EXPECT_EQ(settings.displayName, "");
    EXPECT_EQ(settings.privacy, PrivacySettings());
    EXPECT_TRUE(settings.privacy.analyticsEnabled);
    EXPECT_FALSE(settings.privacy.firstIdentifyPending);
    EXPECT_EQ(settings.milestones, AppMilestones());
    EXPECT_EQ(settings.milestones.launchCount, 0);
    EXPECT_FALSE(settings.milestones.entranceShowcase);
    EXPECT_FALSE(settings.milestones.launchAtLoginDefaulted);
}

// Each document decodes to the default one with the given change.
TEST(AppSettingsTests, DecodeTable) {
    // Forty user-perceived characters of three kinds: 20 letters with a combining accent, 10 flags
    // made of two code points each, and 10 families of three emoji held together by joiners. That
    // is 110 code points and 320 bytes, so a cut that counted either of those would shorten the
    // name. The flags stand side by side, so their code points must also be paired correctly from
    // the start of the run.
    const std::string name40 = repeated("e\xCC\x81", 20) + repeated("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 10) +
                               repeated("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 10);
    // The x is character 41 and the only one that should go. The JSON quotes are already included
    // here, so the row using this string adds none.
    const std::string long41 = "\"" + name40 + "x\"";
    // The function edits a default AppSettings into the expected one, and an empty body means the
    // input must leave no trace. std::function lets the row that captures name40 sit in the same
    // array as the rows that capture nothing.
    struct Case {
        std::string json;
        std::function<void(AppSettings&)> expected;
    };
    // Builds a list of n recognised names, going round the seven again when they run out. The
    // order must match the array of kinds in the row that calls it, because that row computes its
    // expectation with the same modulo.
    const auto recent = [](int n) {
        std::string list;
        const char* names[] = {"circle", "camera", "star", "heart", "diamond", "nazar", "hamsa"};
        for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + "\"" + names[i % 7] + "\"";
        return "{\"recentCharms\": [" + list + "]}";
    };
    const Case cases[] = {
        // Ranges and nulls.
        {R"({"soundVolume": 7})", [](AppSettings& s) { s.soundVolume = 1.0; }},
        {R"({"soundVolume": -3})", [](AppSettings& s) { s.soundVolume = 0.0; }},
        {R"({"soundVolume": 0})", [](AppSettings& s) { s.soundVolume = 0.0; }},
        {R"({"soundVolume": null, "launchAtLogin": null, "overlay": null, "schemaVersion": null})", [](AppSettings&) {}},
        {R"({"schemaVersion": 7, "launchAtLogin": false, "soundEffectsEnabled": false})",
         [](AppSettings& s) {
             // A version above the default of 1 is kept as read, neither refused nor reset.
             s.schemaVersion = 7;
             s.launchAtLogin = false;
             s.soundEffectsEnabled = false;
         }},
        {R"({"schemaVersion": 2.0})", [](AppSettings& s) { s.schemaVersion = 2; }},
        {R"({"unknown": {"deep": [1, 2]}, "scale": "x"})", [](AppSettings&) {}},
        // Favourites: unknown names dropped, duplicates collapse, a non-string spoils the array.
        {R"({"favoriteCharms": ["star", "star", "custom:", "custom:nope", "Star"]})",
         [](AppSettings& s) { s.favoriteCharms = {kind(CharmKind::star)}; }},
        {R"({"favoriteCharms": ["custom:0f8e4a1c-8d6b-4b8e-9f1a-2c3d4e5f6a7b", "heart"]})",
         [](AppSettings& s) {
             // The hexadecimal digits are lower case in the input and upper case here, yet both
             // name the same identity. Decoding keeps the identifier although nothing else in the
             // document mentions such a charm.
             s.favoriteCharms = {test::id("custom:0F8E4A1C-8D6B-4B8E-9F1A-2C3D4E5F6A7B"), kind(CharmKind::heart)};
         }},
        {R"({"favoriteCharms": ["star", 3, "heart"]})", [](AppSettings&) {}},
        {R"({"favoriteCharms": "star"})", [](AppSettings&) {}},
        {R"({"favoriteRopes": ["neon", "bogus", "neon", "thread"]})",
         [](AppSettings& s) { s.favoriteRopes = {RopeStyle::neon, RopeStyle::thread}; }},
        {R"({"favoriteRopes": ["neon", 1]})", [](AppSettings&) {}},
        // Recent charms: 12 at most, unknown ones dropped first, order and duplicates kept.
        {recent(20),
         [](AppSettings& s) {
             const CharmKind k[] = {CharmKind::circle, CharmKind::camera, CharmKind::star, CharmKind::heart,
                                    CharmKind::diamond, CharmKind::nazar, CharmKind::hamsa};
             // The cut takes entries off the end. Of the 20 names, indexes 0 to 11 stay, so the
             // last one kept is k[11 % 7], the diamond.
             for (int i = 0; i < 12; ++i) s.recentCharms.push_back(kind(k[i % 7]));
         }},
        {R"({"recentCharms": ["star", "no", "heart", "star", "x", "y", "camera", "circle", "diamond", "nazar",
                               "hamsa", "star", "heart", "camera"]})",
         [](AppSettings& s) {
             // Fourteen names with three unknown leave these eleven. Cutting to 12 before dropping
             // the unknown ones would leave only nine and lose the final heart and camera.
             for (CharmKind k : {CharmKind::star, CharmKind::heart, CharmKind::star, CharmKind::camera, CharmKind::circle,
                                 CharmKind::diamond, CharmKind::nazar, CharmKind::hamsa, CharmKind::star,
                                 CharmKind::heart, CharmKind::camera})
                 s.recentCharms.push_back(kind(k));
         }},
        {R"({"recentCharms": ["star", false]})", [](AppSettings&) {}},
        // The display name: trimmed, then cut to 40 user-perceived characters, not trimmed again.
        {R"({"displayName": "  \n Ada Lovelace \t\n"})", [](AppSettings& s) { s.displayName = "Ada Lovelace"; }},
        {R"({"displayName": "\u00a0\u3000Ada\u2028"})", [](AppSettings& s) { s.displayName = "Ada"; }},
        {"{\"displayName\": \"" + repeated("abcdef", 10) + "\"}",
         [](AppSettings& s) { s.displayName = repeated("abcdef", 10).substr(0, 40); }},
        {"{\"displayName\": \"  " + repeated("a", 39) + " tail\"}",
         [](AppSettings& s) { s.displayName = repeated("a", 39) + " "; }},
        {"{\"displayName\": " + long41 + "}", [name40](AppSettings& s) { s.displayName = name40; }},
        {R"({"displayName": 42})", [](AppSettings&) {}},
        // Records that fail alone.
        {R"({"milestones": {"launchCount": "3", "secretsFound": 9}, "soundVolume": 0.25})",
         [](AppSettings& s) { s.soundVolume = 0.25; }},
        {R"({"milestones": {"launchCount": 2.5, "secretsFound": 9}})", [](AppSettings&) {}},
        {R"({"milestones": []})", [](AppSettings&) {}},
        {R"({"milestones": {"launchCount": -5, "charmPushes": 40}})",
         [](AppSettings& s) {
             // The document has no swingsSurvived, so that count takes over the 40 from
             // charmPushes. The negative launchCount ends at zero without harming its neighbours,
             // whereas the text or fraction in the rows above costs the whole record, secretsFound
             // included.
             s.milestones.charmPushes = 40;
             s.milestones.swingsSurvived = 40;
         }},
        {R"({"milestones": {"charmPushes": 40, "swingsSurvived": "many", "secretsFound": -2, "charmsHung": 1.5}})",
         [](AppSettings& s) {
             // Text in swingsSurvived is treated like a missing value and again falls back to
             // charmPushes. The negative and fractional counts return to their defaults while the
             // rest of the record survives, so these fields are more lenient than launchCount.
             s.milestones.charmPushes = 40;
             s.milestones.swingsSurvived = 40;
         }},
        {R"({"milestones": {"hasSeenFollowPrompt": true}})",
         [](AppSettings& s) { s.milestones.isFollowPromptSilenced = true; }},
        {R"({"milestones": {"hasSeenFollowPrompt": true, "isFollowPromptSilenced": false}})", [](AppSettings&) {}},
        {R"({"milestones": {"hasSeenFollowPrompt": "yes", "hasSeenWelcome": 1, "entranceIntroCompleted": "true"}})",
         [](AppSettings&) {}},
        {R"({"privacy": {"analyticsEnabled": "yes", "lastActiveDay": "2026-03-01"}})", [](AppSettings&) {}},
        {R"({"privacy": "off"})", [](AppSettings&) {}},
        {R"({"privacy": {"analyticsEnabled": false, "anonymousID": "0f8e4a1c-8d6b-4b8e-9f1a-2c3d4e5f6a7b",
                         "identifiedMajorVersion": "2", "lastActiveDay": "2026-03-01"}})",
         [](AppSettings& s) {
             // A real boolean here keeps the record, and only the version given as text is
             // dropped. In the earlier row, where analyticsEnabled is text, the valid
             // lastActiveDay is lost along with it.
             s.privacy.analyticsEnabled = false;
             s.privacy.anonymousID = UUID::parse("0F8E4A1C-8D6B-4B8E-9F1A-2C3D4E5F6A7B");
             s.privacy.lastActiveDay = "2026-03-01";
         }},
        {R"({"privacy": {"anonymousID": "not-a-uuid", "identifiedName": 5}})", [](AppSettings&) {}},
        // The legacy seasonal restore: the first three charms that parse, each at size 1.
        {R"({"seasonal": {"dressedAs": "pumpkin", "restore": ["star", "nope", "heart", "camera", "circle"]}})",
         [](AppSettings& s) {
             // The unknown name does not use up one of the three places, so camera still gets in
             // and circle is the one left out. A restore list also replaces charms that the
             // overlay itself names, as the next row shows, and an empty dressedAs is enough for
             // that. A missing or non-string dressedAs, a list with nothing usable, or a
             // non-string entry cancels the restore.
             s.overlay.stack = stackOf({kind(CharmKind::star), kind(CharmKind::heart), kind(CharmKind::camera)});
         }},
        {R"({"seasonal": {"dressedAs": "", "restore": ["nazar"]}, "overlay": {"charms": ["star"]}})",
         [](AppSettings& s) { s.overlay.stack = stackOf({kind(CharmKind::nazar)}); }},
        {R"({"seasonal": {"restore": ["star"]}})", [](AppSettings&) {}},
        {R"({"seasonal": {"dressedAs": "pumpkin", "restore": []}})", [](AppSettings&) {}},
        {R"({"seasonal": {"dressedAs": "pumpkin", "restore": ["nope"]}})", [](AppSettings&) {}},
        {R"({"seasonal": {"dressedAs": 3, "restore": ["star"]}})", [](AppSettings&) {}},
        {R"({"seasonal": {"dressedAs": "x", "restore": ["star", 2]}})", [](AppSettings&) {}},
        {R"({"seasonal": "winter"})", [](AppSettings&) {}},
        // Overlay clamps and legacy keys (the overlay's own table has the rest).
        {R"({"overlay": {"charmSize": 5, "horizontalOffset": -2000, "verticalOffset": 5000, "opacity": 0,
                         "ropeLength": 2}})",
         [](AppSettings& s) {
             // This row and the next push each number past opposite ends of its range. Together
             // they give 0.5 to 2.0 for charmSize, -1600 to 1600 horizontally, -400 to 1200
             // vertically, 0.2 to 1.0 for opacity and 0.7 to 1.3 for ropeLength.
             s.overlay.charmSize = 2.0;
             s.overlay.horizontalOffset = -1600;
             s.overlay.verticalOffset = 1200;
             s.overlay.opacity = 0.2;
             s.overlay.ropeLength = 1.3;
         }},
        {R"({"overlay": {"charmSize": 0.1, "horizontalOffset": 2000, "verticalOffset": -5000, "opacity": 3,
                         "ropeLength": 0}})",
         [](AppSettings& s) {
             // The vertical range is not symmetric: -5000 stops at -400, while 5000 went as far as
             // 1200.
             s.overlay.charmSize = 0.5;
             s.overlay.horizontalOffset = 1600;
             s.overlay.verticalOffset = -400;
             s.overlay.opacity = 1.0;
             s.overlay.ropeLength = 0.7;
         }},
        {R"({"overlay": {"scale": 0.3}})", [](AppSettings& s) { s.overlay.charmSize = 0.5; }},
        {R"({"overlay": {"scale": 1.5, "charmSize": null}})", [](AppSettings& s) { s.overlay.charmSize = 1.5; }},
        {R"({"overlay": {"scale": 0.3, "charmSize": 1.0}})", [](AppSettings& s) { s.overlay.charmSize = 1.0; }},
        {R"({"overlay": {"scale": "big", "charmSize": 1.0}})", [](AppSettings& s) { s.overlay.charmSize = 1.0; }},
        {R"({"overlay": {"anchor": "middle", "glow": "bright", "motion": 1, "windowMode": "top",
                         "interaction": null, "ropePhysics": "Elastic", "ropeStyle": "rope", "startupAnimation": 0}})",
         [](AppSettings&) {}},
    };
    for (const Case& c : cases) {
        // Both objects start afresh for each row, so no change carries over from the row before.
        AppSettings expected;
        c.expected(expected);
        AppSettings actual;
        // A throw here ends the test and leaves later rows unchecked, while a mere mismatch below
        // is reported and the loop goes on. The document is printed because rows have no names.
        ASSERT_NO_THROW(actual = decoded(c.json.c_str())) << c.json;
        EXPECT_EQ(actual, expected) << c.json;
    }
}

// For these keys a value of the wrong type is an error, not a reason to use the default. Range is
// a separate matter: a soundVolume of 7 is clamped, but "0.5" as text throws. Booleans and numbers
// do not stand in for each other, and schemaVersion takes 2.0 but neither 1.5 nor a whole number
// as large as 1e30. A null is accepted as the value of several keys, yet not as the document
// itself.
TEST(AppSettingsTests, StrictKeysRejectTheWholeDocument) {
    const char* documents[] = {
        "[]", "\"settings\"", "3", "null", "true",
        R"({"schemaVersion": "1"})", R"({"schemaVersion": 1.5})", R"({"schemaVersion": 1e30})",
        R"({"schemaVersion": 18446744073709551615})",
        R"({"launchAtLogin": 1})", R"({"launchAtLogin": "true"})",
        R"({"soundEffectsEnabled": "no"})", R"({"soundEffectsEnabled": 0})",
        R"({"soundVolume": "0.5"})", R"({"soundVolume": [0.5]})", R"({"soundVolume": true})",
        R"({"overlay": []})", R"({"overlay": "shipped"})", R"({"overlay": 3})",
        R"({"overlay": {"isEnabled": "yes"}})", R"({"overlay": {"charmSize": "1"}})",
        R"({"overlay": {"scale": "1"}})", R"({"overlay": {"ropeLength": "long"}})",
        R"({"overlay": {"opacity": false}})", R"({"overlay": {"horizontalOffset": "0"}})",
        R"({"overlay": {"verticalOffset": {}}})", R"({"overlay": {"hidesDuringFullscreenVideo": 0}})",
        R"({"overlay": {"airdropOnDrop": "true"}})",
        // A strict failure wins even beside records that only fail alone.
        R"({"milestones": {"launchCount": "x"}, "soundVolume": "loud"})",
    };
    for (const char* document : documents) {
        // Only DecodingError counts, so an exception of an unrelated type also fails the row.
        EXPECT_THROW(decoded(document), DecodingError) << document;
    }
}

TEST(AppSettingsTests, InitializerNormalises) {
    std::vector<CharmID> twenty(20, kind(CharmKind::star));
    // One different charm at the front shows which end is cut: keeping the last twelve would leave
    // a star there.
    twenty[0] = kind(CharmKind::heart);
    const AppSettings settings(
        {.soundVolume = 1.5, .displayName = "  \tGrace Hopper  ", .recentCharms = twenty});
    EXPECT_EQ(settings.soundVolume, 1.0);
    EXPECT_EQ(settings.displayName, "Grace Hopper");
    ASSERT_EQ(settings.recentCharms.size(), 12u);
    EXPECT_EQ(settings.recentCharms.front(), kind(CharmKind::heart));
    // Values that are not finite become the default 0.5 and are not clamped. Clamping alone would
    // turn positive infinity into 1.0, and NaN has no order to clamp by, so this check has to come
    // before the range is applied.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(AppSettings({.soundVolume = bad}).soundVolume, 0.5) << bad;
}

TEST(AppSettingsTests, CleanedName) {
    EXPECT_EQ(AppSettings::cleanedName(" \n\t "), "");
    EXPECT_EQ(AppSettings::cleanedName("Ada"), "Ada");
    // A combining mark after the trimmed space stays with nothing before it: trimming is by scalar.
    EXPECT_EQ(AppSettings::cleanedName(" e\xCC\x81 "), "e\xCC\x81");
    // None of these three bytes forms valid UTF-8: the first two never occur in it and the last
    // begins a sequence that is not continued. The test asks only that the call returns, not what
    // it returns.
    EXPECT_NO_THROW(AppSettings::cleanedName(" \xff\xfe\xC3 "));
    // Each piece is an emoji followed by a skin tone, two code points and eight bytes, but counts
    // as one character. One of the 41 is removed.
    EXPECT_EQ(AppSettings::cleanedName(repeated("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 41)),
              repeated("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 40));
}

TEST(AppSettingsTests, MilestoneRules) {
    struct Case {
        std::int64_t launchCount;
        std::optional<std::int64_t> shownAt;
        bool offered;
    };
    // The rows agree with an offer at launch counts above zero that divide by three, unless the
    // prompt was already shown at that same launch. Count 9 with the prompt shown at 6 is offered;
    // count 6 shown at 6 is not.
    const Case cases[] = {{0, {}, false}, {1, {}, false}, {2, {}, false}, {4, {}, false}, {5, {}, false},
                          {3, {}, true},  {3, 2, true},   {6, 6, false},  {9, 6, true},   {3, 3, false}};
    for (const Case& c : cases) {
        // The silenced flag is set for every row, so the expected offers hold with it on.
        const AppMilestones milestones({.launchCount = c.launchCount, .followPromptShownAtLaunch = c.shownAt,
                                        .isFollowPromptSilenced = true});
        EXPECT_EQ(milestones.shouldOfferFollowPrompt(), c.offered) << c.launchCount;
    }
    EXPECT_TRUE(AppMilestones({.launchCount = 1}).shouldOfferWelcome());
    EXPECT_FALSE(AppMilestones({.launchCount = 2}).shouldOfferWelcome());
    EXPECT_FALSE(AppMilestones({.launchCount = 0, .hasSeenWelcome = true}).shouldOfferWelcome());
    // Negative counts rise to zero, but the launch at which the prompt was shown is left at -4.
    // The comparison below therefore has to set that one field.
    const AppMilestones floored({.launchCount = -1, .followPromptShownAtLaunch = -4, .secretsFound = -2,
                                 .charmPushes = -3, .charmsHung = -4, .swingsSurvived = -5});
    EXPECT_EQ(floored, AppMilestones({.followPromptShownAtLaunch = -4}));
}

TEST(AppSettingsTests, LegacyKeysAreNotWrittenBack) {
    const AppSettings settings =
        decoded(R"({"milestones": {"hasSeenFollowPrompt": true}, "overlay": {"scale": 1.5},
                    "seasonal": {"dressedAs": "x", "restore": ["star"]}})");
    // Each old key has already moved its value into a current field: scale into charmSize,
    // hasSeenFollowPrompt into isFollowPromptSilenced, and the restore list into the stack.
    // Leaving the old keys out of the output loses nothing.
    const Json written = settings.encode();
    // Because a restore list overrides the overlay's own charms, writing it back would replace the
    // stack again at every load.
    EXPECT_FALSE(written.contains("seasonal"));
    EXPECT_FALSE(written["overlay"].contains("scale"));
    EXPECT_FALSE(written["milestones"].contains("hasSeenFollowPrompt"));
    EXPECT_EQ(written["milestones"]["isFollowPromptSilenced"], true);
    EXPECT_EQ(written["overlay"]["charmSize"], 1.5);
    // The restored stack is written, so the restore happens once.
    EXPECT_EQ(AppSettings::decode(written), settings);
}

TEST(AppSettingsTests, EncodingRefusesNumbersJsonCannotHold) {
    AppSettings settings;
    // Assigning a field directly bypasses the clean-up done on construction, so encode() can meet
    // such a value and has to refuse it itself. JSON has no notation for NaN or infinity.
    settings.overlay.opacity = std::nan("");
    EXPECT_THROW(settings.encode(), std::domain_error);
    // Without this reset the NaN opacity would still be there, and the second check would pass
    // whatever encode() did with soundVolume.
    settings = AppSettings();
    settings.soundVolume = std::numeric_limits<double>::infinity();
    EXPECT_THROW(settings.encode(), std::domain_error);
}
