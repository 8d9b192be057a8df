/*
 * Drives the charm library's view model through its public methods and checks which items,
 * selection and rope come back. A test builds a LibraryRig, optionally with a change to the
 * settings and a number of custom charms, and start() hands over the model, which may be given a
 * small catalogue in place of the bundled one. Filter and search text together decide what items()
 * lists, while the rope tests follow the hung charms in the manager and the dressed slot in the
 * model. Many tests walk a table of cases; where the rows share one model, each row first sets the
 * state it depends on.
 */
#include "LibraryTestSupport.h"

#include "Views/Library/SearchFolding.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

using Filter = CharmLibraryViewModel::Filter;

// Goes from UTF-8 to UTF-16 and back, so expectations can be plain literals and a failure prints
// readable text.
std::string fold(const char* text) { return searchFolded(QString::fromUtf8(text)).toStdString(); }

// The last letter case lies outside the basic plane and takes two UTF-16 units in a QString, so
// folding unit by unit would leave it unchanged. The spaces around "a" must survive, because a
// search text may begin or end in the middle of a joined text.
TEST(SearchFoldingTests, FoldsCaseMarksAndWidthWithoutTrimming) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Nazar boncuğu", "nazar boncugu"},
        {"Pánchángjié", "panchangjie"},
        {"BONCUĞU", "boncugu"},
        {"\uFF22\uFF2F\uFF2E\uFF23\uFF35\uFF27\uFF35", "boncugu"}, // full-width letters
        {"\uFB01re", "fire"},                                     // a ligature decomposes
        {"Straße", "straße"},                                    // no locale: ß is its own fold
        {" a ", " a "},
        {"\U0001D400", "a"}, // a mathematical capital beyond the basic plane
        {"", ""},
    };
    // EXPECT lets the remaining rows run after a failure, and the printed source text tells which
    // row it was.
    for (const auto& c : cases) EXPECT_EQ(fold(c.text), c.folded) << c.text;
}

// The catalogue's first entry of a kind's name, so the cases read as the user sees them.
std::string nameOf(CharmKind kind) { return bundledLibrary().entry(kind)->name; }

