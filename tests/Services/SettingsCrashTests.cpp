/*
 * Kills a process at random moments while it rewrites the settings document, then checks that a
 * reader finds one complete version. The forked child writes numbered versions through a
 * SettingsStore over a file and sends a byte down a pipe after the first. The parent waits for
 * that byte, sleeps a random time, sends SIGKILL and reaps the child before it opens the file
 * itself. Child and parent build a version with the same function, so the number read back from
 * one field yields the whole document to compare with.
 */
#include "Platform/FileUserDefaults.h"
#include "Services/SettingsStore.h"
#include "SettingsTestLog.h"
#include "support/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

// Version i of the document: several fields and a length that all follow from i, so a torn or
// mixed write cannot pass for a written version.
void writeVersion(AppSettings& settings, std::int64_t i) {
    settings.milestones.swingsSurvived = i;
    settings.displayName = "version " + std::to_string(i);
    settings.overlay.horizontalOffset = static_cast<double>(i % 1600);
    // Version 12 holds twelve charms and version 13 none, so documents shrink as well as grow and
    // a leftover tail would show.
    settings.recentCharms.assign(static_cast<std::size_t>(i % 13), CharmID::builtIn(CharmKind::star)); // 0…12
}

AppSettings version(std::int64_t i) {
    AppSettings settings;
    writeVersion(settings, i);
    return settings;
}

// The child: writes versions 1, 2, 3, … until it is killed; tells the parent after the first.
[[noreturn]] void writeForever(const fs::path& file, int ready) {
    // An exception must not leave the forked child, or it would unwind into the test runner there
    // and run on as a second copy of it.
    try {
        FileUserDefaults defaults(file);
        SettingsStore store(defaults);
        for (std::int64_t i = 1;; ++i) {
            store.update([i](AppSettings& s) { writeVersion(s, i); });
            if (i == 1 && ::write(ready, "1", 1) != 1) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

} // namespace

TEST(SettingsCrashTests, AKilledWriterAlwaysLeavesAWrittenVersion) {
    test::CapturedLog log; // the readers below must log nothing
    std::mt19937 random(20260221);
    std::uniform_int_distribution<int> delay(0, 1500); // microseconds after the first write
    const auto started = std::chrono::steady_clock::now();
    int runs = 0;
    std::int64_t furthest = 0;
    for (; runs < 300; ++runs) {
        test::TemporaryFolder folder;
        const fs::path file = folder.path() / "com.tovrel.Tovrel" / FileUserDefaults::kFileName;
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            writeForever(file, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char byte = 0;
        // With the parent's write end closed, a child that dies early makes this read return 0
        // instead of blocking.
        const bool wroteOnce = ::read(pipeEnds[0], &byte, 1) == 1;
        ::close(pipeEnds[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaping first means the writer is gone before the file is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(wroteOnce) << "the writer failed before its first write, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

        FileUserDefaults defaults(file);
        SettingsStore store(defaults);
        ASSERT_FALSE(store.isFirstRun()) << "run " << runs << ": no readable document";
        const std::int64_t i = store.settings().milestones.swingsSurvived;
        // Versions start at 1; 0 would be no written version.
        ASSERT_GE(i, 1) << "run " << runs;
        ASSERT_EQ(store.settings(), version(i)) << "run " << runs;
        ASSERT_FALSE(fs::exists(file.string() + ".corrupt")) << "run " << runs;
        furthest = std::max(furthest, i);
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_GT(furthest, 1); // the kills did land in the middle of the stream
    RecordProperty("runs", runs);
    RecordProperty("seconds", static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::steady_clock::now() - started).count()));
}
