#include "Platform/DetachedLaunch.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace tovrel;
namespace fs = std::filesystem;

TEST(DetachedLaunchTests, TheProgramRunsInASessionOfItsOwnWithNoSignalBlocked) {
    test::TemporaryFolder folder;
    // The path's spaces show the arguments reach the program as they were given.
    const fs::path report = folder.path() / "a report with spaces";
    // This process blocks a signal, as the program does during its start.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_BLOCK, &held, &before);
    std::string error;
    // `exec`: the shell becomes grep, which reads its own status (a forking shell blocks signals
    // for a moment around each fork).
    const bool started = launchDetached(
        "/bin/sh", {"-c", "exec grep -E '^(SigBlk|NSsid):' /proc/self/status >\"$1\"", "sh", report.string()}, error);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started) << error;
    std::map<std::string, std::string> fields;
    const auto read = [&] {
        fields.clear();
        std::ifstream in(report);
        for (std::string line; std::getline(in, line);)
            if (const auto colon = line.find(':'); colon != std::string::npos)
                fields[line.substr(0, colon)] = line.substr(line.find_first_not_of(" \t", colon + 1));
        return fields.size() == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(read, 10000));
    EXPECT_NE(std::stol(fields["NSsid"]), long(::getsid(0)));
    EXPECT_EQ(fields["SigBlk"], "0000000000000000");
}

TEST(DetachedLaunchTests, AMissingProgramIsReported) {
    std::string error;
    EXPECT_FALSE(launchDetached("/nonexistent/tovrel", {}, error));
    EXPECT_FALSE(error.empty());
}