// Two custom charms join the bundled entries, so an unfiltered list holds builtIns + 2 items. The
// custom ones are found by their own name, region and tags, just as catalogue entries are.
TEST(CharmLibraryViewModelTests, FiltersAndSearchTogether) {
    const int builtIns = static_cast<int>(bundledLibrary().entries().size());
    // Pins the size of the bundled catalogue: adding or removing an entry means changing this
    // number. The rows below count from builtIns and need no change.
    ASSERT_EQ(builtIns, 161);
    // Three different positions keep the favourite out of the recent list, so neither filter can
    // pass by showing the other's charms.
    const CharmID favourite = kind(kindAt(40)), hungFirst = kind(kindAt(30)), hungLater = kind(kindAt(50));
    LibraryRig rig(
        [&](AppSettings& s) {
            s.favoriteCharms = {favourite};
            // Stored newest first. The positions run 50 then 30, so a list put back into ascending
            // order would fail the recent case.
            s.recentCharms = {hungLater, hungFirst};
        },
        2);
    CharmLibraryViewModel& model = rig.start();
    const std::vector<std::string> mine{"Mine 1", "Mine 2"};
    const struct {
        const char* what;
        Filter filter;
        std::string search;
        std::function<void(const std::vector<CharmLibraryItem>&)> check;
    } cases[] = {
        {"everything", Filter::all(), "", [&](const auto& items) { EXPECT_EQ(int(items.size()), builtIns + 2); }},
        {"a single space matches every joined text", Filter::all(), " ",
         [&](const auto& items) { EXPECT_EQ(int(items.size()), builtIns + 2); }},
        {"marks dropped", Filter::all(), "boncugu",
         [](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{"Nazar boncuğu"}); }},
        {"capitals with accents", Filter::all(), "PÁNCHÁNGJIÉ",
         [](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{"Pánchángjié"}); }},
        {"full-width letters", Filter::all(), "\uFF42\uFF4F\uFF4E\uFF43\uFF55\uFF47\uFF55",
         [](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{"Nazar boncuğu"}); }},
        {"the custom region", Filter::all(), "yOURS", [&](const auto& items) { EXPECT_EQ(names(items), mine); }},
        {"the custom first tag", Filter::all(), "IMPORTED", [&](const auto& items) { EXPECT_EQ(names(items), mine); }},
        {"nothing matches", Filter::all(), "zzqxj", [](const auto& items) { EXPECT_TRUE(items.empty()); }},
        {"yours lists no built-in charm", Filter::yours(), "", [&](const auto& items) { EXPECT_EQ(names(items), mine); }},
        {"yours and a search", Filter::yours(), "mine 2",
         [](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{"Mine 2"}); }},
        {"favourites", Filter::favorites(), "",
         [&](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{nameOf(*favourite.kind())}); }},
        {"recent, newest first", Filter::recent(), "",
         [&](const auto& items) {
             // The extra parentheses are needed: the preprocessor does not group by braces, so the
             // comma between the two names would split the macro's arguments.
             EXPECT_EQ(names(items), (std::vector<std::string>{nameOf(*hungLater.kind()), nameOf(*hungFirst.kind())}));
         }},
        {"recent and a search for the older one", Filter::recent(), nameOf(*hungFirst.kind()),
         [&](const auto& items) { EXPECT_EQ(names(items), std::vector<std::string>{nameOf(*hungFirst.kind())}); }},
        {"a collection lists no custom charm", Filter::collection(CharmCollection::oceanFriends), "",
         [](const auto& items) {
             // Without this check an empty list would pass, since the loop below would have
             // nothing to compare.
             EXPECT_FALSE(items.empty());
             for (const auto& item : items) EXPECT_EQ(containing(item.id), CharmCollection::oceanFriends) << item.name;
         }},
        {"a collection and a search for a custom region", Filter::collection(CharmCollection::cosmos), "yours",
         [](const auto& items) { EXPECT_TRUE(items.empty()); }},
    };
    // Both the filter and the search are set for every row, so nothing carries over from the row
    // before although the model is shared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.setFilter(c.filter);
        model.setSearchText(c.search);
        c.check(model.items());
    }
}

TEST(CharmLibraryViewModelTests, CategoryMatchesExactlyAndCollectionsAreNoCategories) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    const auto categories = model.categories();
    ASSERT_FALSE(categories.empty());
    // A category id that also parsed as a collection's raw value would make the two kinds of
    // filter ambiguous.
    for (const auto& category : categories) EXPECT_FALSE(fromRawValue<CharmCollection>(category.id)) << category.id;
    const std::string id = categories.front().id;
    model.setFilter(Filter::category(id));
    const auto items = model.items();
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) EXPECT_EQ(item.categoryID, id);
    // Categories are not folded: another case of the id lists nothing.
    std::string upper = id;
    // The parameter is unsigned char because std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // An id without lower-case letters equals its upper-case form and would rightly list its
    // items, so the check is skipped then.
    if (upper != id) {
        model.setFilter(Filter::category(upper));
        EXPECT_TRUE(model.items().empty());
    }
}

