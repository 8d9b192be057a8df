// The settings document read from a file that is not what the program wrote: whatever stands in
// its place, the program starts from the defaults at once, keeps what it found under a name of
// its own, says so in one line, and never loses an earlier backup.
#include "Platform/FileUserDefaults.h"
#include "Services/SettingsStore.h"
#include "SettingsTestLog.h"
#include "support/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include "Utilities/Base64.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace tovrel;

namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

constexpr const char* kBackupKey = "com.tovrel.settings.v1.corrupt";

// A stored document holding `settings` (JSON text) under the settings key, as the program writes it.
std::string documentWith(const std::string& settings, const std::string& extra = {}) {
    const std::string data = base64Encode(UserDefaults::Data(settings.begin(), settings.end()));
    return R"({"com.tovrel.settings.v1": {"data": ")" + data + "\"}" + extra + "}";
}

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// What a start over the file found, taken on a thread of its own so that a read that blocks
// fails the test instead of hanging it.
struct Start {
    bool isFirstRun = false;
    bool defaultsUsed = false;
    std::optional<UserDefaults::Data> backup;
    bool writtenAfter = false;
    std::vector<std::string> settingsErrors;
};

std::optional<Start> startOver(const fs::path& file, std::chrono::seconds patience) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Start> start;
    };
    auto shared = std::make_shared<Shared>();
    // Detached: a thread stuck in a read holds only what it shares with nobody else.
    std::thread([shared, file] {
        Start start;
        {
            test::CapturedLog log;
            FileUserDefaults defaults(file);
            SettingsStore store(defaults);
            start.isFirstRun = store.isFirstRun();
            start.defaultsUsed = store.settings() == AppSettings();
            start.backup = defaults.data(kBackupKey);
            start.settingsErrors = log.settingsErrors();
            store.save();
            defaults.synchronize();
        }
        start.writtenAfter = FileUserDefaults(file).data("com.tovrel.settings.v1").has_value();
        std::lock_guard lock(shared->mutex);
        shared->start = std::move(start);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, patience, [&] { return shared->start.has_value(); });
    return shared->start;
}

enum class Earlier { none, file, folder };

struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& file)> place;
    Earlier earlier;
    // Where the bad document is found afterwards: a file name in the folder, or none when the
    // document was readable and only its settings value is kept, under the backup key.
    const char* asideName;
    fs::file_type asideType;
    // The backup key's bytes for a settings value not in its stored form.
    const char* keptText;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"empty", [](auto&, auto& file) { writeFile(file, ""); }, Earlier::none, "defaults.json.corrupt",
         fs::file_type::regular, nullptr},
        {"truncated", [](auto&, auto& file) { writeFile(file, documentWith("{}").substr(0, 30)); }, Earlier::file,
         "defaults.json.corrupt-2", fs::file_type::regular, nullptr},
        {"directory", [](auto&, auto& file) { fs::create_directory(file); }, Earlier::none, "defaults.json.corrupt",
         fs::file_type::directory, nullptr},
        {"fifo", [](auto&, auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Earlier::file,
         "defaults.json.corrupt-2", fs::file_type::fifo, nullptr},
        {"link to /dev/zero", [](auto&, auto& file) { fs::create_symlink("/dev/zero", file); }, Earlier::none,
         "defaults.json.corrupt", fs::file_type::symlink, nullptr},
        {"link to a fifo",
         [](auto& folder, auto& file) {
             ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
             fs::create_symlink(folder / "pipe", file);
         },
         Earlier::file, "defaults.json.corrupt-2", fs::file_type::symlink, nullptr},
        {"over the cap",
         [](auto&, auto& file) {
             const std::string padding(FileUserDefaults::kMaximumBytes, 'a');
             writeFile(file, documentWith("{}", R"(, "padding": ")" + padding + "\""));
         },
         Earlier::none, "defaults.json.corrupt", fs::file_type::regular, nullptr},
        {"nested past the limit",
         [](auto&, auto& file) { writeFile(file, documentWith("{}", R"(, "a": )" + nested(70000))); },
         Earlier::file, "defaults.json.corrupt-2", fs::file_type::regular, nullptr},
        {"settings as a plain object",
         [](auto&, auto& file) { writeFile(file, R"({"com.tovrel.settings.v1": {"soundVolume": 0.2}})"); },
         Earlier::file, nullptr, fs::file_type::none, R"({"soundVolume":0.2})"},
        {"settings as a string",
         [](auto&, auto& file) { writeFile(file, R"({"com.tovrel.settings.v1": "loud"})"); }, Earlier::none,
         nullptr, fs::file_type::none, R"("loud")"},
        {"settings as bad base64",
         [](auto&, auto& file) { writeFile(file, R"({"com.tovrel.settings.v1": {"data": "not base64!"}})"); },
         Earlier::file, nullptr, fs::file_type::none, R"({"data":"not base64!"})"},
        {"an existing backup file", [](auto&, auto& file) { writeFile(file, "{ not json"); }, Earlier::file,
         "defaults.json.corrupt-2", fs::file_type::regular, nullptr},
        {"an existing backup folder", [](auto&, auto& file) { writeFile(file, "{ not json"); }, Earlier::folder,
         "defaults.json.corrupt-2", fs::file_type::regular, nullptr},
    };
    return table;
}

} // namespace

