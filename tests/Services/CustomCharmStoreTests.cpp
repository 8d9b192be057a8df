/*
 * Exercises a store that keeps charm pictures as PNG files beside one manifest.json, working on
 * real temporary folders. Many tests put files in a folder, open a store on it, then compare its
 * entries, pruned ids, recovered count, the files on disk and the lines logged under "overlay".
 * Loading and repair happen in the constructor, so the files must be in place before the store is
 * made. A second store on the same folder shows what was really saved. The clock is fixed, which
 * makes dates and file names predictable.
 */
#include "Services/CustomCharmStore.h"
#include "Platform/FixedAppFolders.h"

#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovrel;
using namespace tovrel::test;
namespace fs = std::filesystem;

namespace {

// A whole second, so it equals fixedNow once the store floors it: 12:00:00.730 becomes 12:00:00.
// Expected dates and file names below spell out this same time.
const SystemTime kNoon = *parseISO8601("2026-03-09T12:00:00Z");

// A clock fixed at noon with a fraction of a second on top.
SystemTime fixedNow() { return kNoon + std::chrono::milliseconds(730); }

// A set, because directory_iterator promises no order. Links and folders are listed too, so
// comparing the whole set catches leftovers. The folder must exist, or the iterator throws.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// Joins each entry as "Recovered charm 1=a.png", so one comparison covers name, file and order.
std::vector<std::string> names(const CustomCharmStore& store) {
    std::vector<std::string> out;
    for (const auto& entry : store.entries())
        out.push_back(entry.name + "=" + entry.imageFileName);
    return out;
}

std::string pngBytes() { return CharmImageProcessor::encodePNG(discImage(64)); }

// Uses the real toJson, so the manifest has the store's own format. The file name goes in
// unchecked and no picture is written; a test must create the picture itself if the entry should
// survive loading.
Json entryJson(const UUID& id, const std::string& name, const std::string& file) {
    const auto analysis = CharmImageProcessor::analyze(discImage(64));
    return CustomCharmEntry{id, name, kNoon, file, analysis.metrics, analysis.palette}.toJson();
}

TEST(CustomCharmStoreTests, LivesInTheDataFolder) {
    FixedAppFolders folders("/base", "com.tovrel.Tovrel.dev");
    EXPECT_EQ(CustomCharmStore::defaultDirectory(folders), fs::path("/base/data/com.tovrel.Tovrel.dev/Charms"));
}

TEST(CustomCharmStoreTests, AddedCharmsComeBackEqualAfterARestart) {
    TemporaryFolder folder;
    const fs::path dir = folder.path() / "Charms";
    std::vector<CustomCharmEntry> added;
    {
        CustomCharmStore store(dir, fixedNow);
        EXPECT_FALSE(fs::exists(dir)) << "nothing is created before a write";
        int notes = 0;
        const auto watch = store.changed().subscribe([&] { ++notes; });
        added.push_back(store.add(processed(), "Moon"));
        added.push_back(store.add(processed(discImage(512, QColor(20, 90, 200))), "Sea"));
        EXPECT_EQ(notes, 2);
        EXPECT_EQ(added[0].createdAt, kNoon) << "floored to a whole second";
        EXPECT_EQ(added[0].imageFileName, added[0].id.string() + ".png");
        ASSERT_TRUE(store.charm(added[1].id));
        EXPECT_EQ(store.charm(added[1].id)->bitmap().size(), QSize(512, 512));
    }
    const std::string manifest = readFile(dir / "manifest.json");
    EXPECT_NE(manifest.find("\"createdAt\": \"2026-03-09T12:00:00Z\""), std::string::npos) << manifest;
    EXPECT_LT(manifest.find("\"createdAt\""), manifest.find("\"id\"")) << "keys sorted";
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"manifest.json", added[0].imageFileName, added[1].imageFileName}))
        << "no temporary file is left";

    LogCapture log;
    // The first store is gone, so equal entries must come from disk. That is why add floors the
    // date: a kept 12:00:00.730 would come back from the manifest as 12:00:00 and differ.
    CustomCharmStore reloaded(dir, fixedNow);
    EXPECT_EQ(reloaded.entries(), added);
    EXPECT_TRUE(reloaded.prunedIDs().empty());
    EXPECT_EQ(reloaded.recoveredCount(), 0);
    EXPECT_TRUE(log.messages("overlay").empty());
}

