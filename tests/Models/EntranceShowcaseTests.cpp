/*
 * Checks how the shipped look is lent to a returning user for two launches and then replaced by
 * the user's own. start() plays one launch: it round-trips the document through JSON, lets advance
 * age or end a lend, then lets apply make a new one. change() plays an edit between launches and
 * hands the old and new documents to noteChoice, which can set charmChosen. What ties these calls
 * together is milestones.entranceShowcase, with its launch number, the look before and the look
 * lent. Three calls to start lead from lending to giving back.
 */
#include "Models/AppSettings.h"
#include "Models/EntranceShowcase.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using test::kind;
using test::stackOf;

namespace {

const CharmID star = kind(CharmKind::star);
const CharmID heart = kind(CharmKind::heart);
const CharmID camera = kind(CharmKind::camera);

// What one start did: lent is the result of apply, gaveBack that of advance. Both stay false on a
// start that neither makes nor ends a lend, such as the second launch of a lend.
struct Launch {
    bool lent = false;
    bool gaveBack = false;
};

// One start as the start-up sequence runs it, with the document written and read back
// between starts: advance then lend, count the launch, and mark the introduction done.
Launch start(AppSettings& settings) {
    // Going through text leaves only what encode wrote and decode accepted, so a lend has to
    // survive storage to be seen by the steps below.
    settings = AppSettings::decode(Json::parse(settings.encode().dump()));
    Launch launch;
    AppSettings working = settings;
    // advance has to come before apply: a lend made in this start must still read launch 1 when
    // start returns, and the next start moves it to 2.
    launch.gaveBack = EntranceIntroduction::advance(working);
    launch.lent = EntranceIntroduction::apply(working);
    settings = working;
    // Counted only after apply has run, so that a first start is judged with a launch count of 0.
    // Counting earlier would make a brand-new user look like a returning one.
    settings.milestones.launchCount += 1;
    // Done even when nothing was lent. Otherwise a new user, whose count is 1 by the second start,
    // could be lent the look then.
    if (!settings.milestones.entranceIntroCompleted) EntranceIntroduction::complete(settings);
    return launch;
}

// A change made through an update: the hook sees it.
void change(AppSettings& settings, const std::function<void(AppSettings&)>& edit) {
    // The edit goes to a copy because noteChoice compares two documents: settings still holds the
    // old values, and working takes both the edit and any mark noteChoice adds.
    AppSettings working = settings;
    edit(working);
    EntranceIntroduction::noteChoice(settings, working);
    settings = working;
}

// A returning user with a look of their own.
AppSettings returningUser() {
    // Each look field below differs from its shipped value, so a field that was not lent or not
    // given back shows up in the comparisons.
    AppSettings settings;
    settings.milestones.launchCount = 5;
    settings.overlay.anchor = OverlayAnchor::topLeading;
    settings.overlay.horizontalOffset = -40;
    settings.overlay.verticalOffset = 100;
    settings.overlay.charmSize = 0.9;
    settings.overlay.ropeLength = 1.2;
    settings.overlay.opacity = 0.7;
    settings.overlay.glow = GlowLevel::strong;
    settings.overlay.startupAnimation = false;
    // Three slots are stored but only the last two show, so star is a hidden slot that must also
    // come back. The bottom charm is camera at 0.75, the size several tests look for.
    settings.overlay.stack = stackOf({RopeCharm(star, 0.9), RopeCharm(heart, 1.1), RopeCharm(camera, 0.75)}, 2);
    settings.overlay.ropeStyle = RopeStyle::neon;
    settings.overlay.windowMode = WindowMode::desktop;
    settings.soundEffectsEnabled = false;
    settings.soundVolume = 0.3;
    return settings;
}

// The look fields of the shipped look, as the lend installs it.
void expectShippedLook(const AppSettings& settings) {
    // Overlay numbers are compared with a default-constructed OverlaySettings. The sound fields
    // live outside the overlay, so their shipped values are written out as true and 0.5.
    const OverlaySettings shipped;
    EXPECT_EQ(settings.overlay.anchor, shipped.anchor);
    EXPECT_EQ(settings.overlay.charmSize, shipped.charmSize);
    EXPECT_EQ(settings.overlay.ropeLength, shipped.ropeLength);
    EXPECT_EQ(settings.overlay.opacity, shipped.opacity);
    EXPECT_EQ(settings.overlay.horizontalOffset, shipped.horizontalOffset);
    EXPECT_EQ(settings.overlay.verticalOffset, shipped.verticalOffset);
    EXPECT_EQ(settings.overlay.stack, OverlaySettings::shippedStack());
    EXPECT_EQ(settings.overlay.ropeStyle, RopeStyle::spiderThread);
    EXPECT_EQ(settings.overlay.glow, GlowLevel::soft);
    EXPECT_TRUE(settings.overlay.startupAnimation);
    EXPECT_TRUE(settings.soundEffectsEnabled);
    EXPECT_EQ(settings.soundVolume, 0.5);
}

} // namespace

