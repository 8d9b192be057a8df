// Before any Qt header: the settings records use names that Qt defines as macros.
#include "support/SettingsTestSupport.h"
#include "Services/SettingsStore.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/SVGCharm.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"

#include "AnalyticsRecorder.h"
#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// Picks a kind by its position in the enumeration, with no range check here. Reordering the kinds
// changes what the indexes below stand for.
CharmKind kindAt(int n) { return allCases<CharmKind>()[static_cast<std::size_t>(n)]; }
// Kind 17 belongs to the collection whose rope is the spider thread itself; 23 to the one with
// the midnight cord; 0 to no collection.
const CharmID spider = kind(kindAt(17));
const CharmID owl = kind(kindAt(23));
const CharmID basic = kind(kindAt(0));
const CharmID basic2 = kind(kindAt(1));
const CharmID basic3 = kind(kindAt(2));
// A well-formed custom identity that no store in these tests holds, used wherever a charm must be
// unknown.
const CharmID stranger = id("custom:0F8FAD5B-D9CB-469F-A165-70867728950E");

// A manager over a settings store in memory and a store of user-made charms in a fresh folder.
struct Rig {
    // The settings, store and manager are optionals so that they can be built late, and torn down
    // and rebuilt to play a restart. The manager comes last because it refers to the other two and
    // must be destroyed before them.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::optional<SettingsStore> settings;
    std::optional<CustomCharmStore> store;
    std::optional<CharmManager> manager;
    int writes = 0;
    ChangeSignal::Subscription counting;

    // Prepares the settings through a short-lived store and then opens a second one over the same
    // defaults, so the manager meets them as values saved by an earlier run.
    explicit Rig(const std::function<void(AppSettings&)>& setup = {}) {
        {
            SettingsStore initial(defaults);
            if (setup) initial.update(setup);
        }
        settings.emplace(defaults);
        store.emplace(folder.path() / "Charms");
    }
    // Subscribes before building the manager, so writes made by its constructor are counted as
    // well. Calling it again replaces the manager and the subscription, but the count goes on from
    // where it was.
    CharmManager& start() {
        counting = settings->changed().subscribe([this] { ++writes; });
        manager.emplace(*settings, *store);
        return *manager;
    }
    const AppSettings& document() const { return settings->settings(); }
};

// One operation with its full expected effect. hungDelta is the growth of the hung counter, not
// its value, and writes counts change notices from the settings.
struct OperationCase {
    const char* what;
    std::function<void(AppSettings&)> setup;
    std::function<void(CharmManager&)> act;
    CharmStack stack;
    RopeStyle rope;
    std::vector<CharmID> recents;
    int hungDelta;
    std::vector<std::string> events;
    int writes;
};

// Expects the bottom charm to change through the stack's own setter, leaving the rest of the stack
// as it was.
CharmStack withBottom(CharmStack stack, const CharmID& bottom) {
    stack.setBottom(bottom);
    return stack;
}

void showing(AppSettings& s, std::initializer_list<CharmID> ids) { s.overlay.stack = stackOf(ids); }

