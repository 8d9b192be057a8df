#include "Platform/DetachedLaunch.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <unistd.h>

using namespace tovrel;
namespace fs = std::filesystem;

TEST(DetachedLaunchTests, TheProgramRunsInASessionOfItsOwnWithNoSignalBlocked) {
    test::TemporaryFolder folder;
    const fs::path report = folder.path() / "report";
    // This process blocks a signal, as the program does during its start.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_BLOCK, &held, &before);
    std::string error;
    const bool started = launchDetached(
        "/bin/sh", {"-c", "{ cut -d' ' -f6 /proc/$$/stat; grep ^SigBlk /proc/$$/status; echo \"$1\"; } >\"$2.part\" && mv \"$2.part\" \"$2\"",
                    "sh", "an argument with spaces", report.string()},
        error);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(report); }, 10000));
    std::ifstream in(report);
    std::string sid, blocked, argument;
    std::getline(in, sid);
    std::getline(in, blocked);
    std::getline(in, argument);
    EXPECT_NE(std::stol(sid), long(::getsid(0)));
    EXPECT_EQ(blocked, "SigBlk:\t0000000000000000");
    EXPECT_EQ(argument, "an argument with spaces");
}

TEST(DetachedLaunchTests, AMissingProgramIsReported) {
    std::string error;
    EXPECT_FALSE(launchDetached("/nonexistent/tovrel", {}, error));
    EXPECT_FALSE(error.empty());
}