TEST(EntranceShowcaseTests, LendsForTwoLaunchesThenGivesEverythingBack) {
    const AppSettings own = returningUser();
    AppSettings settings = own;

    Launch first = start(settings);
    EXPECT_TRUE(first.lent);
    EXPECT_FALSE(first.gaveBack);
    expectShippedLook(settings);
    EXPECT_EQ(settings.overlay.windowMode, WindowMode::desktop); // not part of the look
    ASSERT_TRUE(settings.milestones.entranceShowcase);
    EXPECT_EQ(settings.milestones.entranceShowcase->launch, 1);
    // The saved look must equal the one taken from the untouched copy, which shows that it was
    // captured before the shipped values were written over it.
    EXPECT_EQ(settings.milestones.entranceShowcase->before, ShowcaseLook::of(own));
    EXPECT_TRUE(settings.milestones.entranceIntroCompleted);

    Launch second = start(settings);
    EXPECT_FALSE(second.lent || second.gaveBack);
    expectShippedLook(settings);
    EXPECT_EQ(settings.milestones.entranceShowcase->launch, 2);

    Launch third = start(settings);
    EXPECT_TRUE(third.gaveBack);
    EXPECT_FALSE(third.lent);
    EXPECT_FALSE(settings.milestones.entranceShowcase);
    // The milestones are copied from the result because they rightly differ: three starts raised
    // the launch count from 5 to 8 and the introduction is now marked done. The comparison then
    // covers the whole rest of the document.
    AppSettings expected = own;
    expected.milestones = settings.milestones;
    EXPECT_EQ(settings, expected);

    // With the lend over and the introduction completed, a further start must leave the look alone
    // and not begin a second lend.
    Launch fourth = start(settings);
    EXPECT_FALSE(fourth.lent || fourth.gaveBack);
    EXPECT_EQ(settings.overlay, own.overlay);
}

TEST(EntranceShowcaseTests, BrandNewUsersAreNeverLentTheLook) {
    AppSettings settings;
    // 0.5 differs from the shipped opacity of 1.0, so a lend would be visible in the value as well
    // as in the flags.
    settings.overlay.opacity = 0.5;
    // More than one start is needed: from the second on the launch count is above 0, and the
    // completed mark from the first start is what sets this user apart from a returning one.
    for (int i = 0; i < 4; ++i) {
        const Launch launch = start(settings);
        EXPECT_FALSE(launch.lent || launch.gaveBack);
        EXPECT_FALSE(settings.milestones.entranceShowcase);
        EXPECT_TRUE(settings.milestones.entranceIntroCompleted);
        EXPECT_EQ(settings.overlay.opacity, 0.5);
    }
    // Seeing the welcome counts as having started before.
    AppSettings welcomed;
    // The launch count is still 0 here, so hasSeenWelcome alone makes this user a returning one.
    welcomed.milestones.hasSeenWelcome = true;
    EXPECT_TRUE(start(welcomed).lent);
}

TEST(EntranceShowcaseTests, ACharmPickedDuringTheLendStays) {
    AppSettings settings = returningUser();
    start(settings);
    change(settings, [](AppSettings& s) { s.overlay.setCharm(CharmID::builtIn(CharmKind::nazar)); });
    EXPECT_TRUE(settings.milestones.entranceShowcase->charmChosen);
    // These two starts are the second and third launches of the lend; the third gives the look
    // back.
    start(settings);
    start(settings);
    // The chosen charm and the shipped style stay; the bottom charm, still at the lent 1.38,
    // gets the old bottom charm's size; the rest of the look comes back.
    EXPECT_EQ(settings.overlay.stack, stackOf({RopeCharm(CharmID::builtIn(CharmKind::nazar), 0.75)}, 1));
    EXPECT_EQ(settings.overlay.ropeStyle, RopeStyle::spiderThread);
    EXPECT_EQ(settings.overlay.opacity, 0.7);
    EXPECT_EQ(settings.soundVolume, 0.3);
}