struct BadManifestCase {
    const char* what;
    std::function<std::string()> contents;
    bool unreadable;
};

// In each case the bad manifest is moved aside untouched and the list is rebuilt from the two
// pictures alone. No part of the old entry is used, even where the text is partly valid.
TEST(CustomCharmStoreTests, AManifestThatCannotBeReadIsSetAsideAndThePicturesRecovered) {
    const std::string good = Json::array({entryJson(UUID::random(), "Old", "old.png")}).dump(2);
    const BadManifestCase cases[] = {
        {"not JSON", [] { return std::string("{ this is not json"); }, false},
         {"truncated", [&] { return good.substr(0, good.size() / 2); }, false},
        {"a date with fractional seconds",
         [] {
             Json list = Json::array({entryJson(UUID::random(), "Old", "old.png")});
             list[0]["createdAt"] = "2026-03-09T12:00:00.250Z";
             return list.dump();
         },
         false},
        {"nested past the limit",
         [] {
             // Deep enough to overflow the stack of anything that copies the element.
             Json entry = entryJson(UUID::random(), "Old", "../old.png");
             // The deep value is never built as Json, which would expose the test itself to the
             // recursion. A short marker is dumped, then its three characters, quotes included,
             // are swapped for 500000 opening and 500000 closing brackets.
             entry["extra"] = "@";
             std::string text = Json::array({entry}).dump();
             text.replace(text.find("\"@\""), 3, std::string(500000, '[') + std::string(500000, ']'));
             return text;
         },
         false},
        {"unreadable (mode 000)", [&] { return good; }, true},
    };
    for (const BadManifestCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadable && ::geteuid() == 0) continue; // root reads any file
        TemporaryFolder folder;
        const fs::path dir = folder.path();
        // Called once and kept, because the cases that use UUID::random would give different text
        // on a second call.
        const std::string bytes = c.contents();
        writeFile(dir / "manifest.json", bytes);
        if (c.unreadable) ::chmod((dir / "manifest.json").c_str(), 0);
        writeFile(dir / "b.PNG", pngBytes());
        writeFile(dir / "a.png", pngBytes());

        LogCapture log;
        CustomCharmStore store(dir, fixedNow);
        // Derived from fixedNow: the .730 is dropped and the colons of the time become hyphens.
        const std::string aside = "manifest.corrupt-2026-03-09T12-00-00Z.json";
        ASSERT_TRUE(fs::exists(dir / aside));
        // Moving a file within a folder keeps its mode, so read access has to be granted before
        // the bytes can be compared.
        if (c.unreadable) ::chmod((dir / aside).c_str(), 0600);
        EXPECT_EQ(readFile(dir / aside), bytes) << "set aside byte for byte";
        // a.png comes first although b.PNG was written first: recovery goes by file name and takes
        // the extension in either case.
        EXPECT_EQ(names(store), (std::vector<std::string>{"Recovered charm 1=a.png", "Recovered charm 2=b.PNG"}));
        EXPECT_EQ(store.recoveredCount(), 2);
        EXPECT_EQ(log.messages("overlay"), std::vector<std::string>{"Unreadable charm manifest moved to " + aside + "."});
        CustomCharmStore again(dir, fixedNow);
        EXPECT_EQ(again.entries(), store.entries()) << "the recovered list was saved";
    }
}

// With the clock fixed, both moves want the same name. The second must take the suffix -2, since
// reusing the name would destroy the first copy.
TEST(CustomCharmStoreTests, TwoBadManifestsInOneSecondAreBothKept) {
    TemporaryFolder folder;
    writeFile(folder.path() / "manifest.json", "first");
    { CustomCharmStore store(folder.path(), fixedNow); }
    writeFile(folder.path() / "manifest.json", "second");
    { CustomCharmStore store(folder.path(), fixedNow); }
    EXPECT_EQ(readFile(folder.path() / "manifest.corrupt-2026-03-09T12-00-00Z.json"), "first");
    EXPECT_EQ(readFile(folder.path() / "manifest.corrupt-2026-03-09T12-00-00Z-2.json"), "second");
}

