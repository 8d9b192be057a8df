/*
 * Checks when the program may update itself, which needs both an installation laid out for updates
 * and a feed reached over https. The test builds such an installation and a bare build tree in a
 * temporary folder, sets the feed through an environment variable and constructs an
 * UpdatesAssembly for each combination. When either condition fails, a substitute source takes the
 * place of the real one.
 */
#include "App/UpdatesAssembly.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"
#include "Services/Updates/UpdateManager.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QtGlobal>

#include <fstream>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// An installation under a user prefix, as `cmake --install` makes it.
fs::path installedExecutable(const fs::path& prefix) {
    const fs::path root = prefix / "lib/tovrel";
    fs::create_directories(root / "versions/1.0.0/bin");
    std::ofstream(root / "versions/1.0.0/bin/tovrel") << "program";
    // The link target is relative to the folder that holds the link, so it leads to
    // lib/tovrel/versions/1.0.0.
    fs::create_directory_symlink("versions/1.0.0", root / "current");
    fs::create_directories(prefix / "bin");
    fs::create_symlink("../lib/tovrel/current/bin/tovrel", prefix / "bin/tovrel");
    // Returns the real file inside the version folder, not the link in bin that leads to it
    // through current.
    return root / "versions/1.0.0/bin/tovrel";
}

TEST(UpdatesAssemblyTests, OnlyAnUpdatableInstallationWithAnHttpsFeedUpdatesItself) {
    test::TemporaryFolder folder;
    const fs::path installed = installedExecutable(folder.path() / "prefix");
    fs::create_directories(folder.path() / "build/bin");
    const fs::path buildTree = folder.path() / "build/bin/tovrel";
    std::ofstream(buildTree) << "program";
    struct Case {
        const char* what;
        fs::path executable;
        const char* feed; // nullptr: unset
        bool updatesItself;
    };
    const Case cases[] = {
        {"installed, https feed", installed, "https://127.0.0.1:9/feed.xml", true},
        {"installed, the build names no feed", installed, nullptr, false},
        {"installed, a plain http feed", installed, "http://127.0.0.1:9/feed.xml", false},
        {"the build tree", buildTree, "https://127.0.0.1:9/feed.xml", false},
    };
    for (const auto& c : cases) {
        // Set before the assembly is built, since it reads its feed from the environment. A null
        // entry removes the variable, so the value from the previous row cannot leak in.
        if (c.feed) qputenv("TOVREL_TEST_FEED_URL", QByteArray(c.feed));
        else qunsetenv("TOVREL_TEST_FEED_URL");
        MemoryUserDefaults defaults;
        SettingsStore store(defaults);
        NoOpUserAnalytics analytics;
        UpdatesAssembly assembly(
            UpdatesAssembly::Environment{store, defaults, [] {}, analytics, folder.path() / "cache", c.executable});
        EXPECT_EQ(assembly.updatesItself(), c.updatesItself) << c.what;
        // The substitute has answered its first check at once; the feed's has not yet.
        EXPECT_EQ(assembly.updateSource().hasAnsweredCheck(), !c.updatesItself) << c.what;
        EXPECT_EQ(assembly.statusSource().status(), UpdateStatusSource::Status::none) << c.what;
        assembly.quit();
    }
    // The variable belongs to the whole process and would otherwise reach tests that run later.
    qunsetenv("TOVREL_TEST_FEED_URL");
}

} // namespace
} // namespace tovrel