TEST(EntranceShowcaseTests, WhatTheUserChangedDuringTheLendIsKept) {
    AppSettings settings = returningUser();
    start(settings);
    // Neither edit touches the rope, so charmChosen stays false and the whole rope can be given
    // back later.
    change(settings, [](AppSettings& s) {
        s.overlay.opacity = 0.4;
        s.soundVolume = 0.9;
    });
    EXPECT_FALSE(settings.milestones.entranceShowcase->charmChosen);
    start(settings);
    start(settings);
    // Giving back works field by field: a value that no longer equals the lent one is kept.
    // Opacity ends at 0.4 instead of the old 0.7 and volume at 0.9 instead of 0.3, while the other
    // fields return.
    AppSettings expected = returningUser();
    expected.overlay.opacity = 0.4;
    expected.soundVolume = 0.9;
    expected.milestones = settings.milestones;
    EXPECT_EQ(settings, expected);
}

TEST(EntranceShowcaseTests, ResizingTheBottomCharmCountsAsAChoice) {
    AppSettings settings = returningUser();
    start(settings);
    // One charm is showing, so position 0 is the bottom charm, which is stored in the last of the
    // three slots.
    change(settings, [](AppSettings& s) { s.overlay.stack.setSize(1.5, 0); });
    EXPECT_TRUE(settings.milestones.entranceShowcase->charmChosen);
    start(settings);
    start(settings);
    const CharmID shipped = OverlaySettings::shippedCharm();
    // The bottom size is 1.5 and no longer the lent 1.38, so it is not replaced by the old 0.75.
    // The two hidden slots keep 1.38, and the shipped charms stay because a choice was noted.
    EXPECT_EQ(settings.overlay.stack, stackOf({RopeCharm(shipped, 1.38), RopeCharm(shipped, 1.38), RopeCharm(shipped, 1.5)}, 1));
}

TEST(EntranceShowcaseTests, NoteChoiceIgnoresDocumentsWithoutALend) {
    // No start has run, so there is no entranceShowcase to mark. The rope style differs between
    // the two documents to give noteChoice a real change to pass over.
    AppSettings before = returningUser();
    AppSettings after = before;
    after.overlay.ropeStyle = RopeStyle::thread;
    const AppSettings unchanged = after;
    EntranceIntroduction::noteChoice(before, after);
    EXPECT_EQ(after, unchanged);
}

TEST(EntranceShowcaseTests, AVolumeOfExactlyPoint14IsNeverGivenBack) {
    // A saved 0.14 ends at the shipped 0.5, while the neighbouring 0.15 comes back as itself, so
    // the exception covers that one value and not the quiet volumes near it.
    for (const auto& [saved, expected] : {std::pair{0.14, 0.5}, std::pair{0.15, 0.15}}) {
        AppSettings settings = returningUser();
        settings.soundVolume = saved;
        start(settings);
        start(settings);
        start(settings);
        EXPECT_EQ(settings.soundVolume, expected) << saved;
    }
}

TEST(EntranceShowcaseTests, RopesThatCannotBeRebuiltAreNotGivenBack) {
    struct Case {
        const char* what;
        std::function<void(ShowcaseRope&)> damage;
    };
    // Each damage keeps the JSON types right, so the lend still decodes and the failure comes only
    // when the rope is rebuilt: an unknown style, fewer sizes than slots, an unknown slot name, or
    // no slots at all.
    const Case cases[] = {
        {"style", [](ShowcaseRope& r) { r.ropeStyle = "hemp"; }},
        {"sizes", [](ShowcaseRope& r) { r.sizes.pop_back(); }},
        {"slot", [](ShowcaseRope& r) { r.slotIDs[1] = "nothing"; }},
        {"empty", [](ShowcaseRope& r) {
             r.slotIDs.clear();
             r.sizes.clear();
         }},
    };
    for (const Case& c : cases) {
        AppSettings settings = returningUser();
        start(settings);
        // Damaged after the lend and before the next start, so the broken rope passes through
        // storage as a saved one would.
        c.damage(*settings.milestones.entranceShowcase->before.rope);
        start(settings);
        start(settings);
        // The shipped rope stays; the bottom charm still gets the old bottom size.
        EXPECT_EQ(settings.overlay.stack, stackOf({RopeCharm(OverlaySettings::shippedCharm(), 0.75)}, 1)) << c.what;
        EXPECT_EQ(settings.overlay.ropeStyle, RopeStyle::spiderThread) << c.what;
        EXPECT_EQ(settings.overlay.opacity, 0.7) << c.what;
    }
}