TEST(CharmLibraryViewModelTests, ACollectionListsTheKindsItHoldsFirst) {
    // Each kind is listed under the first collection that holds it; the chip counts every member.
    const CharmKind member = charms(CharmCollection::cosmos).front();
    CharmLibraryDocument document;
    // The first kind belongs to a collection and the second to none, so "Loose" must not turn up
    // under any of them.
    document.charms = {{std::string(rawValue(member)), "Member", "", "", "", {}, ""},
                       {std::string(rawValue(CharmKind::circle)), "Loose", "", "", "", {}, ""}};
    const CharmLibrary fixture(document);
    // The one custom charm is there to be left out: "Mine 1" in any collection's list would fail
    // the comparison below.
    LibraryRig rig({}, 1);
    CharmLibraryViewModel& model = rig.start(fixture);
    for (const CharmCollection c : allCases<CharmCollection>()) {
        model.open(c);
        // True for at most one collection, since containing() names a single one. Should an
        // earlier collection than cosmos also hold the member, the item is expected there and
        // cosmos must come out empty.
        const bool first = containing(member) == c;
        EXPECT_EQ(names(model.items()), first ? std::vector<std::string>{"Member"} : std::vector<std::string>{})
            << rawValue(c);
        // The count comes from the collection's own membership, so it stays the same although this
        // catalogue has only two entries.
        EXPECT_EQ(CharmLibraryViewModel::charmCount(c), int(charms(c).size())) << "whatever the catalogue holds";
    }
    EXPECT_EQ(containing(CharmKind::circle), std::nullopt);
}

TEST(CharmLibraryViewModelTests, CatalogueEntriesAreListedAsWritten) {
    CharmLibraryDocument document;
    const std::string kept = std::string(rawValue(kindAt(20)));
    document.charms = {{"noSuchKind", "Stray", "Far", "cat", "Lost", {"odd"}, ""},
                       {kept, "First", "", "cat", "", {}, ""},
                       {kept, "Again", "", "cat", "", {}, ""}};
    const CharmLibrary fixture(document);
    LibraryRig rig({}, 1);
    CharmLibraryViewModel& model = rig.start(fixture);
    const auto items = model.allItems();
    // Three catalogue entries plus one custom charm, which comes last. ASSERT stops the test here,
    // before the indexing below could run past the end.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, kind(CharmKind::circle)) << "an unknown kind shows as the circle";
    // The searched text joins name, region, summary and tags with single spaces; the category
    // "cat" is left out, so a search does not find a charm by it.
    EXPECT_EQ(items[0].searchText(), "Stray Far Lost odd");
    EXPECT_EQ(names(items), (std::vector<std::string>{"Stray", "First", "Again", "Mine 1"})) << "duplicates are kept";
    EXPECT_EQ(items[3].searchText(), "Mine 1 Yours Imported from your own image. imported custom");
    // Two entries share this kind, and the selection holds only the id, so looking it up yields
    // the earlier entry.
    model.setSelection(kind(kindAt(20)));
    EXPECT_EQ(model.selectedItem()->name, "First");

    // Without a catalogue only the user's charms are listed; the chips still count members.
    LibraryRig bare({}, 1);
    const CharmLibrary empty;
    CharmLibraryViewModel& shown = bare.start(empty);
    EXPECT_EQ(names(shown.items()), std::vector<std::string>{"Mine 1"});
    EXPECT_GT(CharmLibraryViewModel::charmCount(CharmCollection::webWeavers), 0);
}

TEST(CharmLibraryViewModelTests, ObserversHearOnlyRealChanges) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    int notes = 0;
    auto subscription = model.changed().subscribe([&] { ++notes; });
    model.open(CharmCollection::bakery);
    model.open(CharmCollection::bakery);
    EXPECT_TRUE(model.isShowing(CharmCollection::bakery));
    // The first open changes the filter and notifies once; the second finds the same state and
    // stays silent.
    EXPECT_EQ(notes, 1);
    // These three calls set what already holds: an empty search, the charms collection and the
    // current selection.
    model.setSearchText("");
    model.setCollection(LibraryCollection::charms);
    model.setSelection(model.selection());
    EXPECT_EQ(notes, 1);
    // A space lists the same items as an empty search, yet it notifies, because the text itself is
    // compared and not the resulting list.
    model.setSearchText(" ");
    EXPECT_EQ(notes, 2);
}

