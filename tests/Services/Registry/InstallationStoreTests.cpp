/*
 * Exercises the store that keeps the installation record in a JSON file and its write key in the
 * keychain. Tests prepare the file with writeRecord() and the keychain through its shared state,
 * call load(), then let the keychain's answers through with answer(). Until that call the store is
 * in the state it has while the keychain is still busy, which several tests inspect. Time is fixed
 * at kNow, so dates and file names can be compared exactly.
 */
#include "Services/Registry/InstallationStore.h"

#include "FakeKeychain.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace tovrel;
using namespace std::chrono;

namespace {

const SystemTime kNow = sys_days{2026y / 3 / 9} + 12h;
const PlatformFacts::Facts kFacts{"linux", "12.0.0", "1.0.0", "x64"};

// A file that cannot be opened reads as an empty string, so a check that some text is absent would
// also pass for a missing file.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The data folder may not exist yet, as a test can write the file before the store has written
    // anything.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Member order matters: makeStore() runs as the initializer of `store` and uses `folder` and
// `keychain`, which must be declared before it.
struct StoreFixture : ::testing::Test {
    test::TemporaryFolder folder;
    test::LogCapture log;
    // Shared with the fake that the store owns, so the test can still set failures and look at the
    // kept key.
    std::shared_ptr<test::KeychainState> keychain = std::make_shared<test::KeychainState>();
    std::unique_ptr<InstallationStore> store = makeStore();

    // Binds the store to the state `keychain` points to now. A test that replaces `keychain` has
    // to call this again.
    std::unique_ptr<InstallationStore> makeStore() {
        return std::make_unique<InstallationStore>(folder.path() / "data", std::make_unique<test::FakeKeychain>(keychain));
    }
    std::filesystem::path file() const { return folder.path() / "data" / "installation.json"; }
    const InstallationRecord& load(std::optional<UUID> legacy = std::nullopt,
                                   std::optional<SystemTime> installedAt = std::nullopt) {
        return store->loadOrCreate(legacy, kFacts, "Mira", installedAt, kNow);
    }
    // An accepted record on disk, carrying the key `key` when given.
    void writeRecord(std::optional<std::string> key, bool withInstalledAt = false) {
        InstallationRecord record;
        record.installationId = *UUID::parse("12345678-9ABC-DEF0-1234-56789ABCDEF0");
        record.createdAt = kNow - days(40);
        if (withInstalledAt) record.installedAt = kNow - days(50);
        record.nickname = "Mira";
        record.platform = "linux";
        record.osVersion = "12.0.0";
        record.appVersion = "1.0.0";
        record.architecture = "x64";
        // Recording the current facts as uploaded is what makes this an accepted record that is
        // not started over.
        record.uploaded = record.current();
        record.lastSeen = kNow - days(2);
        Json object = record.encode();
        // The key goes straight into the JSON, since record.writeKey is left empty here.
        if (key) object["writeKey"] = *key;
        writeFile(file(), object.dump(2));
    }
};

} // namespace

TEST_F(StoreFixture, CreatesARecordWithoutItsKeyInTheFile) {
    const UUID legacy = UUID::random();
    // The install date passed in lies a day after kNow, to show that it is cut back to kNow.
    const InstallationRecord& record = load(legacy, kNow + days(1));
    EXPECT_EQ(record.installationId, legacy);
    EXPECT_EQ(record.installedAt, kNow); // evidence later than now is clamped
    EXPECT_EQ(record.nickname, "Mira");
    EXPECT_EQ(store->keyState(), InstallationStore::KeyState::ready);
    keychain->answer();
    // The key is looked for in the file after the keychain has answered, so the file is judged in
    // its settled state.
    EXPECT_EQ(keychain->kept, record.writeKey);
    const std::string text = fileText(file());
    EXPECT_EQ(text.find("writeKey"), std::string::npos);
    EXPECT_EQ(text.find(record.writeKey), std::string::npos);
    EXPECT_NE(text.find("\"installationId\": \"" + legacy.string() + "\""), std::string::npos);
    EXPECT_EQ(log.messages("app"), std::vector<std::string>{"Installation created: " + legacy.string()});
}