// A missing folder is an ordinary first run: no entries, no log line, no folder made. Treating an
// unreadable manifest the same way would let the next save replace it.
TEST(CustomCharmStoreTests, OnlyAMissingManifestCountsAsEmpty) {
    TemporaryFolder folder;
    LogCapture log;
    CustomCharmStore store(folder.path() / "nothing-here", fixedNow);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(log.messages("overlay").empty());
    EXPECT_FALSE(fs::exists(folder.path() / "nothing-here"));
}

TEST(CustomCharmStoreTests, AHostileManifestReachesNothingOutsideTheFolder) {
    TemporaryFolder root;
    const fs::path dir = root.path() / "data" / "Charms";
    fs::create_directories(dir);
    const fs::path outside = root.path() / "x.png";
    // From data/Charms, "../../x.png" leads to this file and "../b.png" to data/b.png. Both are
    // real pictures, so those entries are pruned for their path and not for a missing bitmap.
    writeFile(outside, pngBytes());
    writeFile(root.path() / "data" / "b.png", pngBytes());
    fs::create_symlink(outside, dir / "link.png");
    fs::create_symlink(outside, dir / "stray.png"); // a link no entry names is no orphan either
    fs::create_directory(dir / "folder.png");
    const UUID good = UUID::random();
    writeFile(dir / "good.png", pngBytes());
    Json list = Json::array({entryJson(good, "Good", "good.png")});
    std::vector<UUID> hostile;
    // Covers climbing out, a subfolder, a name with nothing before the extension, a link, a folder
    // and an absolute path. Each would reach something other than a regular file directly in the
    // store's folder.
    for (const char* name : {"../../x.png", "../b.png", "a/b.png", ".png", "link.png", "folder.png", "/etc/x.png"}) {
        hostile.push_back(UUID::random());
        list.push_back(entryJson(hostile.back(), std::string("Bad ") + name, name));
    }
    writeFile(dir / "manifest.json", list.dump());

    CustomCharmStore store(dir, fixedNow);
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].id, good);
    EXPECT_EQ(store.prunedIDs(), (std::unordered_set<UUID>(hostile.begin(), hostile.end())));
    // link.png, stray.png and folder.png end in .png and no kept entry names them, yet none may be
    // adopted, or refused files would return as recovered charms.
    EXPECT_EQ(store.recoveredCount(), 0);
    for (const UUID& id : hostile) {
        EXPECT_FALSE(store.charm(id));
        store.remove(id);
    }
    EXPECT_EQ(readFile(outside), pngBytes());
    EXPECT_EQ(readFile(root.path() / "data" / "b.png"), pngBytes());
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    CustomCharmStore again(dir, fixedNow);
    EXPECT_EQ(again.entries(), store.entries()) << "the pruned list was saved";
}

TEST(CustomCharmStoreTests, ACrashBeforeTheManifestWriteLeavesOneRecoveredEntry) {
    TemporaryFolder folder;
    const fs::path dir = folder.path();
    std::string before;
    UUID lost;
    {
        CustomCharmStore store(dir, fixedNow);
        store.add(processed(), "Dog");
        // This copy lists Dog only. Putting it back after Cat is added recreates the moment
        // between the two writes: Cat's picture is on disk without an entry.
        before = readFile(dir / "manifest.json");
        lost = store.add(processed(), "Cat").id;
    }
    writeFile(dir / "manifest.json", before); // as if the process died after the PNG was written

    CustomCharmStore store(dir, fixedNow);
    ASSERT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(store.entries()[0].name, "Dog");
    // The id survives because add names the picture after it. The name Cat stood only in the
    // manifest, so a numbered name replaces it.
    EXPECT_EQ(store.entries()[1].id, lost);
    EXPECT_EQ(store.entries()[1].name, "Recovered charm 1");
    EXPECT_EQ(store.recoveredCount(), 1);
    EXPECT_EQ(namesIn(dir).size(), 3u) << "the manifest and two pictures, nothing else";
}

