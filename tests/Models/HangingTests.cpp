/*
 * Checks what hanging a charm does to the settings: the overlay stack, the list of recent charms
 * and the charmsHung count. hang and add change the stack and also put the charm at the front of
 * the recents, even when the stack stays as it was, but they count only real changes. remember is
 * tested directly with its flag that says whether to count. The recents hold at most twelve
 * charms, newest first and without repeats.
 */
#include "Models/AppSettings.h"
#include "Models/Hanging.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tovrel;
using test::kind;
using test::stackOf;

namespace {

// Thirteen different kinds: the first twelve fill the recents and the last is the newcomer that
// pushes one out. A repeat here would upset the positions the tests expect.
const CharmKind kinds[] = {CharmKind::circle,  CharmKind::camera,    CharmKind::star,        CharmKind::heart,
                           CharmKind::diamond, CharmKind::nazar,     CharmKind::hamsa,       CharmKind::nimbuMirchi,
                           CharmKind::ghanta,  CharmKind::drishtiBommai, CharmKind::panchangJie, CharmKind::daruma,
                           CharmKind::manekiNeko};

AppSettings withFullRecents() {
    AppSettings settings;
    for (int i = 0; i < 12; ++i) settings.recentCharms.push_back(kind(kinds[i]));
    return settings;
}

} // namespace

TEST(HangingTests, RememberMovesToTheFrontAndKeepsTwelve) {
    AppSettings settings = withFullRecents();
    Hanging::remember(kind(kinds[5]), true, settings);
    ASSERT_EQ(settings.recentCharms.size(), 12u);
    EXPECT_EQ(settings.recentCharms[0], kind(kinds[5]));
    // Moving entry 5 to the front shifts entries 0 to 4 down by one, so kinds[4] now sits at 5,
    // and entries from 6 on keep their places.
    EXPECT_EQ(settings.recentCharms[5], kind(kinds[4]));
    EXPECT_EQ(settings.recentCharms[6], kind(kinds[6]));
    EXPECT_EQ(settings.milestones.charmsHung, 1);

    Hanging::remember(kind(kinds[12]), false, settings);
    ASSERT_EQ(settings.recentCharms.size(), 12u);
    EXPECT_EQ(settings.recentCharms[0], kind(kinds[12]));
    EXPECT_EQ(settings.recentCharms[11], kind(kinds[10])); // the old 12th entry fell out
    EXPECT_EQ(settings.milestones.charmsHung, 1);

    const std::vector<CharmID> before = settings.recentCharms;
    // Remembering the charm already in front, without counting, must leave the list as it is.
    Hanging::remember(kind(kinds[12]), false, settings);
    EXPECT_EQ(settings.recentCharms, before);
}

TEST(HangingTests, RememberCollapsesDuplicates) {
    AppSettings settings;
    // The list starts with star twice, as a stored one might; both copies go before star is put in
    // front.
    settings.recentCharms = {kind(CharmKind::star), kind(CharmKind::heart), kind(CharmKind::star)};
    Hanging::remember(kind(CharmKind::star), false, settings);
    EXPECT_EQ(settings.recentCharms, (std::vector<CharmID>{kind(CharmKind::star), kind(CharmKind::heart)}));
}

TEST(HangingTests, HangClampsThePositionAndCountsOnlyChanges) {
    const CharmID a = kind(CharmKind::star), b = kind(CharmKind::heart), c = kind(CharmKind::camera);
    AppSettings settings;
    // Two of the three slots show, and positions count the shown charms from the top: position 0
    // is the 0.8 slot and position 1 the 1.4 slot.
    settings.overlay.stack = stackOf({RopeCharm(a, 1), RopeCharm(a, 0.8), RopeCharm(b, 1.4)}, 2);

    // Position 5 is cut to 1, the bottom charm. The new charm takes over the slot's size of 1.4.
    Hanging::hang(c, 5, settings);
    EXPECT_EQ(settings.overlay.stack, stackOf({RopeCharm(a, 1), RopeCharm(a, 0.8), RopeCharm(c, 1.4)}, 2));
    EXPECT_EQ(settings.milestones.charmsHung, 1);

    // Position -1 is cut to 0, the upper of the two shown charms, and not the hidden first slot.
    Hanging::hang(b, -1, settings);
    EXPECT_EQ(settings.overlay.stack, stackOf({RopeCharm(a, 1), RopeCharm(b, 0.8), RopeCharm(c, 1.4)}, 2));
    EXPECT_EQ(settings.milestones.charmsHung, 2);

    Hanging::hang(c, 1, settings); // already there: to the front of the recents, not counted
    EXPECT_EQ(settings.milestones.charmsHung, 2);
    EXPECT_EQ(settings.recentCharms, (std::vector<CharmID>{c, b}));
}

TEST(HangingTests, AddCountsOnlyWhenTheStackGrew) {
    const CharmID a = kind(CharmKind::star), b = kind(CharmKind::heart), c = kind(CharmKind::camera);
    AppSettings settings;
    settings.overlay.stack = stackOf({a});
    Hanging::add(b, settings);
    EXPECT_EQ(settings.overlay.stack.charms(), (std::vector<CharmID>{a, b}));
    EXPECT_EQ(settings.milestones.charmsHung, 1);
    Hanging::add(c, settings);
    // The stack now shows three charms and is full, so the next add leaves it alone. The count
    // stays at 2, yet the refused charm still leads the recents.
    const CharmStack full = settings.overlay.stack;
    Hanging::add(kind(CharmKind::diamond), settings);
    EXPECT_EQ(settings.overlay.stack, full);
    EXPECT_EQ(settings.milestones.charmsHung, 2);
    EXPECT_EQ(settings.recentCharms.front(), kind(CharmKind::diamond));
}

TEST(HangingTests, TheCountStopsAtItsLargestValue) {
    // A hand-edited document may hold any count; one more hung charm must not wrap it around.
    AppSettings settings;
    settings.milestones.charmsHung = std::numeric_limits<std::int64_t>::max();
    Hanging::remember(kind(CharmKind::star), true, settings);
    EXPECT_EQ(settings.milestones.charmsHung, std::numeric_limits<std::int64_t>::max());
}
