/*
 * Runs the login item service and its reconciliation with the settings against a real autostart
 * file in a temporary folder and settings held in memory. While the first-run default is pending,
 * reconciliation adopts an entry that is already there or tries to register one; after that the
 * setting follows what the system reports. The tests therefore prepare the stored document and the
 * entry first, then build the store and the service, and reconcile last. The captured log shows
 * which failures were reported.
 */
#include "Models/LaunchAtLoginPolicy.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/LaunchAtLoginReconciliation.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/SettingsStore.h"
#include "SettingsTestLog.h"
#include "support/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

// The identifier is matched exactly, including case: the tests below expect the same letters in
// all lower or all upper case to be refused like the development one.
constexpr const char* kShipping = "com.tovrel.Tovrel";
constexpr const char* kDevelopment = "com.tovrel.Tovrel.dev";

class LaunchAtLoginTests : public ::testing::Test {
public:
    // Declared first because the two paths below are built from it while the fixture is being
    // initialised.
    test::TemporaryFolder folder;
    const fs::path entryFile = folder.path() / "config" / "autostart" / "com.tovrel.Tovrel.desktop";
    const fs::path executable = folder.path() / "opt" / "Tovrel" / "bin" / "tovrel";
    MemoryUserDefaults defaults;
    test::CapturedLog log;

    // Each call makes a fresh service on the same file, so what one service did reaches the next
    // through the file alone.
    LaunchAtLoginService service(const char* bundleID) {
        return LaunchAtLoginService(std::string(bundleID), AutostartEntry(entryFile), executable);
    }

    // What the system settings would do to the entry.
    void writeEntry(const std::string& text) {
        fs::create_directories(entryFile.parent_path());
        std::ofstream(entryFile) << text;
    }
    // Writes through the entry itself and not the service, so an entry can exist even where the
    // service under test may not manage it.
    void registerByHand() { AutostartEntry(entryFile).write(executable); }

    // Has to run before the store is built, so that the store starts from this text. The assertion
    // ends just this helper; the calling test carries on.
    void storeText(const std::string& text) {
        ASSERT_TRUE(defaults.setData(SettingsStore::kStorageKey, UserDefaults::Data(text.begin(), text.end())));
    }
    // A later run: a stored document with the first-run default done.
    void storeDocument(bool launchAtLogin) {
        AppSettings settings;
        settings.launchAtLogin = launchAtLogin;
        // With this milestone set, reconciliation takes the path of a later run and does not
        // register by default.
        settings.milestones.launchAtLoginDefaulted = true;
        storeText(settings.encode().dump());
    }
};

} // namespace

TEST_F(LaunchAtLoginTests, TheServiceWritesAndRemovesTheEntry) {
    LaunchAtLoginService shipping = service(kShipping);
    EXPECT_TRUE(shipping.mayManage());
    EXPECT_FALSE(shipping.isEnabled());
    shipping.setEnabled(true);
    EXPECT_TRUE(shipping.isEnabled());
    EXPECT_TRUE(fs::exists(entryFile));
    // Switched off in the system settings.
    writeEntry(AutostartEntry::contents(executable) + "Hidden=true\n");
    // The file is still there, so being enabled depends on its contents and not on its existence.
    EXPECT_FALSE(shipping.isEnabled());
    // Enabling again has to replace the hidden entry, or the service would go on reporting it as
    // off.
    shipping.setEnabled(true);
    EXPECT_TRUE(shipping.isEnabled());
    shipping.setEnabled(false);
    EXPECT_FALSE(fs::exists(entryFile));
    EXPECT_FALSE(shipping.isEnabled());
}