TEST(CharmManagerTests, ChoicesEditTheSettingsOnceAndLogThemselves) {
    // Returns a setup step rather than running one, so the leather row can combine it with its own
    // stack.
    const auto rope = [](RopeStyle style) { return [style](AppSettings& s) { s.overlay.ropeStyle = style; }; };
    // The writes column follows a pattern: a choice that changes nothing costs 0, an edit costs 1,
    // and adopting a collection's rope adds a second. Adding the owl to a full stack gives 2
    // although no charm is hung, because the recents move and the rope becomes the midnight cord;
    // selecting the owl gives 1, since selecting leaves the rope alone. Indexes past the end
    // differ by operation: place(owl, 7) acts on the bottom slot, moveOnRope(0, 9) moves to the
    // end, and removeFromRope(2) on two charms does nothing.
    const OperationCase cases[] = {
        {"selecting the bottom charm again does nothing", [](AppSettings& s) { showing(s, {basic}); },
         [](CharmManager& m) { m.setSelection(basic); }, stackOf({basic}), RopeStyle::spiderThread, {}, 0, {}, 0},
        {"selecting another charm hangs it at the bottom, and never adopts a rope",
         [](AppSettings& s) { showing(s, {basic, basic2}); }, [](CharmManager& m) { m.setSelection(owl); },
         stackOf({basic, owl}), RopeStyle::spiderThread, {owl}, 1, {"charm_selected:" + owl.storageValue()}, 1},
        {"adding to a full stack still moves the recents and logs, and adopts the owl's rope",
         [](AppSettings& s) { showing(s, {basic, basic2, basic3}); }, [](CharmManager& m) { m.addToRope(owl); },
         stackOf({basic, basic2, basic3}), RopeStyle::midnightCord, {owl}, 0,
         {"charm_selected:" + owl.storageValue()}, 2},
        {"adding hangs a new bottom charm at size 1", [](AppSettings& s) { showing(s, {basic}); },
         [](CharmManager& m) { m.addToRope(basic2); }, stackOf({basic, basic2}), RopeStyle::spiderThread, {basic2}, 1,
         {"charm_selected:" + basic2.storageValue()}, 1},
        {"a chosen rope is never replaced by a collection's",
         [&](AppSettings& s) { showing(s, {basic}); rope(RopeStyle::leather)(s); },
         [](CharmManager& m) { m.addToRope(owl); }, stackOf({basic, owl}), RopeStyle::leather, {owl}, 1,
         {"charm_selected:" + owl.storageValue()}, 1},
        {"a collection whose rope is the spider thread changes nothing", [](AppSettings& s) { showing(s, {basic}); },
         [](CharmManager& m) { m.addToRope(spider); }, stackOf({basic, spider}), RopeStyle::spiderThread, {spider}, 1,
         {"charm_selected:" + spider.storageValue()}, 1},
        {"user-made charms never change the rope", [](AppSettings& s) { showing(s, {basic}); },
         [](CharmManager& m) { m.place(stranger, 0); }, withBottom(stackOf({basic}), stranger), RopeStyle::spiderThread, {stranger}, 1,
         {"charm_selected:custom"}, 1},
        {"placing the id a slot holds does nothing at all", [](AppSettings& s) { showing(s, {basic, basic2}); },
         [](CharmManager& m) { m.place(basic2, 7); }, stackOf({basic, basic2}), RopeStyle::spiderThread, {}, 0, {}, 0},
        {"placing beyond the shown slots acts on the bottom one", [](AppSettings& s) { showing(s, {basic, basic2}); },
         [](CharmManager& m) { m.place(owl, 7); }, stackOf({basic, owl}), RopeStyle::midnightCord, {owl}, 1,
         {"charm_selected:" + owl.storageValue()}, 2},
        {"the last shown charm stays", [](AppSettings& s) { showing(s, {basic}); },
         [](CharmManager& m) { m.removeFromRope(0); }, stackOf({basic}), RopeStyle::spiderThread, {}, 0, {}, 0},
        {"an index equal to the count removes nothing", [](AppSettings& s) { showing(s, {basic, basic2}); },
         [](CharmManager& m) { m.removeFromRope(2); }, stackOf({basic, basic2}), RopeStyle::spiderThread, {}, 0, {}, 0},
        {"removing a shown charm touches neither recents nor counters",
         [](AppSettings& s) { showing(s, {basic, basic2, basic3}); }, [](CharmManager& m) { m.removeFromRope(1); },
         stackOf({basic, basic3}), RopeStyle::spiderThread, {}, 0, {}, 1},
        {"moving keeps sizes with their charms", [](AppSettings& s) { showing(s, {basic, basic2, basic3}); },
         [](CharmManager& m) { m.moveOnRope(0, 9); }, stackOf({basic2, basic3, basic}), RopeStyle::spiderThread, {}, 0,
         {}, 1},
        {"the current rope style is not chosen again", {}, [](CharmManager& m) { m.setRopeStyle(RopeStyle::spiderThread); },
         OverlaySettings().stack, RopeStyle::spiderThread, {}, 0, {}, 0},
        {"another rope style is stored and logged", {}, [](CharmManager& m) { m.setRopeStyle(RopeStyle::neon); },
         OverlaySettings().stack, RopeStyle::neon, {}, 0, {"rope_selected:neon"}, 1},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.setup);
        CharmManager& manager = rig.start();
        // Taken after the start, so the expected delta covers the operation alone.
        const std::int64_t hung = rig.document().milestones.charmsHung;
        // Recording begins after the start for the same reason: events belong to the operation
        // under test.
        AnalyticsRecorder analytics;
        c.act(manager);
        // Compares the saved document and then the manager's view of it, so a manager holding a
        // stale copy would fail.
        EXPECT_EQ(rig.document().overlay.stack, c.stack);
        EXPECT_EQ(manager.stack(), c.stack);
        EXPECT_EQ(manager.ropeStyle(), c.rope);
        EXPECT_EQ(manager.recentCharms(), c.recents);
        EXPECT_EQ(rig.document().milestones.charmsHung - hung, c.hungDelta);
        EXPECT_EQ(analytics.events(), c.events);
        // Counting began before the manager was built, so a row expecting 0 also shows that
        // starting with these settings writes nothing.
        EXPECT_EQ(rig.writes, c.writes);
    }
}