// The model compares the number of imports with the one it last knew. It goes from 1 to 2 with the
// new charm, which is selected, and back to 1 after the deletion, which selects nothing.
TEST(CharmLibraryViewModelTests, AdoptsTheNewestImportOnlyWhenTheCountGrew) {
    LibraryRig rig({}, 1);
    CharmLibraryViewModel& model = rig.start();
    const CharmID before = model.selection();
    model.adoptNewImports();
    EXPECT_EQ(model.selection(), before) << "an unchanged count selects nothing";
    const CustomCharmEntry entry = rig.addCustom("Cat");
    model.adoptNewImports();
    EXPECT_EQ(model.selection(), CharmID::custom(entry.id));
    EXPECT_EQ(model.selectedItem()->name, "Cat");
    rig.manager->deleteCharm(entry.id);
    model.adoptNewImports();
    // The known count must follow a deletion down. Were it left at 2, the next import would bring
    // the count to 2 again and look like no change.
    EXPECT_EQ(model.knownImportCount(), 1);
    EXPECT_EQ(model.selection(), CharmID::custom(entry.id)) << "a deletion leaves the selection";
    // The selection still names the deleted charm, so callers must expect a selection without an
    // item.
    EXPECT_FALSE(model.selectedItem());
}

TEST(CharmLibraryViewModelTests, FollowingARouteClearsTheSearchAndShowsCharms) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    const CharmID target = kind(kindAt(60));
    const CharmID initial = model.selection();
    const struct {
        LibraryRoute route;
        Filter filter;
        CharmID selection;
    } cases[] = {
        {LibraryRoute::charm(target), Filter::all(), target},
        {LibraryRoute::collection(CharmCollection::arcade), Filter::collection(CharmCollection::arcade), initial},
        {LibraryRoute::everything(), Filter::all(), initial},
    };
    for (const auto& c : cases) {
        // Each row starts from a search, a filter and a collection that differ from what the route
        // should leave, so a route that skipped one of them would be noticed. The selection is
        // reset because the first route changes it.
        model.setSelection(initial);
        model.setSearchText("moon");
        model.setFilter(Filter::favorites());
        model.setCollection(LibraryCollection::ropes);
        model.follow(c.route);
        EXPECT_EQ(model.searchText(), "");
        EXPECT_EQ(model.collection(), LibraryCollection::charms);
        EXPECT_EQ(model.filter(), c.filter);
        EXPECT_EQ(model.selection(), c.selection);
    }
}

TEST(CharmLibraryViewModelTests, ForwardsFavouritesOfTheShownGrid) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    // The toggle acts on whatever grid is shown: the selected charm here, and the selected rope
    // once the collection is switched below.
    model.toggleFavoriteOfShown();
    EXPECT_TRUE(model.isFavorite(model.selection()));
    EXPECT_EQ(model.favoriteCount(), 1);
    model.setCollection(LibraryCollection::ropes);
    model.toggleFavoriteOfShown();
    EXPECT_TRUE(model.isFavoriteRope(model.selectedRope()));
    EXPECT_TRUE(model.isFavorite(model.selection())) << "the charm's favourite stays";
}

// Rope composition

const CharmID a = kind(kindAt(0)), b = kind(kindAt(1)), c = kind(kindAt(2)), d = kind(kindAt(3));

// One change to a rope: the charms hung at the start, the action on the model, and the rope,
// dressed slot and adding mode expected afterwards. Charms are listed from top to bottom.
struct RopeCase {
    const char* what;
    std::vector<CharmID> hung;
    std::function<void(CharmLibraryViewModel&)> act;
    std::vector<CharmID> after;
    // Index from the top, so 0 is the top slot and 2 the bottom of a full rope of three. It names
    // an existing slot even in adding mode.
    int dressed;
    bool adding;
};