TEST(EntranceShowcaseTests, GiveBackKeepsRestoredValuesInTheirRanges) {
    AppSettings settings = returningUser();
    start(settings);
    // This refers into the optional inside settings, which start() replaces, so all edits through
    // it are made before the next start and it is not used afterwards.
    ShowcaseLook& before = settings.milestones.entranceShowcase->before;
    before.charmSize = 100;
    before.ropeLength = -4;
    before.opacity = 7;
    before.horizontalOffset = -1e6;
    before.verticalOffset = 1e6;
    before.soundVolume = 9;
    before.placeSize = 40;
    before.rope->ropeStyle = "gone"; // falls through to the bottom-size rule
    start(settings);
    start(settings);
    // Each value lands on the nearer end of its range: 100 becomes 2.0, -4 becomes 0.7 and 7
    // becomes 1.0. Restored values need this because they come from a stored document.
    EXPECT_EQ(settings.overlay.charmSize, 2.0);
    EXPECT_EQ(settings.overlay.ropeLength, 0.7);
    EXPECT_EQ(settings.overlay.opacity, 1.0);
    EXPECT_EQ(settings.overlay.horizontalOffset, -1600);
    EXPECT_EQ(settings.overlay.verticalOffset, 1200);
    EXPECT_EQ(settings.soundVolume, 1.0);
    // With the rope unusable, placeSize supplies the bottom size, and 40 is cut to the largest
    // charm size, 1.6.
    EXPECT_EQ(settings.overlay.stack.places().back().size(), 1.6);

    AppSettings rope = returningUser();
    start(rope);
    // Here the rope itself can be rebuilt, so its numbers are limited one by one: 40 becomes 1.6,
    // 0.01 becomes 0.6, 1.2 stays, and a count of 99 becomes the 3 slots there are.
    rope.milestones.entranceShowcase->before.rope->sizes = {40, 0.01, 1.2};
    rope.milestones.entranceShowcase->before.rope->count = 99;
    start(rope);
    start(rope);
    EXPECT_EQ(rope.overlay.stack, stackOf({RopeCharm(star, 1.6), RopeCharm(heart, 0.6), RopeCharm(camera, 1.2)}, 3));
}

TEST(EntranceShowcaseTests, StoredLendsThatCannotBeReadAreDropped) {
    AppSettings settings = returningUser();
    start(settings);
    Json document = settings.encode();
    // Indexing a missing key would create a null, so the assertion below makes sure a stored lend
    // is really there before the cases damage it.
    Json& showcase = document["milestones"]["entranceShowcase"];
    ASSERT_TRUE(showcase.is_object());

    // A missing charmChosen reads as false and keeps the lend, unlike a value of the wrong type,
    // which is among the damages below.
    Json withoutFlag = document;
    withoutFlag["milestones"]["entranceShowcase"].erase("charmChosen");
    EXPECT_FALSE(AppSettings::decode(withoutFlag).milestones.entranceShowcase->charmChosen);

    // Each pair is a JSON pointer inside entranceShowcase and the value put there: an unknown
    // name, a wrong type, a fraction for the launch, or null for a required number. One bad value
    // is enough to drop the lend.
    const std::vector<std::pair<std::string, Json>> damages = {
        {"/before/glow", "glowing"},     {"/lent/anchor", "left"},       {"/launch", "2"},
        {"/launch", 1.5},                {"/charmChosen", "yes"},        {"/before/opacity", nullptr},
        {"/before/rope/count", "two"},   {"/before/rope/slots", "star"}, {"/lent/rope/sizes", Json::array({1, "x"})},
        {"/before/rope", 3},             {"/lent/startupAnimation", 1},  {"/before/placeSize", "big"},
    };
    for (const auto& [pointer, value] : damages) {
        Json damaged = document;
        damaged["milestones"]["entranceShowcase"][Json::json_pointer(pointer)] = value;
        const AppSettings read = AppSettings::decode(damaged);
        // Only the lend is lost. The launch count and the overlay still read as stored, which
        // means the lent look stays in place with nothing left to give back.
        EXPECT_FALSE(read.milestones.entranceShowcase) << pointer;
        EXPECT_EQ(read.milestones.launchCount, settings.milestones.launchCount) << pointer;
        EXPECT_EQ(read.overlay, settings.overlay) << pointer;
    }
    Json missing = document;
    missing["milestones"]["entranceShowcase"]["before"].erase("soundVolume");
    EXPECT_FALSE(AppSettings::decode(missing).milestones.entranceShowcase);
    // Optional parts may be absent or null.
    Json optional = document;
    // placeSize is tested as null and rope as a missing key; both read as empty optionals without
    // costing the lend.
    optional["milestones"]["entranceShowcase"]["before"]["placeSize"] = nullptr;
    optional["milestones"]["entranceShowcase"]["lent"].erase("rope");
    const auto read = AppSettings::decode(optional).milestones.entranceShowcase;
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->before.placeSize);
    EXPECT_FALSE(read->lent.rope);
}