TEST(CharmManagerTests, RecentCharmsPutTheNewestFirstAndKeepTwelve) {
    Rig rig;
    CharmManager& manager = rig.start();
    AnalyticsRecorder analytics;
    // Fourteen selections against a limit of twelve: kinds 0 and 1 fall off the end, leaving 13
    // down to 2.
    for (int n = 0; n < 14; ++n)
        manager.setSelection(kind(kindAt(n)));
    manager.addToRope(kind(kindAt(5))); // already among the recents: it moves to the front
    std::vector<CharmID> expected{kind(kindAt(5))};
    // The expected order is 5, 13, 12, 11, 10, 9, 8, 7, 6, 4, 3, 2. Kind 5 leaves its old place,
    // so moving it to the front pushes nothing out.
    for (int n = 13; n >= 2; --n)
        if (n != 5) expected.push_back(kind(kindAt(n)));
    // The list above has exactly twelve elements, which makes begin() + 12 a valid position. With
    // a shorter one this line would step past the end.
    expected.erase(expected.begin() + 12, expected.end());
    EXPECT_EQ(manager.recentCharms(), expected);
}

TEST(CharmManagerTests, SizesAreClampedAndOnlyShownSlotsChange) {
    Rig rig([](AppSettings& s) { showing(s, {basic, basic2}); });
    CharmManager& manager = rig.start();
    // On two shown charms, 9 in slot 1 is held to the upper limit of 1.6, while the size for slot
    // 2 is dropped because that slot is not shown. Slot 0 keeps its default of 1.
    manager.setSize(9, 1);
    manager.setSize(1.2, 2);
    EXPECT_EQ(manager.stack().sizes(), (std::vector<double>{1, 1.6}));
}

TEST(CharmManagerTests, FavouritesToggle) {
    Rig rig;
    CharmManager& manager = rig.start();
    manager.toggleFavorite(owl);
    // An identity without an entry in the store can be a favourite and counts like the rest; the
    // check against the store comes at the next start, not here.
    manager.toggleFavorite(stranger);
    manager.toggleFavoriteRope(RopeStyle::neon);
    EXPECT_TRUE(manager.isFavorite(owl));
    EXPECT_EQ(manager.favoriteCount(), 2) << "rope styles are not counted";
    EXPECT_TRUE(manager.isFavoriteRope(RopeStyle::neon));
    manager.toggleFavorite(owl);
    manager.toggleFavoriteRope(RopeStyle::neon);
    EXPECT_FALSE(manager.isFavorite(owl));
    EXPECT_FALSE(manager.isFavoriteRope(RopeStyle::neon));
}

TEST(CharmManagerTests, ResolvesEveryIdentityToADrawableCharm) {
    Rig rig;
    CharmManager& manager = rig.start();
    // Saved without being selected, so the rope and recents play no part in what follows.
    const CustomCharmEntry saved = manager.saveImport(processed(), "Moon", false);
    const CharmRef builtIn = manager.charm(owl);
    EXPECT_EQ(builtIn, BuiltInCharms::charm(*owl.kind())) << "the shared catalogue charm";
    EXPECT_TRUE(dynamic_cast<const SVGCharm*>(builtIn.get()));
    const CharmRef custom = manager.charm(CharmID::custom(saved.id));
    ASSERT_TRUE(dynamic_cast<const CustomCharm*>(custom.get()));
    EXPECT_EQ(custom->displayName(), "Moon");
    // Asking twice must give an equal reference: drawing code may call this for each frame and
    // should not get a newly built charm.
    EXPECT_EQ(manager.charm(CharmID::custom(saved.id)), custom) << "the same charm every frame";
    const CharmRef unknown = manager.charm(stranger);
    EXPECT_TRUE(dynamic_cast<const CircleCharm*>(unknown.get()));
    EXPECT_EQ(unknown->id(), kind(CharmKind::circle));
    // Its picture gone after start: still the circle, never a failure.
    std::filesystem::remove(rig.store->directory() / saved.imageFileName);
    // Removing the file alone would not show much while its bitmap may still be held in memory.
    // Purging forces the next request back to the disk, where the picture is gone.
    rig.store->purgeBitmaps({});
    EXPECT_TRUE(dynamic_cast<const CircleCharm*>(manager.charm(CharmID::custom(saved.id)).get()));
}

