/*
 * Checks the desktop entry that starts the program at login: how a path is quoted for Exec and
 * read back, how the file is written and removed, and when it counts as on. Quoting and parsing
 * have to be exact inverses, because isEnabled() must recognise the path that write() stored. The
 * file tests work in temporary folders and look at the disk again after a refused or failed write.
 */
#include "Platform/AutostartEntry.h"
#include "Platform/FixedAppFolders.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

// Makes missing parent folders, which one test uses to put a folder where the entry's file should
// go.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is in the file before
    // anything reads it.
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(AutostartEntryTests, ExecQuotingFollowsTheDesktopEntryRules) {
    EXPECT_EQ(AutostartEntry::quoteExecArgument("/usr/bin/tovrel"), "\"/usr/bin/tovrel\"");
    // Quote level: \" \` \$ \\ ; string level doubles each backslash again; % doubles.
    EXPECT_EQ(AutostartEntry::quoteExecArgument(R"(/a b/"q"/`c`/$HOME/x\y/100%)"),
              R"("/a b/\\"q\\"/\\`c\\`/\\$HOME/x\\\\y/100%%")");
    EXPECT_EQ(AutostartEntry::contents("/opt/To vrel/tovrel"),
              "[Desktop Entry]\nType=Application\nName=Tovrel\nExec=\"/opt/To vrel/tovrel\" --login-item\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
}

TEST(AutostartEntryTests, ExecArgumentsReadBackWhatWasQuoted) {
    // The second path holds the characters that quoting changes, along with spaces and a UTF-8
    // letter that must pass through untouched.
    for (const std::string path : {"/usr/bin/tovrel", "/home/a b/$x/`y`/\"z\"/w\\v/50%/\xC3\xA9"}) {
        const std::string value = AutostartEntry::quoteExecArgument(path) + " --login-item";
        const auto arguments = AutostartEntry::execArguments(value);
        ASSERT_TRUE(arguments) << value;
        EXPECT_EQ(*arguments, (std::vector<std::string>{path, "--login-item"}));
    }
    // Unquoted words are split at the space, and "%u" comes back as written.
    EXPECT_EQ(*AutostartEntry::execArguments("/usr/bin/other %u"), (std::vector<std::string>{"/usr/bin/other", "%u"}));
    // A quote that is never closed gives no result at all, not a partial list.
    EXPECT_FALSE(AutostartEntry::execArguments("\"/usr/bin/tovrel --login-item"));
}

TEST(AutostartEntryTests, WriteIsOnAndRemoveIsOff) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "autostart" / "com.tovrel.Tovrel.desktop";
    // The space and the "$" send the path through quoting on write and unquoting on isEnabled().
    const fs::path exe = folder.path() / "bin dir" / "to$vrel";
    AutostartEntry entry(file);
    EXPECT_FALSE(entry.isEnabled(exe));
    // The autostart folder does not exist yet, so write() has to make it.
    entry.write(exe);
    EXPECT_TRUE(entry.isEnabled(exe));
    EXPECT_FALSE(entry.isEnabled(folder.path() / "bin dir" / "other"));
    // No temporary file is left beside the entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    entry.remove();
    EXPECT_FALSE(fs::exists(file));
    // Removing an entry that is already gone is no error, so switching off twice works.
    EXPECT_NO_THROW(entry.remove());
}

TEST(AutostartEntryTests, HiddenDisabledOrForeignEntriesCountAsOff) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "com.tovrel.Tovrel.desktop";
    const fs::path exe = "/opt/tovrel/bin/tovrel";
    AutostartEntry entry(file);
    struct Case {
        const char* text;
        bool on;
    };
    // To count as on, the [Desktop Entry] group needs an Exec whose program is this path, with
    // neither Hidden=true nor the GNOME key set to false. Spaces around "=" are accepted and
    // --login-item is not required. An unclosed quote counts as off, and a Hidden=true in a
    // comment or in a later group has no effect.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=\"/opt/tovrel/bin/tovrel\" --login-item\n", true},
        {"[Desktop Entry]\nExec = /opt/tovrel/bin/tovrel --login-item\n", true},
        {"[Desktop Entry]\nExec=\"/opt/tovrel/bin/tovrel\" --login-item\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=\"/opt/tovrel/bin/tovrel\" --login-item\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=\"/opt/tovrel/bin/tovrel\"\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=/usr/bin/other --login-item\n", false},
        {"[Desktop Entry]\nType=Application\n", false},
        {"[Other Group]\nExec=/opt/tovrel/bin/tovrel\n", false},
        {"[Desktop Entry]\nExec=\"/opt/tovrel/bin/tovrel\n", false},
        {"[Desktop Entry]\n# Hidden=true\nName[de]=x\nExec=/opt/tovrel/bin/tovrel\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const Case& c : cases) {
        writeText(file, c.text);
        // One entry object serves all the cases, so isEnabled() has to read the file again on each
        // call.
        EXPECT_EQ(entry.isEnabled(exe), c.on) << c.text;
    }
}

TEST(AutostartEntryTests, PathsWithControlCharactersAreRefused) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "com.tovrel.Tovrel.desktop";
    AutostartEntry entry(file);
    // A line break in the path would end the Exec line early: the first path would put a line of
    // its own, starting with "Hidden=true", into the entry.
    for (const char* path : {"/opt/a\nHidden=true/tovrel", "/opt/a\rb", "/opt/\tx", "/opt/\x7f"}) {
        EXPECT_THROW(entry.write(path), std::invalid_argument) << path;
        // The refusal has to come before anything is created at the entry's name.
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(AutostartEntryTests, PathsThatNameNoProgramAreRefused) {
    // What the session would start from an empty or relative Exec is not the program.
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "com.tovrel.Tovrel.desktop";
    AutostartEntry entry(file);
    for (const char* path : {"", "tovrel", "bin/tovrel"}) {
        EXPECT_THROW(entry.write(path), std::invalid_argument) << path;
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(AutostartEntryTests, FailedWritesThrowAndLeaveNoTemporaryFile) {
    test::TemporaryFolder folder;
    // The autostart folder cannot be made: a file stands where it should be.
    writeText(folder.path() / "autostart", "not a folder");
    // Errors thrown by std::filesystem derive from std::runtime_error too, so they also meet this
    // expectation.
    EXPECT_THROW(AutostartEntry(folder.path() / "autostart" / "x.desktop").write("/opt/tovrel"), std::runtime_error);
    // The rename cannot replace what stands at the entry's name: it is left as it was.
    const fs::path blocked = folder.path() / "blocked" / "com.tovrel.Tovrel.desktop";
    // This makes a folder, with a file in it, at the very name the entry should get.
    writeText(blocked / "keep", "kept");
    EXPECT_THROW(AutostartEntry(blocked).write("/opt/tovrel"), std::runtime_error);
    EXPECT_EQ(readText(blocked / "keep"), "kept");
    // The one item left is the blocking folder itself, so the temporary file was cleaned up after
    // the failed rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(blocked.parent_path()), fs::directory_iterator()), 1);
}

TEST(AutostartEntryTests, TheEntryLivesInTheAutostartFolderUnderItsIdentifier) {
    const FixedAppFolders folders("/home/u", "com.tovrel.Tovrel");
    // The entry goes into the autostart folder that programs share, not into the program's own
    // config folder; the identifier only names the file.
    EXPECT_EQ(AutostartEntry::fileIn(folders), fs::path("/home/u/config/autostart/com.tovrel.Tovrel.desktop"));
}