TEST(SettingsDocumentFileTests, EveryBadDocumentIsKeptAsideAndTheDefaultsAreUsed) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder folder;
        const fs::path file = folder.path() / "defaults.json";
        const fs::path earlier = folder.path() / "defaults.json.corrupt";
        c.place(folder.path(), file);
        if (c.earlier == Earlier::file) writeFile(earlier, "an earlier backup");
        if (c.earlier == Earlier::folder) fs::create_directory(earlier);
        std::string before;
        if (c.asideType == fs::file_type::regular) before = readFile(file);

        const std::optional<Start> start = startOver(file, std::chrono::seconds(20));
        ASSERT_TRUE(start.has_value()) << "the start hangs";
        EXPECT_TRUE(start->isFirstRun);
        EXPECT_TRUE(start->defaultsUsed);
        EXPECT_EQ(start->settingsErrors.size(), 1u) << ::testing::PrintToString(start->settingsErrors);
        if (c.asideName) {
            const fs::path aside = folder.path() / c.asideName;
            EXPECT_EQ(fs::symlink_status(aside).type(), c.asideType);
            if (c.asideType == fs::file_type::regular) {
                EXPECT_TRUE(readFile(aside) == before);
            }
            EXPECT_FALSE(start->backup.has_value());
        } else {
            const std::string kept = c.keptText;
            EXPECT_EQ(start->backup, UserDefaults::Data(kept.begin(), kept.end()));
        }
        // The program's own document is written afresh beside whatever was kept.
        EXPECT_TRUE(start->writtenAfter);
        if (c.earlier == Earlier::file) {
            EXPECT_EQ(readFile(earlier), "an earlier backup");
        } else if (c.earlier == Earlier::folder) {
            EXPECT_TRUE(fs::is_directory(earlier));
        }
    }
}

TEST(SettingsDocumentFileTests, ADocumentNestedToTheLimitIsRead) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "defaults.json";
    // The document's object is the first level, the unknown key's arrays the other 63.
    writeFile(file, documentWith(R"({"soundVolume": 0.25})", R"(, "a": )" + nested(63)));
    test::CapturedLog log;
    FileUserDefaults defaults(file);
    SettingsStore store(defaults);
    EXPECT_EQ(store.settings().soundVolume, 0.25);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST(SettingsDocumentFileTests, ADocumentThatCannotBeMovedAsideIsNeverWrittenOver) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "defaults.json";
    writeFile(file, "{ hand-edited, not quite json");
    // Every name it could take is taken.
    writeFile(folder.path() / "defaults.json.corrupt", "");
    for (int n = 2; n <= 1000; ++n)
        writeFile(folder.path() / ("defaults.json.corrupt-" + std::to_string(n)), "");
    test::CapturedLog log;
    FileUserDefaults defaults(file);
    EXPECT_EQ(log.settingsErrors().size(), 1u);
    const WriteResult result = defaults.setBool("changed", true);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(defaults.boolean("changed")); // kept in memory all the same
    EXPECT_EQ(readFile(file), "{ hand-edited, not quite json");
}

TEST(SettingsDocumentFileTests, ADeepDocumentIsRewrittenAtAboutItsOwnSize) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "defaults.json";
    std::string many = "[";
    for (int i = 0; i < 2000; ++i) many += (i ? "," : "") + nested(60);
    many += "]";
    writeFile(file, documentWith("{}", R"(, "a": )" + many));
    const auto before = fs::file_size(file);
    FileUserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBool("changed", true));
    EXPECT_LT(fs::file_size(file), before + 200);
}