TEST_F(LaunchAtLoginTests, OtherBuildsNeverTouchTheEntry) {
    for (const char* id : {kDevelopment, "com.tovrel.tovrel", "COM.TOVREL.TOVREL"}) {
        // Every round starts with an entry in place, so that a removal by the wrong build would
        // show in the check at the end of the round.
        registerByHand();
        LaunchAtLoginService other = service(id);
        EXPECT_FALSE(other.mayManage()) << id;
        EXPECT_FALSE(other.isEnabled()) << id; // without looking at the entry that is there
        try {
            // Switching off is the request that would delete the file. It must throw before
            // touching it, and the line after it is reached only if it did not.
            other.setEnabled(false);
            ADD_FAILURE() << id << " changed the login item";
        } catch (const LoginItemPolicy::NotTheDistributedApp& error) {
            EXPECT_STREQ(error.what(), "Only the installed Tovrel can open at login. This is a development build.");
        }
        EXPECT_TRUE(fs::exists(entryFile)) << id;
    }
    // A program with no bundle identifier at all may not manage the entry either.
    EXPECT_FALSE(LaunchAtLoginService(std::nullopt, AutostartEntry(entryFile), executable).mayManage());
}

TEST_F(LaunchAtLoginTests, FirstRunRegistersByDefault) {
    SettingsStore store(defaults);
    LaunchAtLoginService shipping = service(kShipping);
    // Nothing is stored and no entry exists, so this is the path that applies the default: it
    // creates the entry, turns the setting on and saves the milestone that keeps the default from
    // being applied again.
    LaunchAtLoginReconciliation::reconcile(store, shipping);
    EXPECT_TRUE(shipping.isEnabled());
    EXPECT_TRUE(store.settings().launchAtLogin);
    EXPECT_TRUE(store.settings().milestones.launchAtLoginDefaulted);
    EXPECT_FALSE(store.isFirstRun());
    EXPECT_TRUE(defaults.data(SettingsStore::kStorageKey));
    EXPECT_TRUE(log.settingsErrors().empty());
}

TEST_F(LaunchAtLoginTests, AnExistingRegistrationIsAdoptedWhileTheDefaultIsPending) {
    for (const bool withDocument : {false, true}) {
        defaults = MemoryUserDefaults();
        registerByHand();
        // The document says off and lacks the milestone, so the default still counts as pending.
        // The existing entry then outweighs the stored value and the setting ends up on.
        if (withDocument) storeText(R"({"launchAtLogin": false})"); // from before the default existed
        SettingsStore store(defaults);
        LaunchAtLoginService shipping = service(kShipping);
        LaunchAtLoginReconciliation::reconcile(store, shipping);
        EXPECT_TRUE(store.settings().launchAtLogin) << withDocument;
        EXPECT_TRUE(store.settings().milestones.launchAtLoginDefaulted) << withDocument;
        EXPECT_TRUE(defaults.data(SettingsStore::kStorageKey)) << withDocument;
        EXPECT_TRUE(shipping.isEnabled()) << withDocument;
    }
}

TEST_F(LaunchAtLoginTests, ADevelopmentBuildFailsOnceAndIsDefaulted) {
    SettingsStore store(defaults);
    LaunchAtLoginService development = service(kDevelopment);
    // The default tries to register, the service refuses by throwing, and reconciliation turns
    // that into a setting that is off plus one log line. The milestone is set in spite of the
    // failure.
    LaunchAtLoginReconciliation::reconcile(store, development);
    EXPECT_FALSE(store.settings().launchAtLogin);
    EXPECT_TRUE(store.settings().milestones.launchAtLoginDefaulted);
    EXPECT_FALSE(fs::exists(entryFile));
    EXPECT_EQ(log.settingsErrors(),
              (std::vector<std::string>{"Could not register the login item: Only the installed Tovrel can open at "
                                        "login. This is a development build."}));
    // A later run never registers on its own again.
    LaunchAtLoginService shipping = service(kShipping);
    // This service could register, yet it must not: the milestone from the failed attempt is
    // stored, and the missing entry already agrees with the setting.
    LaunchAtLoginReconciliation::reconcile(store, shipping);
    EXPECT_FALSE(fs::exists(entryFile));
    EXPECT_FALSE(store.settings().launchAtLogin);
}

