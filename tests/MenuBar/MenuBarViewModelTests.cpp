/*
 * Checks the menu's content without a tray or any Qt menu: the view model turns settings,
 * displays, charms and update status into values, and MenuBarLayout turns those into rows. The
 * tests read titles and ticks from the rows and call their actions directly, then look at the
 * settings store, the opened sections and the logged events. Rows are a snapshot, so a test builds
 * them again to see a change, while actions on older rows still work on the current settings.
 * Fixture replaces the process-wide analytics while it lives.
 */
#include "MenuBar/MenuBarLayout.h"
#include "MenuBar/MenuBarViewModel.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/CustomCharmStore.h"
#include "Services/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

class RecordingAnalytics final : public UserAnalyticsService {
public:
    void setInstallationID(const UUID&) override {}
    // Joins the event name and the value of its first parameter, giving entries such as
    // "rope_selected:leather". An event without parameters must not come here, because begin()
    // would then have nothing to point at.
    void log(const AnalyticsEvent& event) override { names.push_back(event.name() + ":" + event.parameters().begin()->second); }
    bool previousRunCrashed() const override { return false; }
    std::vector<std::string> names;
};

// Gives a fixed status and version and counts the restarts asked for, so choosing the update row
// does not restart anything.
class FixedUpdates final : public UpdateStatusSource {
public:
    FixedUpdates(Status status, std::string version) : status_(status), version_(std::move(version)) {}
    Status status() const override { return status_; }
    std::string version() const override { return version_; }
    void restartToUpdate() override { ++restarts; }
    int restarts = 0;

private:
    Status status_;
    std::string version_;
};

struct Fixture {
    // The model gets a lambda that reads displays at each call, not a copy of the list. A test can
    // therefore change the member and fire screensChanged to act out a display being plugged in.
    explicit Fixture(std::vector<DisplayIdentity> screens, UpdateStatusSource* updates = nullptr)
        : displays(std::move(screens)), store(defaults), customStore(folder.path()), manager(store, customStore),
          charms(manager),
          model(store, charms, [this](CustomizeSection section) { opened.push_back(section); },
                [this] { return displays; }, &screensChanged, updates) {
        TovrelAnalytics::use(analytics);
    }
    // Analytics are shared by the whole process. Putting the silent service back keeps events from
    // later tests out of this recorder.
    ~Fixture() { TovrelAnalytics::use(std::make_shared<NoOpUserAnalytics>()); }

    // Members are built in the order they stand here, whatever the initialiser list says. The
    // model comes last because it takes references to the store, the charms and screensChanged,
    // and it is also the first to be destroyed.
    MemoryUserDefaults defaults;
    std::vector<DisplayIdentity> displays;
    ChangeSignal screensChanged;
    SettingsStore store;
    test::TemporaryFolder folder;
    CustomCharmStore customStore;
    CharmManager manager;
    CharmManagerChoice charms;
    std::vector<CustomizeSection> opened;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    MenuBarViewModel model;
};

const DisplayIdentity studio{"A1", "Studio Display", true};
const DisplayIdentity dell1{"B2", "DELL U2720Q", false};
// The trailing space is deliberate: this name must still count as the same as dell1's, so that the
// two get numbers.
const DisplayIdentity dell2{"C3", "DELL U2720Q ", false};

std::vector<std::string> titles(const std::vector<MenuRow>& rows) {
    std::vector<std::string> out;
    for (const MenuRow& row : rows) out.push_back(row.kind == MenuRow::Kind::separator ? "--" : row.title);
    return out;
}

// Looks at the given level only, not at children. The pointer leads into the caller's vector and
// is valid no longer than that vector.
const MenuRow* findRow(const std::vector<MenuRow>& rows, const std::string& title) {
    for (const MenuRow& row : rows)
        if (row.title == title) return &row;
    return nullptr;
}

TEST(MenuBarViewModel, DisplayRowsOverDisplayListsAndStoredChoices) {
    struct Case {
        const char* what;
        std::vector<DisplayIdentity> displays;
        std::optional<std::string> storedID, storedName;
        bool offers, followsMain;
        std::vector<MenuBarViewModel::DisplayMenuItem> items;
    };
    // A choice is offered as soon as there is more than one row to choose from, and a stored
    // display that is not connected counts as one. With a single display and "Z9" stored, the menu
    // has two rows and the missing one is ticked. The stored "c3" matches "C3", so case does not
    // matter. The last field of an item is empty when no display is there to switch to.
    const Case cases[] = {
        {"one display, nothing stored", {studio}, {}, {}, false, true, {{"A1", "Studio Display (main)", false, studio}}},
        {"one display, a stored one not connected", {studio}, "Z9", "Projector", true, false,
         {{"A1", "Studio Display (main)", false, studio}, {"Z9", "Projector (not connected)", true, std::nullopt}}},
        {"stored one not connected, no name kept", {studio}, "Z9", {}, true, false,
         {{"A1", "Studio Display (main)", false, studio}, {"Z9", "Chosen display (not connected)", true, std::nullopt}}},
        {"two alike named displays are numbered", {studio, dell1, dell2}, "c3", "DELL U2720Q 2", true, false,
         {{"A1", "Studio Display (main)", false, studio},
          {"B2", "DELL U2720Q 1", false, dell1},
          {"C3", "DELL U2720Q 2", true, dell2}}},
        {"no displays at all", {}, {}, {}, false, true, {}},
    };
    for (const auto& c : cases) {
        Fixture f(c.displays);
        f.store.update([&](AppSettings& settings) {
            settings.overlay.displayID = c.storedID;
            settings.overlay.displayName = c.storedName;
        });
        EXPECT_EQ(f.model.offersDisplayChoice(), c.offers) << c.what;
        EXPECT_EQ(f.model.followsMainDisplay(), c.followsMain) << c.what;
        EXPECT_EQ(f.model.displayMenuItems(), c.items) << c.what;
        const std::vector<MenuRow> rows = MenuBarLayout::rows(f.model);
        // The layout has to agree with the model: the Display row is there exactly when a choice
        // is offered.
        EXPECT_EQ(findRow(rows, "Display") != nullptr, c.offers) << c.what;
    }
}

