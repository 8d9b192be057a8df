// Before any Qt header: the settings records use names that Qt defines as macros.
#include "support/SettingsTestSupport.h"
#include "Services/SettingsStore.h"

#include "Platform/CharmDialogs.h"
#include "Platform/MemorySharingService.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/AirDropService.h"
#include "Services/CharmImportCoordinator.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Services/StudioHandoff.h"

#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;
namespace fs = std::filesystem;

namespace {

// Answers as scripted and records every dialog shown.
struct ScriptedDialogs final : CharmDialogs {
    // Left empty, this plays a user who cancels the open panel.
    std::optional<fs::path> chosen;
    // Read at the moment of each call, so a test can decline one deletion and accept the next on
    // the same rig.
    bool confirms = true;
    std::vector<std::string> shown;

    std::optional<fs::path> chooseImage() override {
        shown.push_back("choose");
        return chosen;
    }
    bool confirmDelete(const std::string& name) override {
        shown.push_back("confirm " + name);
        return confirms;
    }
    void presentError(const std::string& description, const std::string& title) override {
        shown.push_back(title + ": " + description);
    }
};

// Records each hand-off; the studio "has" a picture when the test says so.
struct RecordingStudio final : StudioHandoff {
    std::vector<std::optional<fs::path>> presented;
    // The callbacks are held here instead of being run at once, which keeps an import in flight
    // until the test calls receiveAll.
    std::vector<std::function<void()>> pending;