TEST_F(LaunchAtLoginTests, AFailedRegistrationSwitchesTheSettingOff) {
    fs::create_directories(folder.path() / "config");
    // An ordinary file takes the name of the autostart folder, so the folder cannot be created and
    // writing the entry fails on any system.
    std::ofstream(folder.path() / "config" / "autostart") << "a file where the folder should be";
    SettingsStore store(defaults);
    LaunchAtLoginService shipping = service(kShipping);
    LaunchAtLoginReconciliation::reconcile(store, shipping);
    EXPECT_FALSE(store.settings().launchAtLogin);
    EXPECT_TRUE(store.settings().milestones.launchAtLoginDefaulted);
    ASSERT_EQ(log.settingsErrors().size(), 1u);
    // Tests for a prefix: the search may match at position 0 only. The rest of the message comes
    // from the failed write and is left open.
    EXPECT_EQ(log.settingsErrors()[0].rfind("Could not register the login item: ", 0), 0u);
}

TEST_F(LaunchAtLoginTests, LaterRunsFollowTheSystem) {
    struct Case {
        const char* what;
        bool stored;
        const char* bundleID;
        std::function<void(LaunchAtLoginTests&)> system;
        bool expected;
    };
    // The expected setting is what the service reports as enabled, whatever was stored. In the
    // last case an entry exists, but a development build reports it as off, so the copied setting
    // goes from on to off while the entry stays.
    const Case cases[] = {
        {"switched off in the system", true, kShipping,
         [](LaunchAtLoginTests& t) { t.writeEntry(AutostartEntry::contents(t.executable) + "Hidden=true\n"); }, false},
        {"disabled for GNOME", true, kShipping,
         [](LaunchAtLoginTests& t) {
             t.writeEntry("[Desktop Entry]\nExec=" + AutostartEntry::quoteExecArgument(t.executable.string()) +
                          "\nX-GNOME-Autostart-enabled=false\n");
         },
         false},
        {"entry names another program", true, kShipping,
         [](LaunchAtLoginTests& t) { t.writeEntry("[Desktop Entry]\nExec=/usr/bin/other --login-item\n"); }, false},
        {"entry removed", true, kShipping, [](LaunchAtLoginTests&) {}, false},
        {"switched on in the system", false, kShipping, [](LaunchAtLoginTests& t) { t.registerByHand(); }, true},
        {"agreeing, on", true, kShipping, [](LaunchAtLoginTests& t) { t.registerByHand(); }, true},
        {"agreeing, off", false, kShipping, [](LaunchAtLoginTests&) {}, false},
        {"copied document in a development build", true, kDevelopment,
         [](LaunchAtLoginTests& t) { t.registerByHand(); }, false},
    };
    for (const Case& c : cases) {
        std::error_code error;
        // The overload with an error code keeps the first round, where there is no entry to
        // remove, from throwing.
        fs::remove(entryFile, error);
        defaults = MemoryUserDefaults();
        storeDocument(c.stored);
        c.system(*this);
        SettingsStore store(defaults);
        // Counted after the store is built, so that only writes made by reconciliation are
        // measured. For a stored on with the system off, the count must rise by exactly 1.
        const int writes = defaults.writeCount();
        LaunchAtLoginService login = service(c.bundleID);
        const bool registeredBefore = fs::exists(entryFile);
        LaunchAtLoginReconciliation::reconcile(store, login);
        EXPECT_EQ(store.settings().launchAtLogin, c.expected) << c.what;
        // Adopting writes the document once; agreeing writes nothing; the entry is never touched.
        EXPECT_EQ(defaults.writeCount(), writes + (c.stored != c.expected ? 1 : 0)) << c.what;
        EXPECT_EQ(fs::exists(entryFile), registeredBefore) << c.what;
    }
    // The log spans all rounds, so this shows that following the system is not reported as an
    // error, even in the development build.
    EXPECT_TRUE(log.settingsErrors().empty());
}
