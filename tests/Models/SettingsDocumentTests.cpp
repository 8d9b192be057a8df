/*
 * Guards the saved settings format in both directions. One fixture builds an AppSettings with
 * values away from the defaults, and a stored golden document holds the same values; the tests
 * send the fixture through text and back, compare it with the golden document, and count the
 * written keys. A new or renamed key therefore has to be carried through the fixture, the golden
 * document and the key counts together, or a test here fails.
 */
#include "Models/AppSettings.h"
#include "support/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
using test::kind;
using test::stackOf;

namespace {

// A fixed UUID, not a random one, because it also has to match the id in the golden document.
const CharmID custom = test::id("custom:0F8E4A1C-8D6B-4B8E-9F1A-2C3D4E5F6A7B");
const CharmID star = kind(CharmKind::star);
const CharmID heart = kind(CharmKind::heart);

// Every field away from its default: the value the golden document holds.
AppSettings everyField() {
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so a new field goes in at its declared place.
    OverlaySettings overlay({.isEnabled = false,
                             .anchor = OverlayAnchor::topLeading,
                             .charmSize = 1.5,
                             .ropeLength = 1.1,
                             .opacity = 0.75,
                             .horizontalOffset = -320.5,
                             .verticalOffset = 48,
                             .stack = stackOf({RopeCharm(star, 0.8), RopeCharm(heart, 1.2), RopeCharm(custom, 1.5)}, 2),
                             .ropeStyle = RopeStyle::goldChain,
                             .hidesDuringFullscreenVideo = false,
                             .airdropOnDrop = false});
    overlay.displayID = "DELL-U2720Q-7CX";
    overlay.displayName = "Dell U2720Q";
    overlay.motion = MotionPreference::reduced;
    overlay.glow = GlowLevel::strong;
    overlay.windowMode = WindowMode::desktop;
    overlay.interaction = InteractionMode::reactive;
    overlay.startupAnimation = false;
    overlay.ropePhysics = RopePhysics::elastic;

    ShowcaseLook before;
    before.anchor = OverlayAnchor::topCenter;
    before.horizontalOffset = 10;
    before.verticalOffset = 20;
    before.charmSize = 1.1;
    before.placeSize = 0.9;
    before.ropeLength = 1.0;
    before.opacity = 0.6;
    before.glow = GlowLevel::off;
    before.startupAnimation = false;
    before.soundEffectsEnabled = false;
    before.soundVolume = 0.3;
    before.rope = ShowcaseRope{{"star", "star", "heart"}, {1, 1, 0.9}, 2, "neon"};
    // Taken from default settings, so it differs from the look above and a reader that swaps the
    // two is caught.
    const ShowcaseLook lent = ShowcaseLook::of(AppSettings());

    PrivacySettings privacy;
    privacy.analyticsEnabled = false;
    privacy.anonymousID = UUID::parse("5A0C7E2B-1D3F-4A5B-8C6D-7E8F9A0B1C2D");
    privacy.identifiedName = "ada";
    privacy.identifiedMajorVersion = 2;
    privacy.firstIdentifyPending = true;
    privacy.lastActiveDay = "2026-02-14";

    return AppSettings({.schemaVersion = 3,
                        .overlay = overlay,
                        .launchAtLogin = false,
                        .favoriteCharms = {custom, kind(CharmKind::nazar)},
                        .soundEffectsEnabled = false,
                        .soundVolume = 0.35,
                        .favoriteRopes = {RopeStyle::neon, RopeStyle::leather},
                        .privacy = privacy,
                        .milestones = AppMilestones({.launchCount = 14,
                                                     .followPromptShownAtLaunch = 12,
                                                     .isFollowPromptSilenced = true,
                                                     .hasSeenWelcome = true,
                                                     .secretsFound = 3,
                                                     .charmPushes = 7,
                                                     .lastLaunchedVersion = "1.2.0",
                                                     .charmsHung = 21,
                                                     .swingsSurvived = 480,
                                                     .entranceIntroCompleted = true,
                                                     .entranceShowcase = EntranceShowcase{before, lent, 2, true},
                                                     .reportedUpdateVersion = "1.2.0",
                                                     .launchAtLoginDefaulted = true}),
                        .displayName = "Ada",
                        .recentCharms = {custom, star, heart, star}});
}

Json golden() {
    std::ifstream in(test::dataPath("settings/settings-v1.json"));
    return Json::parse(in);
}

} // namespace

TEST(SettingsDocumentTests, EveryFieldRoundTrips) {
    const AppSettings settings = everyField();
    // If the fixture's overlay equalled the defaults, a reader that ignored the whole overlay
    // would still pass.
    ASSERT_NE(settings.overlay, OverlaySettings());
    // Dumping to text and parsing it again makes numbers and strings go through their written
    // form, as they would in a file, instead of comparing values held in memory.
    const std::string bytes = settings.encode().dump();
    EXPECT_EQ(AppSettings::decode(Json::parse(bytes)), settings);
    // The defaults too.
    EXPECT_EQ(AppSettings::decode(Json::parse(AppSettings().encode().dump())), AppSettings());
}

TEST(SettingsDocumentTests, GoldenDocumentReadsAndIsWrittenKeyForKey) {
    const Json document = golden();
    // Reading and writing are checked apart, because a key misspelled the same way in reader and
    // writer would still round-trip.
    EXPECT_EQ(AppSettings::decode(document), everyField());
    // Compared key by key (objects ignore order; sets are written sorted), so a key the writer
    // misspells, drops or adds shows up here.
    const Json written = everyField().encode();
    EXPECT_EQ(written, document) << Json::diff(document, written).dump(2);
}

TEST(SettingsDocumentTests, WriterEmitsEveryKeyAndOptionalsOnlyWhenPresent) {
    // The size of an object counts only its direct members, so nested objects are checked one by
    // one. With everything set, privacy writes 6 keys; the defaults write 2, so the other 4 are
    // left out, not written as null. Overlay drops 2 keys and milestones 4, while the top level
    // keeps its 11 in both cases.
    const Json full = everyField().encode();
    EXPECT_EQ(full.size(), 11u);
    EXPECT_EQ(full["overlay"].size(), 22u);
    EXPECT_EQ(full["milestones"].size(), 13u);
    EXPECT_EQ(full["privacy"].size(), 6u);
    const Json defaults = AppSettings().encode();
    EXPECT_EQ(defaults.size(), 11u);
    EXPECT_EQ(defaults["overlay"].size(), 20u);
    EXPECT_EQ(defaults["milestones"].size(), 9u);
    EXPECT_EQ(defaults["privacy"].size(), 2u);
    // Numbers keep their shortest round-trip form.
    EXPECT_EQ(defaults["overlay"]["horizontalOffset"].dump(), "249.6");
    // A fixed 17-digit form could add noise digits to such a value; comparing the dumped text
    // catches that, where comparing doubles would not.
    EXPECT_EQ(defaults["overlay"]["ropeLength"].dump(), "0.893");
}