    void present(const std::optional<fs::path>& picture, std::function<void()> received) override {
        presented.push_back(picture);
        pending.push_back(std::move(received));
    }
    void receiveAll() {
        // The exchange empties pending before the first callback runs, so a callback that presents
        // again appends to a fresh list and cannot disturb this loop.
        for (auto& received : std::exchange(pending, {}))
            received();
    }
};

// Declaration order matters: the settings are built over the defaults, the manager over the
// settings and store, and the coordinator over the manager and both fakes. Destruction runs in
// reverse, so the coordinator goes first.
struct Rig {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    CustomCharmStore store{folder.path() / "Charms"};
    CharmManager manager{settings, store};
    ScriptedDialogs dialogs;
    RecordingStudio studio;
    CharmImportCoordinator coordinator{manager, dialogs, studio};
};

TEST(CharmImportCoordinatorTests, AChosenPictureOpensInTheStudio) {
    Rig rig;
    rig.dialogs.chosen = "/pictures/cat.png";
    rig.coordinator.importFromOpenPanel();
    // The path names no file made by this test; the choice is handed on as it came from the panel.
    EXPECT_EQ(rig.studio.presented, std::vector<std::optional<fs::path>>{fs::path("/pictures/cat.png")});
    EXPECT_TRUE(rig.manager.isImporting()) << "until the studio has it";
    rig.studio.receiveAll();
    EXPECT_FALSE(rig.manager.isImporting());

    // An empty choice on the same rig: the studio's count stays at the 1 left by the first import,
    // while the panel has now been shown twice.
    rig.dialogs.chosen.reset();
    rig.coordinator.importFromOpenPanel();
    EXPECT_EQ(rig.studio.presented.size(), 1u) << "cancelling opens nothing";
    EXPECT_EQ(rig.dialogs.shown, (std::vector<std::string>{"choose", "choose"}));
}

TEST(CharmImportCoordinatorTests, PresentingTheStudioChecksTheName) {
    // The result says whether the studio was opened, and the dialogs list holds the full text of
    // the error shown when it was not.
    struct Case {
        std::optional<fs::path> picture;
        bool result;
        std::vector<std::string> dialogs;
        bool opened;
    };
    const Case cases[] = {
        {std::nullopt, true, {}, true},
        {fs::path("/pictures/IMG_0001.HEIC"), true, {}, true},
        {fs::path("/pictures/notes.txt"), false,
         {"Couldn't Open Image: \u201Cnotes.txt\u201D is not a supported image. Choose a PNG, JPEG, WebP, HEIC or SVG "
          "file."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.value_or("(none)").string());
        Rig rig;
        EXPECT_EQ(rig.coordinator.presentStudio(c.picture), c.result);
        EXPECT_EQ(rig.dialogs.shown, c.dialogs);
        EXPECT_EQ(rig.studio.presented.size(), c.opened ? 1u : 0u);
        // Opening the studio without a picture succeeds but starts no import: for the first case
        // this is true && false. With a picture the flag stays up, because nothing here runs the
        // pending callback.
        EXPECT_EQ(rig.manager.isImporting(), c.opened && c.picture.has_value());
    }
}

TEST(CharmImportCoordinatorTests, ADropWithNoDeviceToShareWithTakesTheStudioPath) {
    Rig rig;
    MemorySharingService nobody;
    const std::vector<fs::path> dropped{rig.folder.path() / "cat.png"};
    // One byte of text is no picture, yet presentStudio accepts it below: the check goes by the
    // file name, not the content.
    writeFile(dropped[0], "x");
    // What the overlay does with a drop while sharing on drop is on but nothing can receive it.
    ASSERT_FALSE(AirDropService::canShare(nobody));
    EXPECT_TRUE(rig.coordinator.presentStudio(dropped[0]));
    EXPECT_EQ(rig.studio.presented, std::vector<std::optional<fs::path>>{dropped[0]});
    EXPECT_TRUE(nobody.shares().empty());

    // The counterpart: with one device listed the same drop can be shared, and the service records
    // it together with the receiving device.
    MemorySharingService phone(std::vector<SharingDevice>{{"phone", "Phone"}});
    EXPECT_TRUE(AirDropService::canShare(phone));
    EXPECT_TRUE(AirDropService::send(dropped, phone, {}));
    EXPECT_EQ(phone.shares(), (std::vector<MemorySharingService::Share>{{{"phone", "Phone"}, dropped}}));
}

TEST(CharmImportCoordinatorTests, DeletingAsksFirstAndReportsFailures) {
    Rig rig;
    // The last argument also selects the new charm, which is why the selection can be compared
    // with its id at the end of the failure case.
    const CustomCharmEntry moon = rig.manager.saveImport(processed(), "Moon", true);
    const CharmID id = CharmID::custom(moon.id);

    // Both calls must return before any dialog: one identity is built in, the other is a random id
    // with no entry in the store.
    rig.coordinator.deleteCharm(CharmID::builtIn(CharmKind::circle));
    rig.coordinator.deleteCharm(CharmID::custom(UUID::random()));
    EXPECT_TRUE(rig.dialogs.shown.empty()) << "built-in and unknown charms ask nothing";

    rig.dialogs.confirms = false;
    rig.coordinator.deleteCharm(id);
    EXPECT_EQ(rig.manager.customEntries().size(), 1u);

    // The manifest cannot be replaced: the deletion fails after the confirmation.
    fs::remove(rig.store.directory() / CustomCharmStore::kManifestName);
    // A folder under the manifest's name cannot be overwritten by a file, so the store fails while
    // saving its shortened list.
    fs::create_directory(rig.store.directory() / CustomCharmStore::kManifestName);
    rig.dialogs.confirms = true;
    LogCapture log;
    rig.coordinator.deleteCharm(id);
    // Three dialogs in all: the declined question, the accepted one, then the error. Asserted
    // first because the lines below index into the list.
    ASSERT_EQ(rig.dialogs.shown.size(), 3u);
    EXPECT_EQ(rig.dialogs.shown[0], "confirm Moon");
    EXPECT_EQ(rig.dialogs.shown[1], "confirm Moon");
    EXPECT_TRUE(rig.dialogs.shown[2].starts_with("Couldn't Delete Charm: ")) << rig.dialogs.shown[2];
    ASSERT_EQ(log.lines("overlay").size(), 1u);
    EXPECT_TRUE(log.lines("overlay")[0].message.starts_with("Delete failed: "));
    // The store has to succeed before the settings are repaired; in the other order a failed
    // deletion would leave the rope without a charm that still exists.
    EXPECT_EQ(rig.manager.selection(), id) << "the settings were not touched";

    // A new rig, since the first one's manifest can no longer be written. With the deletion done,
    // the bottom slot falls back to the circle.
    Rig fresh;
    const CustomCharmEntry sun = fresh.manager.saveImport(processed(), "Sun", true);
    fresh.coordinator.deleteCharm(CharmID::custom(sun.id));
    EXPECT_TRUE(fresh.manager.customEntries().empty());
    EXPECT_EQ(fresh.manager.selection(), CharmID::builtIn(CharmKind::circle));
}

} // namespace
