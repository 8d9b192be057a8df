/*
 * Checks how SettingsStore loads, sets aside, changes and writes the settings document, mostly
 * over in-memory defaults that count writes and can be made to fail. A store reads its key when
 * constructed and moves bytes it cannot read to the backup key. Later changes go through update(),
 * which writes the whole document and notifies observers if the value differs, while save() writes
 * regardless. Many tests decode the stored bytes again, so they check what reached storage and not
 * just what the store holds in memory.
 */
#include "Platform/FileUserDefaults.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"
#include "SettingsTestLog.h"
#include "support/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

constexpr const char* kKey = "com.tovrel.settings.v1";
constexpr const char* kBackup = "com.tovrel.settings.v1.corrupt";

UserDefaults::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The document as stored, read back through the decoder.
AppSettings stored(const UserDefaults& defaults) {
    // A missing document throws, which fails the calling test with a message instead of
    // dereferencing an empty optional.
    const auto data = defaults.data(kKey);
    if (!data) throw std::runtime_error("no stored document");
    return AppSettings::decode(Json::parse(data->begin(), data->end()));
}

// GoogleTest builds a new fixture for each test, so no stored key or log line carries over. The
// log is capturing before the test body runs and so also gets what a store reports while it is
// constructed.
class SettingsStoreTests : public ::testing::Test {
protected:
    MemoryUserDefaults defaults;
    test::CapturedLog log;
};

} // namespace

TEST_F(SettingsStoreTests, FirstLaunchStartsFromTheDefaultsAndWritesNothing) {
    ASSERT_TRUE(defaults.setString("com.tovrel.weather.v1", "sunny"));
    // Taken after the setup's own write, so the difference below is the store's doing alone.
    const int writes = defaults.writeCount();
    SettingsStore store(defaults);
    EXPECT_EQ(store.storageKey(), kKey);
    EXPECT_EQ(store.backupKey(), kBackup);
    EXPECT_TRUE(store.isFirstRun());
    EXPECT_EQ(store.settings(), AppSettings());
    EXPECT_FALSE(defaults.object(kKey));
    EXPECT_FALSE(defaults.object("com.tovrel.weather.v1"));
    EXPECT_EQ(defaults.writeCount(), writes + 1); // only the legacy key's removal
    EXPECT_TRUE(log.lines().empty());

    // Without the legacy key nothing at all is written.
    MemoryUserDefaults empty;
    SettingsStore fresh(empty);
    EXPECT_EQ(empty.writeCount(), 0);
}

TEST_F(SettingsStoreTests, AStoredDocumentIsLoaded) {
    // A number in place of the name falls back to the empty name and the volume is still read. A
    // volume of the wrong type is treated more strictly: the next test has it make the whole
    // document unreadable.
    ASSERT_TRUE(defaults.setData(kKey, bytes(R"({"soundVolume": 0.25, "displayName": 12})")));
    SettingsStore store(defaults);
    EXPECT_FALSE(store.isFirstRun());
    EXPECT_EQ(store.settings().soundVolume, 0.25);
    EXPECT_EQ(store.settings().displayName, "");
    EXPECT_FALSE(defaults.object(kBackup)); // a tolerated key is no reason to set the document aside
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsStoreTests, UnreadableDocumentsAreKeptAsideWithOneLogLine) {
    // The explicit length keeps the leading NUL, where a plain C string would end. 1e999 and
    // -1e400 are well-formed JSON numbers but exceed a double's range of about 1.8e308, the array
    // is valid JSON but no object, and \xC3 needs a continuation byte that \x28 is not.
    const std::string garbage[] = {
        std::string("\x00\xff\xfe garbage \x80\x81", 15),
        "{\"soundVolume\": 1e999}",
        "{\"overlay\": {\"charmSize\": -1e400}}",
        "{\"soundVolume\": \"0.5\"}",
        "{\"overlay\": {\"isEnabled\": \"yes\"}}",
        "[1, 2, 3]",
        "{\"displayName\": \"\xC3\x28\"}",
        "{\"launchAtLogin\": true",
        "",
    };
    for (const std::string& text : garbage) {
        // These two hide the fixture's members, so every text starts without a backup and the
        // count of one log line applies to that text alone.
        MemoryUserDefaults defaults;
        test::CapturedLog log;
        ASSERT_TRUE(defaults.setData(kKey, bytes(text)));
        SettingsStore store(defaults);
        EXPECT_TRUE(store.isFirstRun()) << text;
        EXPECT_EQ(store.settings(), AppSettings()) << text;
        EXPECT_EQ(defaults.data(kBackup), bytes(text)) << text;
        EXPECT_FALSE(defaults.object(kKey)) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        EXPECT_EQ(log.lines()[0].category, "settings");
        EXPECT_EQ(log.lines()[0].message, "Unreadable settings kept at com.tovrel.settings.v1.corrupt; using defaults.");
    }
}

