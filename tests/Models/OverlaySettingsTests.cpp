/*
 * Checks the overlay settings: the shipped defaults, the limits the constructor applies, how a
 * charm stack is read from several stored forms, and what encoding writes. Most tests read a short
 * JSON text through decoded() and compare the result with values written out by hand or with a
 * default-constructed object. Decoding is tolerant, so a bad value costs its own field and not the
 * whole document. The stack is the exception that needs rules, because several keys describe it
 * together.
 */
#include "Models/OverlaySettings.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using test::kind;
using test::stackOf;

namespace {

OverlaySettings decoded(const char* text) { return OverlaySettings::decode(Json::parse(text)); }

const CharmID star = kind(CharmKind::star);
const CharmID heart = kind(CharmKind::heart);
const CharmID camera = kind(CharmKind::camera);

} // namespace

TEST(OverlaySettingsTests, ShippedLook) {
    // An empty object must give the same result as the default constructor, so the two sources of
    // defaults cannot drift apart. The literal values below then catch a default that changed in
    // both.
    const OverlaySettings shipped = decoded("{}");
    EXPECT_EQ(shipped, OverlaySettings());
    EXPECT_TRUE(shipped.isEnabled);
    EXPECT_EQ(shipped.anchor, OverlayAnchor::topTrailing);
    EXPECT_EQ(shipped.charmSize, 1.245);
    EXPECT_EQ(shipped.ropeLength, 0.893);
    EXPECT_EQ(shipped.opacity, 1.0);
    EXPECT_EQ(shipped.horizontalOffset, 249.6);
    EXPECT_EQ(shipped.verticalOffset, -12.0);
    EXPECT_EQ(shipped.ropeStyle, RopeStyle::spiderThread);
    EXPECT_TRUE(shipped.hidesDuringFullscreenVideo);
    EXPECT_TRUE(shipped.airdropOnDrop);
    EXPECT_FALSE(shipped.displayID);
    EXPECT_FALSE(shipped.displayName);
    EXPECT_EQ(shipped.motion, MotionPreference::followSystem);
    EXPECT_EQ(shipped.glow, GlowLevel::soft);
    EXPECT_EQ(shipped.windowMode, WindowMode::onTop);
    EXPECT_EQ(shipped.interaction, InteractionMode::normal);
    EXPECT_TRUE(shipped.startupAnimation);
    EXPECT_EQ(shipped.ropePhysics, RopePhysics::standard);
    // The shipped charm is the catalogue's 18th, alone at 1.38 in all three slots.
    EXPECT_EQ(OverlaySettings::shippedCharm(), CharmID::builtIn(static_cast<CharmKind>(17)));
    EXPECT_EQ(shipped.stack, OverlaySettings::shippedStack());
    EXPECT_EQ(shipped.stack.count(), 1);
    // storedSlots returns the hidden slots as well as the shown one, so the shipped charm and size
    // are checked in all three although count is 1.
    for (const RopeCharm& slot : shipped.stack.storedSlots()) {
        EXPECT_EQ(slot.charm(), OverlaySettings::shippedCharm());
        EXPECT_EQ(slot.size(), 1.38);
    }
    EXPECT_EQ(shipped.charm(), OverlaySettings::shippedCharm());
}

TEST(OverlaySettingsTests, InitializerClampsAndPicksTheStack) {
    // Values outside a range move to its nearer end: 9 becomes 2.0, 0.01 becomes 0.2, and a
    // vertical offset of -1e9 becomes -400.
    const OverlaySettings clamped({.charmSize = 9, .ropeLength = -1, .opacity = 0.01, .horizontalOffset = 1e9,
                                   .verticalOffset = -1e9});
    EXPECT_EQ(clamped.charmSize, 2.0);
    EXPECT_EQ(clamped.ropeLength, 0.7);
    EXPECT_EQ(clamped.opacity, 0.2);
    EXPECT_EQ(clamped.horizontalOffset, 1600);
    EXPECT_EQ(clamped.verticalOffset, -400);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // NaN and infinities are not cut to a limit but replaced by the shipped value: an infinite
    // rope length gives 0.893 and not the upper end of the range.
    EXPECT_EQ(OverlaySettings({.charmSize = nan, .ropeLength = inf, .opacity = -inf, .horizontalOffset = nan,
                               .verticalOffset = inf}),
              OverlaySettings());
    // A charm alone makes a stack of just that charm. When a stack is given as well, the stack
    // wins and the charm is ignored.
    EXPECT_EQ(OverlaySettings({.charm = star}).stack, stackOf({star}));
    EXPECT_EQ(OverlaySettings({.charm = star, .stack = stackOf({heart, camera})}).stack, stackOf({heart, camera}));
}