TEST(CustomCharmStoreTests, LoadingDropsEntriesWithoutPicturesAndAdoptsStrayPictures) {
    TemporaryFolder folder;
    const fs::path dir = folder.path();
    const UUID kept = UUID::random();
    const UUID missing = UUID::random();
    writeFile(dir / (kept.string() + ".png"), pngBytes());
    writeFile(dir / "manifest.json", Json::array({entryJson(missing, "Gone", missing.string() + ".png"),
                                                  entryJson(kept, "Kept", kept.string() + ".png")})
                                         .dump());
    writeFile(dir / "b.PNG", pngBytes());
    writeFile(dir / "a.png", pngBytes());
    writeFile(dir / "0-broken.png", "not a picture");
    // The same UUID in lower case beside the entry's picture: the orphan gets a fresh id.
    std::string lower = kept.string();
    // Gives a second file that spells the kept id in other letters, which needs a file system that
    // tells case apart. Reusing that id would leave two entries sharing one.
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    writeFile(dir / (lower + ".png"), pngBytes());
    const UUID spelled = UUID::random();
    writeFile(dir / (spelled.string() + ".png"), pngBytes());

    LogCapture log;
    CustomCharmStore store(dir, fixedNow);
    EXPECT_EQ(store.prunedIDs(), std::unordered_set<UUID>{missing});
    std::vector<std::string> recovered;
    for (std::size_t i = 1; i < store.entries().size(); ++i)
        recovered.push_back(store.entries()[i].name + "=" + store.entries()[i].imageFileName);
    // In file-name order; the broken one keeps its number and is tried again next time.
    std::vector<std::pair<std::string, std::string>> sorted{{"0-broken.png", ""}, {spelled.string() + ".png", ""},
                                                            {"a.png", ""}, {"b.PNG", ""}, {lower + ".png", ""}};
    // The empty second halves never decide the order. 0-broken.png always comes first, since a
    // hyphen sorts before digits and letters, so number 1 is skipped and the four readable
    // pictures get 2 to 5. The other places vary with the random UUIDs.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].first != "0-broken.png")
            expected.push_back("Recovered charm " + std::to_string(i + 1) + "=" + sorted[i].first);
    EXPECT_EQ(recovered, expected);
    EXPECT_EQ(store.recoveredCount(), 4);
    EXPECT_EQ(store.entries()[0].id, kept);
    const auto byFile = [&](const std::string& file) {
        return std::find_if(store.entries().begin(), store.entries().end(),
                            [&](const auto& e) { return e.imageFileName == file; })
            ->id;
    };
    EXPECT_EQ(byFile(spelled.string() + ".png"), spelled);
    EXPECT_NE(byFile(lower + ".png"), kept);
    const std::vector<std::string> lines = log.messages("overlay");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dropping charm Gone: bitmap missing."), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could not recover 0-broken.png; skipping."), 1);
}

TEST(CustomCharmStoreTests, PicturesAreCachedUntilPurged) {
    TemporaryFolder folder;
    CustomCharmStore store(folder.path(), fixedNow);
    std::vector<UUID> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(store.add(processed(), "C" + std::to_string(i)).id);
    for (const UUID& id : ids)
        ASSERT_TRUE(store.charm(id));
    // A cached picture draws without the disk.
    fs::remove(folder.path() / store.entry(ids[0])->imageFileName);
    EXPECT_TRUE(store.charm(ids[0]));
    // The argument lists the ids to keep and the result counts the pictures dropped: three cached
    // less one kept is 2, then 1 for the last, then 0.
    EXPECT_EQ(store.purgeBitmaps({ids[1]}), 2);
    EXPECT_EQ(store.purgeBitmaps({}), 1);
    EXPECT_EQ(store.purgeBitmaps({}), 0);
    LogCapture log;
    EXPECT_FALSE(store.charm(ids[0]));
    EXPECT_FALSE(store.charm(ids[0]));
    EXPECT_EQ(log.messages("overlay").size(), 2u) << "logged each time it is asked";
    EXPECT_FALSE(store.charm(UUID::random()));
    EXPECT_EQ(log.messages("overlay").size(), 2u) << "an unknown id logs nothing";
}

TEST(CustomCharmStoreTests, RemovingDeletesThePictureAndUnknownIdsChangeNothing) {
    TemporaryFolder folder;
    CustomCharmStore store(folder.path(), fixedNow);
    const CustomCharmEntry moon = store.add(processed(), "Moon");
    const CustomCharmEntry sun = store.add(processed(), "Sun");
    store.remove(moon.id);
    EXPECT_EQ(store.entries(), std::vector<CustomCharmEntry>{sun});
    EXPECT_FALSE(fs::exists(folder.path() / moon.imageFileName));
    const auto written = fs::last_write_time(folder.path() / "manifest.json");
    // With the manifest gone, any save would show: the file would be back after removing an
    // unknown id.
    fs::remove(folder.path() / "manifest.json");
    store.remove(UUID::random());
    EXPECT_FALSE(fs::exists(folder.path() / "manifest.json")) << "nothing written";
    (void)written;
}