TEST(RopeCompositionTests, DressedSlotFollowsEachChange) {
    // Removal keeps the dressed index, not the charm, and cuts it to the last slot: with b dressed
    // at 1 in {a, b, c}, removing a leaves {b, c} with c dressed. moveDressed instead takes the
    // dressed charm along, from 1 to 0 when b moves up. In move(0, 3) the target is the gap past
    // the last slot, giving {b, c, a}. The full-rope row hangs c through the manager while the
    // model is still adding, so choosing d has no free slot and replaces c.
    const RopeCase cases[] = {
        {"a fresh model dresses the bottom slot", {a, b, c}, [](auto&) {}, {a, b, c}, 2, false},
        {"choosing replaces the dressed slot", {a, b, c}, [](auto& m) { m.focus(1); m.choose(d); }, {a, d, c}, 1, false},
        {"choosing the charm the slot holds changes nothing", {a, b}, [](auto& m) { m.choose(b); }, {a, b}, 1, false},
        {"removing the top with the middle dressed dresses the former bottom", {a, b, c},
         [](auto& m) { m.focus(1); m.remove(0); }, {b, c}, 1, false},
        {"removing the bottom keeps the middle dressed", {a, b, c}, [](auto& m) { m.focus(1); m.remove(2); }, {a, b}, 1, false},
        {"removing the dressed bottom dresses the new bottom", {a, b, c}, [](auto& m) { m.remove(2); }, {a, b}, 1, false},
        {"the last charm stays", {a}, [](auto& m) { m.remove(0); }, {a}, 0, false},
        {"moving the dressed bottom up puts it on top", {a, b}, [](auto& m) { m.moveDressed(-1); }, {b, a}, 0, false},
        {"a further move up does nothing", {a, b}, [](auto& m) { m.moveDressed(-1); m.moveDressed(-1); }, {b, a}, 0, false},
        {"moving the bottom down does nothing", {a, b}, [](auto& m) { m.moveDressed(1); }, {a, b}, 1, false},
        {"moving the top down swaps it with the middle", {a, b, c}, [](auto& m) { m.focus(0); m.moveDressed(1); },
         {b, a, c}, 1, false},
        {"dragging the top below the bottom dresses index 2", {a, b, c}, [](auto& m) { m.move(0, 3); }, {b, c, a}, 2, false},
        {"adding then choosing appends at the bottom", {a, b},
         [](auto& m) { m.beginAddingSlot(); m.choose(c); }, {a, b, c}, 2, false},
        {"adding is refused with three", {a, b, c}, [](auto& m) { m.beginAddingSlot(); }, {a, b, c}, 2, false},
        {"a choice in adding mode on a full rope replaces the bottom and stays adding", {a, b},
         [](auto& m) { m.beginAddingSlot(); m.charmManager().addToRope(c); m.choose(d); }, {a, b, d}, 2, true},
        {"cancelling adding dresses the bottom", {a, b}, [](auto& m) { m.focus(0); m.beginAddingSlot(); m.cancelAddingSlot(); },
         {a, b}, 1, false},
        {"removing keeps adding mode", {a, b}, [](auto& m) { m.beginAddingSlot(); m.remove(0); }, {b}, 0, true},
        {"adding the selection dresses the new bottom", {a}, [](auto& m) { m.setSelection(c); m.addSelectionToRope(); },
         {a, c}, 1, false},
        {"a focus on no slot falls back to the bottom", {a, b}, [](auto& m) { m.focus(7); }, {a, b}, 1, false},
    };
    for (const RopeCase& rc : cases) {
        SCOPED_TRACE(rc.what);
        // A fresh rig per row, since the dressed slot, adding mode and rope would otherwise carry
        // over into the next case.
        LibraryRig rig([&](AppSettings& s) { s.overlay.stack = hanging(rc.hung); });
        CharmLibraryViewModel& model = rig.start();
        rc.act(model);
        // The rope is read from the manager, which shows that the model's changes reached it and
        // not only its own state.
        EXPECT_EQ(rig.manager->stack().charms(), rc.after);
        EXPECT_EQ(model.dressedSlot(), rc.dressed);
        EXPECT_EQ(model.isAddingSlot(), rc.adding);
    }
}