TEST(OverlaySettingsTests, BottomCharmIsTheLastSlot) {
    OverlaySettings overlay;
    overlay.stack = stackOf({RopeCharm(star, 0.8), RopeCharm(heart, 1.2), RopeCharm(camera, 1.5)}, 2);
    EXPECT_EQ(overlay.charm(), camera);
    // Only the charm in the last slot changes. The slot keeps its size of 1.5, and the other slots
    // and the shown count stay.
    overlay.setCharm(star);
    EXPECT_EQ(overlay.stack, stackOf({RopeCharm(star, 0.8), RopeCharm(heart, 1.2), RopeCharm(star, 1.5)}, 2));
}

TEST(OverlaySettingsTests, StackRule) {
    struct Case {
        const char* json;
        CharmStack expected;
    };
    // Reading falls back in steps: the full form, then the shown charms at size 1, then the single
    // legacy charm, then the shipped stack. Sizes are limited to 0.6 and 1.6, so 0.2 and 9 become
    // those ends, and one size that is not a number sets them all to 1. Too many slots keep the
    // last three, but too many shown charms keep the first three, as the final case has it.
    const Case cases[] = {
        // The full form: slots with their sizes (missing sizes are 1), showing the last two.
        {R"({"charms": ["heart", "camera"], "charmSlots": ["star", "heart", "camera"], "charmSizes": [0.2, 1.25]})",
         stackOf({RopeCharm(star, 0.6), RopeCharm(heart, 1.25), RopeCharm(camera, 1.0)}, 2)},
        {R"({"charms": ["camera"], "charmSlots": ["star", "heart", "camera"], "charmSizes": [1.1, 1.2, 9]})",
         stackOf({RopeCharm(star, 1.1), RopeCharm(heart, 1.2), RopeCharm(camera, 1.6)}, 1)},
        {R"({"charms": ["camera"], "charmSlots": ["star", "heart", "camera"], "charmSizes": [1.1, "big"]})",
         stackOf({RopeCharm(star, 1), RopeCharm(heart, 1), RopeCharm(camera, 1)}, 1)},
        // A four-slot list keeps the bottom three.
        {R"({"charms": ["heart", "camera"], "charmSlots": ["circle", "star", "heart", "camera"],
             "charmSizes": [0.7, 0.8, 0.9, 1.1]})",
         stackOf({RopeCharm(star, 0.8), RopeCharm(heart, 0.9), RopeCharm(camera, 1.1)}, 2)},
        // An invalid slot string: the shown charms alone, each at size 1.
        {R"({"charms": ["heart", "camera"], "charmSlots": ["star", "bogus", "camera"], "charmSizes": [0.7, 0.8, 0.9]})",
         stackOf({heart, camera})},
        // Fewer slots than shown charms, or slots that are not all strings.
        {R"({"charms": ["star", "heart", "camera"], "charmSlots": ["heart", "camera"], "charmSizes": [0.7, 0.8]})",
         stackOf({star, heart, camera})},
        {R"({"charms": ["heart", "camera"], "charmSlots": ["star", 1, "camera"]})", stackOf({heart, camera})},
        // An invalid shown string spoils the full form.
        {R"({"charms": ["bogus", "camera"], "charmSlots": ["star", "heart", "camera"], "charmSizes": [0.7, 0.8, 0.9]})",
         stackOf({camera})},
        // Nothing shown: the legacy charm, else the shipped stack.
        {R"({"charms": [], "charm": "heart"})", stackOf({heart})},
        {R"({"charms": ["bogus"], "charm": "heart", "charmSlots": ["star", "heart", "camera"]})", stackOf({heart})},
        {R"({"charms": "heart", "charm": "star"})", stackOf({star})},
        {R"({"charm": "bogus"})", OverlaySettings::shippedStack()},
        {R"({"charm": 7, "charms": [1, 2]})", OverlaySettings::shippedStack()},
        {R"({"charms": ["star", "heart", "camera", "circle"]})", stackOf({star, heart, camera})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decoded(c.json).stack, c.expected) << c.json;
    }
}

