// Before any Qt header: the settings records use names that Qt defines as macros.
#include "support/SettingsTestSupport.h"
#include "Services/SettingsStore.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/SVGCharm.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/ArtworkMemory.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Utilities/VectorImage.h"

#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// The reference points into the shared built-in charm, so a raster drawn through it is one that
// reclaim() can find.
const VectorImage& pictureOf(CharmKind kind) {
    const auto* charm = dynamic_cast<const SVGCharm*>(BuiltInCharms::charm(kind).get());
    EXPECT_TRUE(charm && charm->vector());
    return *charm->vector();
}

TEST(ArtworkMemoryTests, KeepsWhatTheRopeDrawsAndGivesBackTheRest) {
    // Two different kinds, one for the rope and one only browsed; index 40 needs a list of at
    // least 41 cases.
    const CharmKind shown = allCases<CharmKind>()[23];
    const CharmKind browsed = allCases<CharmKind>()[40];
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore settings(defaults);
    CustomCharmStore store(folder.path() / "Charms");
    CharmManager manager(settings, store);
    const UUID onRope = manager.saveImport(processed(), "On the rope", false).id;
    const UUID other1 = manager.saveImport(processed(), "Other", false).id;
    const UUID other2 = manager.saveImport(processed(), "Another", false).id;
    settings.update([&](AppSettings& s) {
        s.overlay.stack = stackOf({CharmID::builtIn(shown), CharmID::custom(onRope)});
    });
    int studioAsked = 0;
    // Answers true on the first call only. The clean-up call below uses that up, which is why the
    // measured report has no discarded workspace.
    ArtworkMemory memory(manager, store, [&] { return ++studioAsked == 1; });
    memory.reclaim(); // whatever earlier tests left behind

    // The Library drew both built-in charms, and all three user-made ones.
    ASSERT_TRUE(pictureOf(shown).raster(64, false));
    ASSERT_TRUE(pictureOf(browsed).raster(64, false));
    for (const UUID& id : {onRope, other1, other2})
        ASSERT_TRUE(manager.charm(CharmID::custom(id)));

    const ArtworkMemory::Report report = memory.reclaim();
    // Both cached rasters go, even the one for the charm on the rope, since they can be drawn
    // again from a document. Documents and imported bitmaps are spared for the rope: one of two
    // documents and two of three bitmaps are released.
    EXPECT_EQ(report.rasters, 2);
    EXPECT_EQ(report.documents, 1) << "only the charm off the rope";
    EXPECT_EQ(report.importedBitmaps, 2);
    EXPECT_FALSE(report.discardedWorkspace) << "the studio had no saved work this time";
    EXPECT_FALSE(report.isEmpty());

    // The charm on the rope draws from its cache, without the disk.
    std::filesystem::remove(store.directory() / store.entry(onRope)->imageFileName);
    EXPECT_TRUE(dynamic_cast<const CustomCharm*>(manager.charm(CharmID::custom(onRope)).get()));

    // Nothing was drawn since the first report except the cached rope charm, so there is nothing
    // more to give back.
    const ArtworkMemory::Report second = memory.reclaim();
    EXPECT_TRUE(second.isEmpty());
    // unloadDocument() reports whether it had a document to release, and it changes the picture,
    // so these checks come after both reports.
    EXPECT_FALSE(const_cast<VectorImage&>(pictureOf(browsed)).unloadDocument()) << "already released";
    EXPECT_TRUE(const_cast<VectorImage&>(pictureOf(shown)).unloadDocument()) << "kept for the rope";
}

TEST(ArtworkMemoryTests, TheStudioClearsOnlyFinishedWork) {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore settings(defaults);
    CustomCharmStore store(folder.path() / "Charms");
    CharmManager manager(settings, store);
    bool saved = false;
    // The flag is captured by reference, so changing it below changes the answer the same object
    // gets on its next reclaim().
    ArtworkMemory memory(manager, store, [&] { return saved; });
    EXPECT_FALSE(memory.reclaim().discardedWorkspace) << "an open, unsaved image stays";
    saved = true;
    EXPECT_TRUE(memory.reclaim().discardedWorkspace);
    EXPECT_FALSE(ArtworkMemory(manager, store).reclaim().discardedWorkspace) << "no studio yet";
}

} // namespace