TEST(CharmManagerTests, SavingAndSelectingAnImportHangsIt) {
    Rig rig([](AppSettings& s) { showing(s, {basic}); });
    CharmManager& manager = rig.start();
    AnalyticsRecorder analytics;
    int importing = 0;
    // The listener adds 1 when it finds the flag up and 0 when it finds it down, so a total of 1
    // means the flag was announced as raised exactly once.
    const auto watch = manager.importingChanged().subscribe([&] { importing += manager.isImporting() ? 1 : 0; });
    const CustomCharmEntry entry = manager.saveImport(processed(), "Cat", true);
    EXPECT_EQ(importing, 1) << "the flag was raised while the save ran";
    EXPECT_FALSE(manager.isImporting());
    EXPECT_EQ(manager.selection(), CharmID::custom(entry.id));
    EXPECT_EQ(manager.recentCharms().front(), CharmID::custom(entry.id));
    EXPECT_EQ(analytics.events(), std::vector<std::string>{"charm_selected:custom"});
    EXPECT_EQ(manager.ropeStyle(), RopeStyle::spiderThread);

    const std::vector<CharmMenuItem> rows = manager.menuItems();
    // One row per built-in charm plus the import. The front and back rows are read below, so a
    // wrong size has to stop the test here.
    ASSERT_EQ(rows.size(), BuiltInCharms::all().size() + 1);
    EXPECT_EQ(rows.front().id, BuiltInCharms::all().front()->id());
    // User-made charms follow the built-in ones and carry their own name and a shared photo
    // symbol.
    EXPECT_EQ(rows.back(), (CharmMenuItem{CharmID::custom(entry.id), "Cat", "photo.fill"}));
}

TEST(CharmManagerTests, ImportActivitiesOverlap) {
    Rig rig;
    CharmManager& manager = rig.start();
    // Counts the notices without looking at the flag, to show that changes in the middle of the
    // overlap stay silent.
    int notes = 0;
    const auto watch = manager.importingChanged().subscribe([&] { ++notes; });
    {
        CharmManager::ImportActivity chosen = manager.beginImport();
        CharmManager::ImportActivity saving = manager.beginImport();
        // Ending one activity while the other runs takes the number of open ones from 2 to 1, so
        // the flag must stay up.
        chosen.end();
        EXPECT_TRUE(manager.isImporting());
        // The move hands over the duty to end the activity. When the scope closes, moved lowers
        // the count; saving has been emptied and chosen was ended by hand, so neither may lower it
        // again.
        CharmManager::ImportActivity moved = std::move(saving);
    }
    EXPECT_FALSE(manager.isImporting());
    EXPECT_EQ(notes, 2) << "raised once and lowered once";
}

TEST(CharmManagerTests, DeletingACharmRepairsEverySettingThatNamesIt) {
    Rig rig;
    CharmManager& manager = rig.start();
    const CustomCharmEntry entry = manager.saveImport(processed(), "Moon", false);
    const CharmID moon = CharmID::custom(entry.id);
    // Names the moon twice in the stack and twice in the recents, so a repair that stops at the
    // first match fails.
    rig.settings->update([&](AppSettings& s) {
        s.overlay.stack = stackOf({RopeCharm(moon, 0.8), RopeCharm(basic, 1.2), RopeCharm(moon, 1.4)}, 3);
        s.favoriteCharms = {moon, owl};
        s.recentCharms = {moon, owl, moon, basic};
    });
    AnalyticsRecorder analytics;
    manager.deleteCharm(entry.id);
    const CharmID circle = kind(CharmKind::circle);
    // The slots keep their sizes when the charm in them is replaced: 0.8 and 1.4 now belong to
    // circles, and the middle slot is untouched.
    EXPECT_EQ(manager.stack(), stackOf({RopeCharm(circle, 0.8), RopeCharm(basic, 1.2), RopeCharm(circle, 1.4)}, 3));
    EXPECT_EQ(rig.document().favoriteCharms, (std::unordered_set<CharmID>{owl}));
    // The recents lose both mentions and gain no circle: {moon, owl, moon, basic} becomes {owl,
    // basic}.
    EXPECT_EQ(manager.recentCharms(), (std::vector<CharmID>{owl, basic}));
    EXPECT_TRUE(manager.customEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(rig.store->directory() / entry.imageFileName));
    // The circles were put there by a repair and not chosen by the user, so no selection is
    // logged.
    EXPECT_TRUE(analytics.events().empty());
}