TEST(OverlaySettingsTests, TolerantKeysAndTheChosenDisplay) {
    // Unknown names fall back to the shipped value for their own key only, so the valid charmSize
    // beside them is kept.
    const OverlaySettings tolerated = decoded(R"({"anchor": "middle", "glow": "bright", "charmSize": 1.5})");
    EXPECT_EQ(tolerated.anchor, OverlayAnchor::topTrailing);
    EXPECT_EQ(tolerated.glow, GlowLevel::soft);
    EXPECT_EQ(tolerated.charmSize, 1.5);

    // A display name counts only next to a displayID that is a string. On its own, or beside a
    // number, it is dropped; a name of the wrong type is dropped too.
    EXPECT_FALSE(decoded(R"({"displayName": "Studio Display"})").displayName);
    EXPECT_FALSE(decoded(R"({"displayID": 12, "displayName": "Studio Display"})").displayName);
    const OverlaySettings chosen = decoded(R"({"displayID": "DELL-U2720Q-1", "displayName": "Studio Display"})");
    EXPECT_EQ(chosen.displayID, "DELL-U2720Q-1");
    EXPECT_EQ(chosen.displayName, "Studio Display");
    EXPECT_FALSE(decoded(R"({"displayID": "X", "displayName": 4})").displayName);

    // All values here differ from the shipped ones, so a key that decoding ignored would show up
    // as a default.
    const OverlaySettings set = decoded(R"({"anchor": "topLeading", "motion": "reduced", "glow": "off",
        "windowMode": "desktop", "interaction": "reactive", "startupAnimation": false, "ropePhysics": "elastic",
        "ropeStyle": "neon", "isEnabled": false, "hidesDuringFullscreenVideo": false, "airdropOnDrop": false})");
    EXPECT_EQ(set.anchor, OverlayAnchor::topLeading);
    EXPECT_EQ(set.motion, MotionPreference::reduced);
    EXPECT_EQ(set.glow, GlowLevel::off);
    EXPECT_EQ(set.windowMode, WindowMode::desktop);
    EXPECT_EQ(set.interaction, InteractionMode::reactive);
    EXPECT_FALSE(set.startupAnimation);
    EXPECT_EQ(set.ropePhysics, RopePhysics::elastic);
    EXPECT_EQ(set.ropeStyle, RopeStyle::neon);
    EXPECT_FALSE(set.isEnabled);
    EXPECT_FALSE(set.hidesDuringFullscreenVideo);
    EXPECT_FALSE(set.airdropOnDrop);
}

TEST(OverlaySettingsTests, EncodingWritesTheStackThreeWaysAndNeverScale) {
    OverlaySettings overlay;
    overlay.stack = stackOf({RopeCharm(star, 0.8), RopeCharm(heart, 1.2), RopeCharm(camera, 1.5)}, 2);
    const Json written = overlay.encode();
    // The legacy charm key holds the bottom charm, charms lists the two that show, and charmSlots
    // and charmSizes list all three slots. The hidden star at 0.8 is found only in the last two.
    EXPECT_EQ(written["charm"], "camera");
    EXPECT_EQ(written["charms"], Json::parse(R"(["heart", "camera"])"));
    EXPECT_EQ(written["charmSlots"], Json::parse(R"(["star", "heart", "camera"])"));
    EXPECT_EQ(written["charmSizes"], Json::parse("[0.8, 1.2, 1.5]"));
    EXPECT_FALSE(written.contains("scale"));
    // Without a chosen display both keys are absent, not null.
    EXPECT_FALSE(written.contains("displayID"));
    EXPECT_FALSE(written.contains("displayName"));
    // The exact number of keys catches a field that was added or lost without a check of its own.
    EXPECT_EQ(written.size(), 20u);
    // Reading the result back must give an equal object, hidden slot and sizes included.
    EXPECT_EQ(OverlaySettings::decode(written), overlay);
}