TEST(MenuBarViewModel, ChoosingADisplayRemembersItsLabelWithoutTheMainMark) {
    Fixture f({dell1, studio, dell2});
    // "Z9" is not among the three displays, so it adds a fourth item after the connected ones, at
    // index 3.
    f.store.update([](AppSettings& settings) { settings.overlay.displayID = "Z9"; });
    const auto items = f.model.displayMenuItems();
    ASSERT_EQ(items.size(), 4u);
    // Numbers follow the order of the display list, and the main display between the two alike
    // ones does not take a number.
    EXPECT_EQ(items[0].title, "DELL U2720Q 1");
    EXPECT_EQ(items[1].title, "Studio Display (main)");

    f.model.chooseDisplay(&items[3]); // not connected: nothing
    EXPECT_EQ(f.store.settings().overlay.displayID, "Z9");
    f.model.chooseDisplay(&items[1]);
    EXPECT_EQ(f.store.settings().overlay.displayID, "A1");
    // The title shown was "Studio Display (main)", but the mark is left out of the stored name,
    // since another display may be the main one later.
    EXPECT_EQ(f.store.settings().overlay.displayName, "Studio Display");
    // Null means to follow the main display again. Both the id and the name are cleared, so no old
    // name is left without its id.
    f.model.chooseDisplay(nullptr);
    EXPECT_FALSE(f.store.settings().overlay.displayID);
    EXPECT_FALSE(f.store.settings().overlay.displayName);
}

TEST(MenuBarViewModel, PluggingInADisplayAddsARowAndNotifiesOnlyOnRealChanges) {
    Fixture f({studio});
    int notified = 0;
    auto subscription = f.model.changed().subscribe([&] { ++notified; });
    // The signal alone is not enough to notify: the model compares the new list with what it had
    // and stays silent when nothing differs.
    f.screensChanged.notify(); // same list
    EXPECT_EQ(notified, 0);
    f.displays.push_back(dell1);
    f.screensChanged.notify();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(f.model.offersDisplayChoice());
    EXPECT_EQ(f.model.displayMenuItems().size(), 2u);
}

TEST(MenuBarViewModel, TogglesWriteTheOverlaySettingsForEachWindowMode) {
    struct Case {
        WindowMode mode;
        bool onTop;
    };
    // Both modes are run so that the toggle is tested in each direction: on top goes to desktop,
    // and desktop goes to on top.
    for (const Case c : {Case{WindowMode::onTop, true}, Case{WindowMode::desktop, false}}) {
        Fixture f({studio});
        f.store.update([&](AppSettings& settings) { settings.overlay.windowMode = c.mode; });
        const std::vector<MenuRow> rows = MenuBarLayout::rows(f.model);
        const MenuRow* onTop = findRow(rows, "Always on Top");
        ASSERT_TRUE(onTop);
        EXPECT_EQ(onTop->kind, MenuRow::Kind::toggle);
        EXPECT_EQ(onTop->isChecked, c.onTop);
        // The toggle receives the wanted state, not a request to flip, so the opposite of the
        // current state is passed.
        onTop->toggle(!c.onTop);
        EXPECT_EQ(f.store.settings().overlay.windowMode, c.onTop ? WindowMode::desktop : WindowMode::onTop);

        findRow(rows, "Show Tovrel")->toggle(false);
        EXPECT_FALSE(f.store.settings().overlay.isEnabled);
        EXPECT_FALSE(f.model.isOverlayVisible());
        findRow(rows, "Auto-hide during full-screen video")->toggle(false);
        EXPECT_FALSE(f.store.settings().overlay.hidesDuringFullscreenVideo);
    }
}