TEST(CharmManagerTests, AFailedDeleteLeavesTheSettingsAlone) {
    Rig rig;
    CharmManager& manager = rig.start();
    // Selected on saving, so the settings do name this charm and a repair made too early would
    // show in the comparison.
    const CustomCharmEntry entry = manager.saveImport(processed(), "Moon", true);
    // A manifest that cannot be replaced: a folder in its place.
    std::filesystem::remove(rig.store->directory() / CustomCharmStore::kManifestName);
    std::filesystem::create_directory(rig.store->directory() / CustomCharmStore::kManifestName);
    // Must be a copy: document() returns a reference, and keeping that would compare the settings
    // with themselves.
    const AppSettings before = rig.document();
    EXPECT_THROW(manager.deleteCharm(entry.id), CustomCharmStoreError);
    EXPECT_EQ(rig.document(), before);
}

// The two flags choose where the unknown charm appears, and lines holds the exact log expected.
// Whether lines is empty also decides if a write is expected.
struct ReconcileCase {
    const char* what;
    bool favourite;
    bool shown;
    std::vector<std::string> lines;
};

TEST(CharmManagerTests, ReconcileDropsMissingUserCharmsOnce) {
    const ReconcileCase cases[] = {
        {"favourite and bottom charm missing", true, true,
         {"Reconciled settings: 1 missing favourite(s), 2 charm(s) replaced."}},
        {"only the favourite missing", true, false, {"Reconciled settings: 1 missing favourite(s)."}},
        {"nothing missing", false, false, {}},
    };
    for (const ReconcileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig([&](AppSettings& s) {
            s.favoriteCharms = {owl};
            if (c.favourite) s.favoriteCharms.insert(stranger);
            // The unknown charm hangs in slots 0 and 2, which is why the message speaks of 2
            // replaced charms against 1 favourite.
            s.overlay.stack = c.shown ? stackOf({RopeCharm(stranger, 0.7), RopeCharm(basic), RopeCharm(stranger, 1.3)}, 3)
                                      : stackOf({basic});
            s.recentCharms = {stranger};
        });
        // Has to be in place before start, because the reconciling happens while the manager is
        // being built.
        LogCapture log;
        CharmManager& manager = rig.start();
        EXPECT_EQ(log.messages("overlay"), c.lines);
        // Favourites and stack are repaired in one update, so even the case with both problems
        // sends a single notice.
        EXPECT_EQ(rig.writes, c.lines.empty() ? 0 : 1);
        EXPECT_EQ(rig.document().favoriteCharms, (std::unordered_set<CharmID>{owl}));
        if (c.shown) {
            const CharmID circle = kind(CharmKind::circle);
            EXPECT_EQ(manager.stack(),
                      stackOf({RopeCharm(circle, 0.7), RopeCharm(basic), RopeCharm(circle, 1.3)}, 3));
        }
        // This differs from deleteCharm, which strips the charm from the recents as well.
        EXPECT_EQ(manager.recentCharms(), std::vector<CharmID>{stranger}) << "the recents are left alone";
    }
}

TEST(CharmManagerTests, ACharmWhosePictureVanishedWhileClosedLeavesTheRopeAtTheNextStart) {
    Rig rig;
    CharmManager& first = rig.start();
    const CustomCharmEntry cat = first.saveImport(processed(), "Cat", true);
    first.toggleFavorite(CharmID::custom(cat.id));
    // The manager goes before the store it was built over. The settings object stays alive and
    // still names the cat as bottom charm and favourite.
    rig.manager.reset();
    rig.store.reset();
    std::filesystem::remove(rig.folder.path() / "Charms" / cat.imageFileName);

    // Starts before the store is reopened, since the first of the two expected lines comes from
    // the store's constructor.
    LogCapture log;
    rig.store.emplace(rig.folder.path() / "Charms");
    // The store drops the entry whose picture is gone and remembers its id; the manager built next
    // then finds the cat missing from the store.
    EXPECT_EQ(rig.store->prunedIDs(), std::unordered_set<UUID>{cat.id});
    CharmManager& next = rig.start();
    EXPECT_EQ(next.selection(), kind(CharmKind::circle));
    EXPECT_EQ(next.favoriteCount(), 0);
    // The order is part of the expectation: the store prunes first, and the manager repairs the
    // settings afterwards.
    EXPECT_EQ(log.messages("overlay"),
              (std::vector<std::string>{"Dropping charm Cat: bitmap missing.",
                                        "Reconciled settings: 1 missing favourite(s), 1 charm(s) replaced."}));
}

} // namespace