TEST_F(SettingsStoreTests, TheFileBackedBackupKeepsArbitraryBytes) {
    test::TemporaryFolder folder;
    const auto file = folder.path() / "defaults.json";
    // JSON text cannot hold bytes such as 0xff as they are, so they survive only if the file
    // stores them encoded.
    const UserDefaults::Data garbage = {0x00, 0xff, 0xc3, 0x28, '{', 0x80, '\n', 0xfe};
    {
        FileUserDefaults writer(file);
        ASSERT_TRUE(writer.setData(kKey, garbage));
        SettingsStore store(writer);
        EXPECT_TRUE(store.isFirstRun());
        // Flushed before the writer goes out of scope, so the second FileUserDefaults has to find
        // everything on disk.
        writer.synchronize();
    }
    FileUserDefaults reread(file);
    EXPECT_EQ(reread.data(kBackup), garbage);
    EXPECT_FALSE(reread.object(kKey));
    EXPECT_EQ(log.settingsErrors().size(), 1u);
}

TEST_F(SettingsStoreTests, ALaterFailureReplacesTheBackup) {
    // Neither word is JSON, so both stores fail to read their document. The backup key has room
    // for one value, and the later failure wins.
    ASSERT_TRUE(defaults.setData(kKey, bytes("first")));
    { SettingsStore store(defaults); }
    ASSERT_TRUE(defaults.setData(kKey, bytes("second")));
    SettingsStore store(defaults);
    EXPECT_EQ(defaults.data(kBackup), bytes("second"));
    // Nothing reaches the main key until a change or save().
    EXPECT_FALSE(defaults.object(kKey));
    store.save();
    EXPECT_EQ(stored(defaults), AppSettings());
    EXPECT_FALSE(store.isFirstRun());
}

TEST_F(SettingsStoreTests, AnUnchangedValueNeitherWritesNorNotifies) {
    SettingsStore store(defaults);
    int notified = 0;
    const auto subscription1 = store.changed().subscribe([&] { ++notified; });
    const int writes = defaults.writeCount();
    store.update([](AppSettings& s) { s.overlay.charmSize = s.overlay.charmSize; });
    store.update([](AppSettings&) {});
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(notified, 0);

    // A clamped value that lands where it was changes nothing either.
    store.update([](AppSettings& s) { s.overlay.opacity = OverlaySettings::clampedOpacity(0.05); });
    // The lower bound is 0.2: 0.05 is raised to it, which differs from the default and counts as
    // one change. The 0.1 below is raised to 0.2 as well, equals the value already held, and so
    // neither writes nor notifies.
    EXPECT_EQ(store.settings().overlay.opacity, 0.2);
    EXPECT_EQ(defaults.writeCount(), writes + 1);
    EXPECT_EQ(notified, 1);
    store.update([](AppSettings& s) { s.overlay.opacity = OverlaySettings::clampedOpacity(0.1); });
    EXPECT_EQ(defaults.writeCount(), writes + 1);
    EXPECT_EQ(notified, 1);
}

TEST_F(SettingsStoreTests, EveryChangeWritesTheWholeDocument) {
    SettingsStore store(defaults);
    store.update([](AppSettings& s) { s.soundVolume = 0.8; });
    // This update does not mention the volume, yet the stored document must still have 0.8 from
    // the one before.
    store.update([](AppSettings& s) { s.milestones.launchCount += 1; });
    AppSettings expected;
    expected.soundVolume = 0.8;
    expected.milestones.launchCount = 1;
    EXPECT_EQ(stored(defaults), expected);
    EXPECT_EQ(store.settings(), expected);
    // A new store on the same defaults reads it back.
    SettingsStore again(defaults);
    EXPECT_FALSE(again.isFirstRun());
    EXPECT_EQ(again.settings(), expected);
}

TEST_F(SettingsStoreTests, SaveWritesEvenWithoutAChange) {
    SettingsStore store(defaults);
    ASSERT_TRUE(store.isFirstRun());
    const int writes = defaults.writeCount();
    store.save();
    store.save();
    // Two saves of identical content make two writes; the comparison that lets update() skip a
    // write does not apply here.
    EXPECT_EQ(defaults.writeCount(), writes + 2);
    EXPECT_FALSE(store.isFirstRun());
    EXPECT_EQ(stored(defaults), AppSettings());
}