TEST(MenuBarViewModel, TopLevelRowsWithAndWithoutAnUpdate) {
    struct Case {
        const char* what;
        std::optional<UpdateStatusSource::Status> status;
        std::vector<std::string> expected;
        std::vector<CustomizeSection> openedByFirst;
        int restarts;
    };
    const std::vector<std::string> common{"Library\u2026", "Create\u2026", "--", "Show Tovrel", "Always on Top",
                                          "Auto-hide during full-screen video", "--", "Charms", "Rope"};
    // Takes the head rows by value and adds the common ones after them, so an update only puts two
    // rows in front and leaves the rest unchanged.
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), common.begin(), common.end());
        return head;
    };
    // What the first row does depends on the status: an available update opens the About section,
    // a ready one asks for a restart and opens nothing, and otherwise the first row is the
    // Library.
    const Case cases[] = {
        {"no update manager", std::nullopt, common, {CustomizeSection::library}, 0},
        {"nothing to update", UpdateStatusSource::Status::none, common, {CustomizeSection::library}, 0},
        {"available", UpdateStatusSource::Status::available, with({"Update to 2.1\u2026", "--"}), {CustomizeSection::about}, 0},
        {"ready", UpdateStatusSource::Status::ready, with({"Restart to update to 2.1", "--"}), {}, 1},
    };
    for (const auto& c : cases) {
        // Declared before the fixture so that it outlives the model, which keeps a pointer to it.
        // An empty optional becomes a null pointer, the case without an update manager.
        std::optional<FixedUpdates> updates;
        if (c.status) updates.emplace(*c.status, "2.1");
        Fixture f({studio}, updates ? &*updates : nullptr);
        const std::vector<MenuRow> rows = MenuBarLayout::rows(f.model);
        EXPECT_EQ(titles(rows), c.expected) << c.what;
        rows.front().action();
        EXPECT_EQ(f.opened, c.openedByFirst) << c.what;
        EXPECT_EQ(updates ? updates->restarts : 0, c.restarts) << c.what;
        // The shortcut stays with the Library row even when update rows push it down.
        EXPECT_EQ(findRow(rows, "Library\u2026")->shortcut, "Ctrl+,");
    }
}

TEST(MenuBarViewModel, RopeRowsMarkTheCurrentStyleAndChoosingItLogsOnce) {
    Fixture f({studio});
    f.store.update([](AppSettings& settings) { settings.overlay.ropeStyle = RopeStyle::neon; });
    // The children are copied out within this statement, because the rows returned by the layout
    // are gone when it ends.
    const std::vector<MenuRow> rope = findRow(MenuBarLayout::rows(f.model), "Rope")->children;
    ASSERT_EQ(rope.size(), 9u);
    // Five spaces take the place of the tick and its two spaces, to line up the names that are not
    // chosen.
    EXPECT_EQ(rope[0].title, "     Thread");
    EXPECT_EQ(rope[4].title, "\u2713  Neon");
    EXPECT_EQ(rope[8].title, "     Silver Cord");
    rope[4].action(); // the current style: no write, no event
    EXPECT_TRUE(f.analytics->names.empty());
    rope[1].action();
    EXPECT_EQ(f.store.settings().overlay.ropeStyle, RopeStyle::leather);
    // The whole list is compared, so this also proves that choosing Neon before added no event.
    EXPECT_EQ(f.analytics->names, std::vector<std::string>{"rope_selected:leather"});
}

TEST(MenuBarViewModel, CharmRowsListFavouritesInCatalogueOrderOrTheHint) {
    Fixture f({studio});
    std::vector<MenuRow> charms = findRow(MenuBarLayout::rows(f.model), "Charms")->children;
    EXPECT_EQ(titles(charms), (std::vector<std::string>{"Star a charm to keep it here", "--", "Browse Library\u2026"}));
    // The hint is only text: it takes the place of the favourites while there are none, and cannot
    // be chosen.
    EXPECT_FALSE(charms[0].isEnabled);
    charms[2].action();
    EXPECT_EQ(f.opened, std::vector<CustomizeSection>{CustomizeSection::library});

    f.store.update([](AppSettings& settings) {
        // Stored as heart, then star, yet the rows below show star first: the menu uses the
        // catalogue's order, not the order in which charms were starred.
        settings.favoriteCharms = {CharmID::builtIn(CharmKind::heart), CharmID::builtIn(CharmKind::star)};
        settings.overlay.stack = CharmStack(CharmID::builtIn(CharmKind::heart));
    });
    charms = findRow(MenuBarLayout::rows(f.model), "Charms")->children;
    EXPECT_EQ(titles(charms), (std::vector<std::string>{"Favorites", "     " + std::string(displayName(CharmKind::star)),
                                                         "\u2713  " + std::string(displayName(CharmKind::heart)), "--",
                                                         "Browse Library\u2026"}));
    // Index 0 is the "Favorites" heading, so the first charm is at 1.
    charms[1].action();
    EXPECT_EQ(f.model.charmID(), CharmID::builtIn(CharmKind::star));
    EXPECT_EQ(f.analytics->names, std::vector<std::string>{"charm_selected:star"});
    // This row was built before star was chosen and carries no tick. The action must therefore
    // compare with the current charm when it runs, and not rely on how the row looked, to avoid
    // logging a second event.
    charms[1].action(); // already hangs there
    EXPECT_EQ(f.analytics->names.size(), 1u);
}

} // namespace
} // namespace tovrel