TEST(CustomCharmStoreTests, AFailedAddChangesNothing) {
    TemporaryFolder folder;
    // A plain file holds the folder's name, so no picture can be written. No entry may appear, or
    // the list would show a charm without a picture.
    writeFile(folder.path() / "Charms", "a file where the folder should be");
    CustomCharmStore store(folder.path() / "Charms", fixedNow);
    EXPECT_THROW(store.add(processed(), "Moon"), CustomCharmStoreError);
    EXPECT_TRUE(store.entries().empty());
}

TEST(CustomCharmStoreTests, AFailedManifestSaveKeepsTheCharmForTheRun) {
    TemporaryFolder folder;
    CustomCharmStore store(folder.path(), fixedNow);
    // Here the picture can be written and only the manifest save fails, so add throws with the
    // entry already in the list. A caller must not take the exception to mean that nothing was
    // added.
    fs::create_directory(folder.path() / "manifest.json"); // cannot be replaced by a file
    EXPECT_THROW(store.add(processed(), "Moon"), CustomCharmStoreError);
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_TRUE(store.charm(store.entries()[0].id));
}

} // namespace

// Loading moves a measure to its nearest bound instead of dropping the entry. The cases show mass
// held to 1 to 9, radiusRatio to 0.08 to 0.16, knotInset to 0.3 to 1 and alongRope to 0 to 1, with
// a missing alongRope left missing. In the last case 0.001 becomes 1, 0.5 becomes 0.16 and 0
// becomes 0.3.
TEST(CustomCharmStoreTests, StoredMeasuresAreHeldToWhatAPictureCanGive) {
    struct Case {
        const char* metrics; // as written in the manifest
        CharmMetrics held;
    };
    const Case cases[] = {
        {R"({"mass": 1e308, "radiusRatio": 0.12, "knotInset": 0.5})", {9, 0.12, 0.5, std::nullopt}},
        {R"({"mass": 1e308, "radiusRatio": 1e308, "knotInset": -1e308, "alongRope": 1e308})", {9, 0.16, 0.3, 1.0}},
        {R"({"mass": -1.7e308, "radiusRatio": -1e-300, "knotInset": 1.7e308, "alongRope": -1e308})",
         {1, 0.08, 1, 0.0}},
        {R"({"mass": 0.001, "radiusRatio": 0.5, "knotInset": 0, "alongRope": 0.5})", {1, 0.16, 0.3, 0.5}},
    };
    TemporaryFolder folder;
    const fs::path dir = folder.path();
    std::string list = "[";
    std::vector<UUID> ids;
    for (const Case& c : cases) {
        ids.push_back(UUID::random());
        Json entry = entryJson(ids.back(), "Odd " + std::to_string(ids.size()), ids.back().string() + ".png");
        entry["metrics"] = "@";
        std::string text = entry.dump();
        text.replace(text.find("\"@\""), 3, c.metrics);
        list += (ids.size() > 1 ? "," : "") + text;
        writeFile(dir / (ids.back().string() + ".png"), pngBytes());
    }
    // An entry already in range is left as it is, and says nothing.
    const UUID plain = UUID::random();
    list += "," + entryJson(plain, "Plain", "plain.png").dump() + "]";
    writeFile(dir / "plain.png", pngBytes());
    writeFile(dir / "manifest.json", list);

    LogCapture log;
    CustomCharmStore store(dir, fixedNow);
    ASSERT_EQ(store.entries().size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].metrics);
        EXPECT_EQ(store.entry(ids[i])->metrics, cases[i].held);
        ASSERT_TRUE(store.charm(ids[i]));
        EXPECT_EQ(store.charm(ids[i])->metrics(), cases[i].held);
    }
    EXPECT_EQ(store.entry(plain)->metrics, CharmImageProcessor::analyze(discImage(64)).metrics);
    const auto lines = log.messages("overlay");
    // One line for each case, however many of its measures were changed, and none for Plain.
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[0], "Charm Odd 1 had measures out of range; using ones within range.");
}