TEST_F(StoreFixture, ReadsTheKeyFromTheKeychain) {
    writeRecord(std::nullopt);
    keychain->kept = "kept-key";
    const InstallationRecord& record = load(UUID::random());
    EXPECT_EQ(record.installationId.string(), "12345678-9ABC-DEF0-1234-56789ABCDEF0"); // legacy id ignored
    EXPECT_EQ(store->keyState(), InstallationStore::KeyState::pending);
    int told = 0;
    // The callback is set after loading and still hears of the change, because the keychain's
    // answer waits for answer().
    store->setKeyStateChanged([&] { ++told; });
    keychain->answer();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->keyState(), InstallationStore::KeyState::ready);
    EXPECT_EQ(store->record()->writeKey, "kept-key");
}

TEST_F(StoreFixture, MakesAKeyWhenTheKeychainHasNone) {
    writeRecord(std::nullopt);
    load();
    keychain->answer();
    EXPECT_EQ(store->keyState(), InstallationStore::KeyState::ready);
    // 43 characters is what 32 bytes take in unpadded base64: 256 bits at 6 bits each, rounded up.
    EXPECT_EQ(store->record()->writeKey.size(), 43u);
    EXPECT_EQ(keychain->kept, store->record()->writeKey);
}

TEST_F(StoreFixture, AnUnreadableKeychainIsNotAMissingKey) {
    writeRecord(std::nullopt);
    keychain->readFails = true;
    load();
    keychain->answer();
    EXPECT_EQ(store->keyState(), InstallationStore::KeyState::unavailable);
    EXPECT_TRUE(store->record()->writeKey.empty());
    // A failed read says nothing about whether a key exists. Storing a new one could overwrite a
    // key that is still there, so nothing may be stored.
    EXPECT_EQ(keychain->stores, 0);
}

TEST_F(StoreFixture, AKeyInTheFileLeavesItOnlyOnceTheKeychainGivesItBack) {
    struct Case {
        const char* name;
        bool storeFails;
        bool loses;
        bool fileKeepsKey;
    };
    // The key may leave the file only after it was stored and then read back. In the third case
    // the store call reports success but the read finds nothing, so the file must keep the key.
    const Case cases[] = {
        {"kept", false, false, false},
        {"store fails", true, false, true},
        {"stored but not given back", false, true, true},
    };
    for (const Case& c : cases) {
        // Each pass gets its own keychain state and a store bound to it. The folder is shared, so
        // writeRecord() overwrites the file of the pass before.
        keychain = std::make_shared<test::KeychainState>();
        keychain->storeFails = c.storeFails;
        keychain->losesStoredKeys = c.loses;
        store = makeStore();
        writeRecord(std::string("file-key"));
        const std::string before = fileText(file());
        load();
        EXPECT_EQ(store->record()->writeKey, "file-key") << c.name;
        // The key from the file is usable at once, before the keychain has answered anything.
        EXPECT_EQ(store->keyState(), InstallationStore::KeyState::ready) << c.name;
        keychain->answer();
        // A change saved meanwhile keeps the key in the file as well.
        store->update([](InstallationRecord& r) { r.city = "Pune"; });
        const std::string after = fileText(file());
        EXPECT_EQ(after.find("file-key") != std::string::npos, c.fileKeepsKey) << c.name;
        EXPECT_NE(after.find("Pune"), std::string::npos) << c.name;
        if (c.fileKeepsKey) {
            // When the key stays, the file may differ from its earlier content in the city alone.
            InstallationRecord expected = InstallationRecord::decode(Json::parse(before));
            expected.city = "Pune";
            EXPECT_EQ(InstallationRecord::decode(Json::parse(after)), expected) << c.name;
        } else {
            EXPECT_EQ(keychain->kept, "file-key") << c.name;
        }
    }
}

