/*
 * Exercises a key-value store kept as one JSON document, writing through one instance and reading
 * back through another or straight from the file. The fixture supplies a temporary folder and a
 * path in it; the file itself appears only once a test or the store writes it. The first tests fix
 * the format on disk. The later ones disturb the store with unreadable text, folders that refuse
 * files, a size limit on the process and a child killed in mid-write, then check which document is
 * left.
 */
#include "Platform/FileUserDefaults.h"

#include "Platform/FixedAppFolders.h"
#include "support/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

UserDefaults::Data bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Files in `folder` other than the document itself (leftover temporary files).
std::vector<std::string> strayFiles(const fs::path& folder, const fs::path& document) {
    // Paths are compared as spelled, and the iterator builds them from `folder`. `document` must
    // therefore start with the same folder text, or it would be counted as stray itself.
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != document) stray.push_back(entry.path().filename().string());
    }
    return stray;
}

class FileUserDefaultsTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder_;
    // Built from folder_, which must stay declared above it: members are initialized in the order
    // of declaration.
    fs::path file_ = folder_.path() / "defaults.json";
};

TEST_F(FileUserDefaultsTest, StandardFileLiesInTheConfigurationFolder) {
    FixedAppFolders folders(folder_.path(), "com.tovrel.Tovrel.dev");
    FileUserDefaults defaults(folders);
    EXPECT_EQ(defaults.file(), folder_.path() / "config" / "com.tovrel.Tovrel.dev" / "defaults.json");
    ASSERT_TRUE(defaults.setBool("TovrelNotificationTester", true));
    EXPECT_TRUE(fs::exists(defaults.file()));
}