TEST_F(SettingsStoreTests, AnObserverThatUpdatesInTurnIsNotOverwritten) {
    SettingsStore store(defaults);
    std::vector<std::int64_t> seenByLast;
    const auto subscription2 = store.changed().subscribe([&] {
        // Reacts to the first change with a change of its own, from inside the notification.
        if (store.settings().milestones.secretsFound == 0)
            store.update([](AppSettings& s) { s.milestones.secretsFound += 1; });
    });
    // Subscribed after the reacting observer and expected to run after it; run first, it would
    // record a 0 from the outer notification.
    const auto subscription3 = store.changed().subscribe([&] { seenByLast.push_back(store.settings().milestones.secretsFound); });

    // The outer change notifies the first observer, which sees 0 secrets and updates to 1. That
    // nested update notifies both: the first now sees 1 and stops, the second records 1. The outer
    // notification then reaches the second observer, which records 1 again, giving {1, 1}.
    store.update([](AppSettings& s) { s.milestones.launchCount = 1; });

    EXPECT_EQ(store.settings().milestones.launchCount, 1);
    EXPECT_EQ(store.settings().milestones.secretsFound, 1);
    // What is stored is what is in memory: the nested change survived the outer one.
    EXPECT_EQ(stored(defaults), store.settings());
    // Observers read the current document, never a stale copy.
    EXPECT_EQ(seenByLast, (std::vector<std::int64_t>{1, 1}));
}

TEST_F(SettingsStoreTests, AFailedWriteIsLoggedAndCarriedByTheNextOne) {
    SettingsStore store(defaults);
    int notified = 0;
    const auto subscription4 = store.changed().subscribe([&] { ++notified; });
    defaults.failWrites("No space left on device");
    store.update([](AppSettings& s) { s.soundVolume = 0.1; });
    EXPECT_EQ(store.settings().soundVolume, 0.1); // kept in memory
    // Observers hear of the change although it was not stored, since the value in memory did
    // change.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(log.settingsErrors(), (std::vector<std::string>{"Failed to persist settings: No space left on device"}));

    defaults.failWrites("");
    // Writes work again, and as the whole document is written, the volume that failed to reach
    // storage goes along with this unrelated change.
    store.update([](AppSettings& s) { s.soundEffectsEnabled = false; });
    AppSettings expected;
    expected.soundVolume = 0.1;
    expected.soundEffectsEnabled = false;
    EXPECT_EQ(stored(defaults), expected);
    EXPECT_EQ(log.settingsErrors().size(), 1u);
}

TEST_F(SettingsStoreTests, ADocumentThatCannotBeEncodedIsNotWritten) {
    SettingsStore store(defaults);
    store.update([](AppSettings& s) { s.soundVolume = 0.3; });
    const auto before = defaults.data(kKey);
    const int writes = defaults.writeCount();
    // JSON has no infinity, so encoding fails before the defaults are touched: the write count
    // stays put and the last good document, with volume 0.3, remains stored.
    store.update([](AppSettings& s) { s.overlay.verticalOffset = std::numeric_limits<double>::infinity(); });
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(defaults.data(kKey), before);
    ASSERT_EQ(log.settingsErrors().size(), 1u);
    EXPECT_EQ(log.settingsErrors()[0],
              "Failed to persist settings: The value of verticalOffset is not a finite number.");
}

TEST_F(SettingsStoreTests, TextThatIsNotUtf8IsStillWritten) {
    SettingsStore store(defaults);
    store.update([](AppSettings& s) {
        s.overlay.displayID = "EDID-\xff\xfe";
        s.overlay.displayName = "Monitor \xC3";
    });
    EXPECT_TRUE(log.settingsErrors().empty());
    const AppSettings read = stored(defaults);
    // EF BF BD is U+FFFD, the replacement character. 0xff and 0xfe can never occur in UTF-8 and
    // get one each; the lone lead byte \xC3 below gets one too.
    EXPECT_EQ(read.overlay.displayID, "EDID-\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(read.overlay.displayName, "Monitor \xEF\xBF\xBD");
}

TEST_F(SettingsStoreTests, EveryUpdatePassesTheEntranceHook) {
    AppSettings lent;
    lent.milestones.launchCount = 3;
    ASSERT_TRUE(EntranceIntroduction::apply(lent));
    // Stored directly, so the store loads a document that already has an entrance showcase.
    ASSERT_TRUE(defaults.setData(kKey, bytes(lent.encode().dump())));
    SettingsStore store(defaults);
    store.update([](AppSettings& s) { s.overlay.ropeStyle = RopeStyle::neon; });
    // The update set just the rope style, so charmChosen comes from the hook. Finding it in
    // storage as well shows that the hook ran before the write.
    EXPECT_TRUE(store.settings().milestones.entranceShowcase->charmChosen);
    EXPECT_TRUE(stored(defaults).milestones.entranceShowcase->charmChosen);

    // Without a showcase in the document, the same update must not create one.
    MemoryUserDefaults plain;
    SettingsStore other(plain);
    other.update([](AppSettings& s) { s.overlay.ropeStyle = RopeStyle::neon; });
    EXPECT_FALSE(other.settings().milestones.entranceShowcase);
}