TEST(RopeCompositionTests, SlotsCarryNamesSizesAndTheChosenCharm) {
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({a, b}); });
    CharmLibraryViewModel& model = rig.start();
    model.setSize(1.3, 0);
    // Far above the limit on purpose; the slot ends at 1.6, while the 1.3 set before is within
    // range and kept exactly.
    model.setSize(9, 1);
    model.beginAddingSlot();
    model.choose(c);
    EXPECT_EQ(model.selection(), c);
    const auto slots = model.ropeSlots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].size, 1.3);
    EXPECT_EQ(slots[1].size, 1.6) << "the stack clamps";
    EXPECT_EQ(slots[2].size, 1.0) << "a new slot hangs at size 1";
    EXPECT_EQ(slots[2].name, model.charm(c)->displayName());
    // Three slots are the most a rope takes, and a slot can be removed as long as more than one
    // hangs.
    EXPECT_FALSE(model.canAddSlot());
    EXPECT_TRUE(model.canRemoveSlot());
    model.focus(0);
    EXPECT_EQ(model.selection(), a) << "focusing a slot shows its charm";
    // The top slot is dressed now, so there is nothing above it to swap with, but two slots below.
    EXPECT_FALSE(model.canMoveDressedUp());
    EXPECT_TRUE(model.canMoveDressedDown());
}

// Of the filters tried, only favourites narrows the ropes. Yours and a collection describe charms,
// so with them every rope stays listed.
TEST(RopeCompositionTests, RopeItemsFollowFavouritesAndSearch) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    // Asks the model anew at each call, so it reflects the filter and search set just before.
    const auto styles = [&] {
        std::vector<RopeStyle> out;
        for (const RopeItem& item : model.ropeItems()) out.push_back(item.id);
        return out;
    };
    const auto every = allCases<RopeStyle>();
    const std::vector<RopeStyle> all(every.begin(), every.end());
    const struct {
        Filter filter;
        const char* search;
        std::vector<RopeStyle> expected;
    } cases[] = {
        {Filter::favorites(), "", {}},
        {Filter::yours(), "", all},
        {Filter::collection(CharmCollection::cosmos), "", all},
        {Filter::all(), "CHAIN", {RopeStyle::goldChain, RopeStyle::silverChain, RopeStyle::silverCord}},
        {Filter::all(), "heaviest of the five", {RopeStyle::goldChain}},
        {Filter::all(), "Thread Twisted", {RopeStyle::thread, RopeStyle::templeThread}}, // across name and summary
    };
    for (const auto& rc : cases) {
        model.setFilter(rc.filter);
        model.setSearchText(rc.search);
        EXPECT_EQ(styles(), rc.expected) << rc.search;
    }
    // The first row showed that no rope starts as a favourite, so neon must be the only one listed
    // afterwards.
    model.toggleFavoriteRope(RopeStyle::neon);
    model.setFilter(Filter::favorites());
    model.setSearchText("");
    EXPECT_EQ(styles(), std::vector<RopeStyle>{RopeStyle::neon});
    EXPECT_EQ(model.ropeItems().front().summary, "A lit filament. The lightest cord and the most responsive.");
}

// Two values are kept: selectedRope is the card chosen in the library, currentRope the style in
// use by the manager. Choosing a rope sets both.
TEST(RopeCompositionTests, ChoosingARopeKeepsTheCardApartFromTheBadge) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    model.chooseRope(RopeStyle::leather);
    EXPECT_EQ(model.selectedRope(), RopeStyle::leather);
    EXPECT_EQ(model.currentRope(), RopeStyle::leather);
    // Goes past the model, so only the style in use changes and the chosen card stays on leather.
    rig.manager->setRopeStyle(RopeStyle::neon); // elsewhere, as the menu does
    EXPECT_EQ(model.currentRope(), RopeStyle::neon);
    EXPECT_EQ(model.selectedRope(), RopeStyle::leather);
}

} // namespace