TEST_F(FileUserDefaultsTest, EveryChangeIsOnDiskAtOnceAndReadsBackInANewInstance) {
    const auto document = bytes(R"({"schemaVersion":1,"overlay":{"charmSize":1.245}})");
    {
        FileUserDefaults defaults(file_);
        ASSERT_TRUE(defaults.setData("com.tovrel.settings.v1", document));
        // A date of whole seconds, so the comparison below does not depend on how finely fractions
        // are stored.
        ASSERT_TRUE(defaults.setDate("TovrelUpdateRelaunchAt",
                                     UserDefaults::Date(std::chrono::seconds(1'767'323'045))));
        // Read by someone else before this instance goes away.
        FileUserDefaults reader(file_);
        EXPECT_EQ(reader.data("com.tovrel.settings.v1"), document);
    }
    FileUserDefaults again(file_);
    EXPECT_EQ(again.data("com.tovrel.settings.v1"), document);
    EXPECT_EQ(again.date("TovrelUpdateRelaunchAt"), UserDefaults::Date(std::chrono::seconds(1'767'323'045)));
}

TEST_F(FileUserDefaultsTest, DataIsStoredAsBase64AndPlainValuesAsJson) {
    FileUserDefaults defaults(file_);
    ASSERT_TRUE(defaults.setData("blob", bytes("foobar")));
    ASSERT_TRUE(defaults.setString("TovrelAnnouncementsURL", "https://localhost:8443/feed"));
    ASSERT_TRUE(defaults.setBool("TovrelNotificationTester", true));
    // Compared as parsed JSON, so key order and white space in the file do not matter. The six
    // bytes of "foobar" make exactly eight base64 characters, with no padding.
    const Json stored = Json::parse(readFile(file_));
    EXPECT_EQ(stored, Json::parse(R"({"blob": {"data": "Zm9vYmFy"},
        "TovrelAnnouncementsURL": "https://localhost:8443/feed", "TovrelNotificationTester": true})"));
}

TEST_F(FileUserDefaultsTest, HandEditedValuesOfUnknownShapeReadAsNothing) {
    // "Zg==" is valid base64 for the single byte "f", so "e" reads as nothing only because of its
    // extra member. The others fail on bad base64, a wrong type, a bad date and null.
    writeFile(file_, R"({"a": {"data": "not base64!"}, "b": [1, 2], "c": {"date": "yesterday"}, "d": null,
                         "e": {"data": "Zg==", "extra": 1}, "ok": "yes"})");
    FileUserDefaults defaults(file_);
    for (const char* key : {"a", "b", "c", "d", "e"})
        EXPECT_EQ(defaults.object(key), std::nullopt) << key;
    EXPECT_EQ(defaults.string("ok"), "yes");
    // Changing another key keeps what it could not read.
    ASSERT_TRUE(defaults.setBool("new", true));
    // The array under "b" could not be read as a value, yet rewriting the document for "new" must
    // carry it along. A store that wrote back only what it understands would lose it here.
    EXPECT_EQ(Json::parse(readFile(file_))["b"], Json::array({1, 2}));
}

TEST_F(FileUserDefaultsTest, TextThatIsNotUtf8NeitherThrowsNorBlocksLaterWrites) {
    FileUserDefaults defaults(file_);
    WriteResult result = WriteResult::failure("not run");
    // 0xFF cannot occur in UTF-8 at all, and 0xC3 opens a two-byte sequence that the end of the
    // string cuts short. Both the middle and the end of the text are thus covered.
    ASSERT_NO_THROW(result = defaults.setString("TovrelRelaunchPath", "/opt/T\xffvrel\xC3"));
    EXPECT_TRUE(result.ok());
    // The settings document, written after it, still reaches the disk.
    ASSERT_NO_THROW(result = defaults.setData("com.tovrel.settings.v1", bytes("{}")));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(FileUserDefaults(file_).data("com.tovrel.settings.v1"), bytes("{}"));
    // Kept with replacement characters, the same in memory as on disk.
    const std::string replaced = "/opt/T\xEF\xBF\xBDvrel\xEF\xBF\xBD";
    // Each bad byte has become the three bytes EF BF BD, the encoding of U+FFFD. The writing
    // instance must give the same text as a fresh one, so a value does not change with a restart.
    EXPECT_EQ(defaults.string("TovrelRelaunchPath"), replaced);
    EXPECT_EQ(FileUserDefaults(file_).string("TovrelRelaunchPath"), replaced);
}

TEST_F(FileUserDefaultsTest, UnreadableDocumentIsMovedAsideAndLoggedOnce) {
    int round = 0;
    // The first two are not JSON, an empty file included. The last two parse well but are not
    // objects, so they cannot hold keys and are treated as unreadable too.
    for (const char* garbage : {"{ not json", "", "[1, 2, 3]", "\"text\""}) {
        SCOPED_TRACE(garbage);
        writeFile(file_, garbage);
        // Capture starts before the store is built, so a line logged while loading is counted as
        // well as one logged by the first read.
        test::LogCapture log;
        FileUserDefaults defaults(file_);
        EXPECT_EQ(defaults.object("anything"), std::nullopt);
        // Each keeps a name of its own; the earlier ones stay.
        ++round;
        // Rounds 1 to 4 give ".corrupt", ".corrupt-2", ".corrupt-3" and ".corrupt-4".
        const std::string suffix = round == 1 ? ".corrupt" : ".corrupt-" + std::to_string(round);
        // The += works on a temporary copy, so file_ keeps its value, and it appends the suffix
        // without a path separator.
        EXPECT_EQ(readFile(fs::path(file_) += suffix), garbage);
        EXPECT_EQ(readFile(fs::path(file_) += ".corrupt"), "{ not json");
        EXPECT_FALSE(fs::exists(file_));
        const auto lines = log.lines("settings");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::error);
        // The store must be usable again after the move. The file this writes is overwritten with
        // the next garbage at the top of the loop.
        ASSERT_TRUE(defaults.setBool("fresh", true));
        EXPECT_TRUE(FileUserDefaults(file_).boolean("fresh"));
    }
}

TEST_F(FileUserDefaultsTest, FolderThatCannotHoldTheFileReportsTheFailure) {
    // A file where the folder should be fails for every user, root included.
    writeFile(folder_.path() / "blocked", "");
    FileUserDefaults defaults(folder_.path() / "blocked" / "defaults.json");
    const auto result = defaults.setBool("k", true);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("defaults.json"), std::string::npos);
    // The change is kept in memory for the next write that succeeds.
    EXPECT_TRUE(defaults.boolean("k"));
}

TEST_F(FileUserDefaultsTest, ReadOnlyFolderReportsTheFailureAndKeepsTheOldDocument) {
    {
        FileUserDefaults defaults(file_);
        ASSERT_TRUE(defaults.setString("k", "old"));
    }
    // Read and search permission without write: the old document can still be opened, but no entry
    // can be created, renamed or removed in the folder.
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (access(folder_.path().c_str(), W_OK) == 0) {
        fs::permissions(folder_.path(), fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not bind this user (root); the full-disk case covers it";
    }
    FileUserDefaults defaults(file_);
    const auto result = defaults.setString("k", "new");
    // Restored before the checks, so the folder can be emptied again whatever they find.
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_FALSE(result.ok());
    // Read through a new instance, because the one whose write failed may hold "new" in memory.
    EXPECT_EQ(FileUserDefaults(file_).string("k"), "old");
}

TEST_F(FileUserDefaultsTest, FullDiskReportsTheFailureAndLeavesTheOldDocumentAlone) {
    FileUserDefaults defaults(file_);
    ASSERT_TRUE(defaults.setString("k", "old"));
    const std::string before = readFile(file_);

    // A file-size limit makes write() fail the way a full disk does, whoever runs the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets write() return an error that the store
    // can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, which is what allows an ordinary user
    // to raise the soft one again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 4096 bytes become 5464 characters of base64, far over the 64 bytes allowed.
    const auto result = defaults.setData("big", UserDefaults::Data(4096, 7));
    // Lifted before the checks, since the limit holds for every file this process writes,
    // including any test report.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("File too large"), std::string::npos) << result.error();
    EXPECT_EQ(readFile(file_), before);
    EXPECT_TRUE(strayFiles(folder_.path(), file_).empty());
}

// A writer killed at a random moment of a stream of changes leaves a document that parses and
// equals one of the versions written, never an older one than the last change it finished.
TEST_F(FileUserDefaultsTest, KillDuringWritesLeavesTheOldOrTheNewDocument) {
    // Each version names its own number and differs from its neighbours in length and letter, so a
    // mixture of two would equal neither. Version 5 has 65536 + 5 * 1021 = 70641 letters "f" after
    // its prefix.
    const auto version = [](int n) {
        std::string text = "version " + std::to_string(n) + " ";
        text.append(64 * 1024 + static_cast<std::size_t>(n % 97) * 1021, static_cast<char>('a' + n % 26));
        return text;
    };
    // The fixed seed repeats the chosen counts and fractions; the moment of the kill still varies
    // with the speed of the machine.
    std::mt19937 random(20260101);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            FileUserDefaults defaults(file_);
            for (int n = 0;; ++n) {
                const auto text = version(n);
                // _exit skips destructors and exit handlers, which belong to the parent's test run
                // and must not run a second time in the child.
                if (!defaults.setData("doc", {text.begin(), text.end()})) _exit(3);
                // The number is sent only after setData succeeded, so whatever the parent reads is
                // a change already finished.
                if (write(progress[1], &n, sizeof n) != sizeof n) _exit(4);
            }
        }
        // With the parent's copy of the write end closed, a child that dies early makes read()
        // return 0 and the assertion fail, instead of blocking for good.
        close(progress[1]);
        // Let a few changes finish, then strike at a random point of a later one.
        const int wanted = std::uniform_int_distribution<int>(2, 6)(random);
        int finished = -1;
        ASSERT_EQ(read(progress[0], &finished, sizeof finished), sizeof finished);
        const auto first = std::chrono::steady_clock::now();
        for (int i = 1; i < wanted; ++i)
            ASSERT_EQ(read(progress[0], &finished, sizeof finished), sizeof finished);
        // The average time of one change, measured after the first so that start-up does not
        // count. With wanted = 3, two more changes are timed and divided by 2.
        const auto cycle = (std::chrono::steady_clock::now() - first) / (wanted - 1);
        std::this_thread::sleep_for(cycle * std::uniform_real_distribution<double>(0, 1.5)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(progress[0]);
        // A child that left by itself with status 3 or 4 had a failed write, and the round would
        // prove nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status));

        const Json stored = Json::parse(readFile(file_), nullptr, false);
        ASSERT_FALSE(stored.is_discarded());
        test::LogCapture log;
        FileUserDefaults reader(file_);
        // An empty log shows that the store took the file as it was, without moving it aside as
        // unreadable.
        EXPECT_TRUE(log.lines().empty());
        const auto data = reader.data("doc");
        ASSERT_TRUE(data.has_value());
        const std::string text(data->begin(), data->end());
        // "version " is eight characters long, and stoi stops at the space after the number.
        const int n = std::stoi(text.substr(8));
        // n may be larger than finished, since the child can complete further changes between the
        // parent's last read and the kill.
        EXPECT_GE(n, finished);
        EXPECT_EQ(text, version(n));
    }
}

} // namespace
} // namespace tovrel