TEST_F(StoreFixture, AnUnreadableFileIsSetAside) {
    // The closing brace is missing, so this does not parse as JSON.
    writeFile(file(), "{\"installationId\": 7");
    const InstallationRecord& record = load();
    // The name carries kNow in whole seconds since the epoch, here
    // installation.corrupt-1773057600.json.
    const std::string aside = "installation.corrupt-" +
                              std::to_string(duration_cast<seconds>(kNow.time_since_epoch()).count()) + ".json";
    EXPECT_TRUE(std::filesystem::exists(file().parent_path() / aside));
    EXPECT_EQ(fileText(file().parent_path() / aside), "{\"installationId\": 7");
    EXPECT_EQ(InstallationRecord::decode(Json::parse(fileText(file()))).installationId, record.installationId);
    const auto messages = log.messages("app");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "installation.json could not be read; kept as " + aside);
}

TEST_F(StoreFixture, EvidenceFillsAMissingInstallDateOnce) {
    writeRecord(std::nullopt);
    load(std::nullopt, kNow - days(400));
    EXPECT_EQ(store->record()->installedAt, kNow - days(400));
    EXPECT_NE(fileText(file()).find("installedAt"), std::string::npos);

    // Now the file already has an install date 50 days back. The evidence of 400 days is older but
    // must not replace it.
    writeRecord(std::nullopt, true);
    store = makeStore();
    load(std::nullopt, kNow - days(400));
    EXPECT_EQ(store->record()->installedAt, kNow - days(50));
}

TEST_F(StoreFixture, UpdateWritesOnlyChanges) {
    load();
    // With the file gone, its return shows that a write took place. An update that changes nothing
    // must not bring it back.
    std::filesystem::remove(file());
    store->update([](InstallationRecord&) {});
    EXPECT_FALSE(std::filesystem::exists(file()));
    store->update([](InstallationRecord& r) { r.pendingCrashes = 1; });
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(StoreFixture, StartsOverOnlyWhenNeverAccepted) {
    load(std::nullopt, kNow - days(3));
    keychain->answer();
    store->update([](InstallationRecord& r) { r.pendingCrashes = 2; });
    // A copy, because starting over changes the record in the store.
    const InstallationRecord old = *store->record();
    ASSERT_TRUE(store->startOverIfNeverAccepted(kNow + 1h));
    keychain->answer();
    const InstallationRecord& fresh = *store->record();
    // Identity, key and creation time are new, while install date, nickname and uncounted crashes
    // carry over.
    EXPECT_NE(fresh.installationId, old.installationId);
    EXPECT_NE(fresh.writeKey, old.writeKey);
    EXPECT_EQ(keychain->kept, fresh.writeKey);
    EXPECT_EQ(fresh.createdAt, kNow + 1h);
    EXPECT_EQ(fresh.installedAt, old.installedAt);
    EXPECT_EQ(fresh.nickname, old.nickname);
    EXPECT_EQ(fresh.pendingCrashes, 2);

    store->update([](InstallationRecord& r) { r.uploaded = r.current(); });
    EXPECT_FALSE(store->startOverIfNeverAccepted(kNow));
    // Either sign of acceptance is enough to prevent starting over: first `uploaded` alone, now
    // `lastSeen` alone.
    store->update([](InstallationRecord& r) { r.uploaded.reset(); r.lastSeen = kNow; });
    EXPECT_FALSE(store->startOverIfNeverAccepted(kNow));
}

TEST(WriteKeyTests, KeysAreUnpaddedBase64urlAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string key = InstallationStore::makeWriteKey();
        ASSERT_EQ(key.size(), 43u);
        // The cast is needed because isalnum is undefined for negative char values.
        for (char c : key)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << key;
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50u);
}
