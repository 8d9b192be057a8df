/*
 * Checks how facts about the computer are derived from system text: a version, an architecture
 * name and an operating system name. The parsing functions take their text as arguments, so many
 * systems can be tried on one machine; only the last test asks the real one, and it expects Linux.
 */
#include "Utilities/PlatformFacts.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(PlatformFactsTests, OsVersionFromOsReleaseElseKernelRelease) {
    struct Case {
        const char* osRelease;
        const char* uname;
        const char* expected;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "6.1.0-18-amd64", "12.0.0"},
        {"VERSION_ID=12\n", "", "12.0.0"},
        {"NAME=Ubuntu\nVERSION_ID=\"22.04\"\n", "5.15.0", "22.4.0"},
        {"VERSION_ID='6.5'\n", "", "6.5.0"},
        {"VERSION_ID=\"3.19.1\"\n", "", "3.19.1"},
        {"VERSION_ID=\"1.2.3.4\"\n", "", "1.2.3"},
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian trixie/sid\"\n", "6.1.0-18-amd64", "6.1.0"},
        {"VERSION_ID=rolling\n", "6.5.13-arch1", "6.5.13"},
        {"", "6.5", "6.5.0"},
        {"", "", "0.0.0"},
        {"  VERSION_ID=\"40\"  \r\n", "", "40.0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformFacts::osVersion(c.osRelease, c.uname), c.expected) << c.osRelease << " | " << c.uname;
}

// Names without a mapping pass through unchanged, including an empty one.
TEST(PlatformFactsTests, ArchitectureNames) {
    EXPECT_EQ(PlatformFacts::architecture("x86_64"), "x64");
    EXPECT_EQ(PlatformFacts::architecture("aarch64"), "arm64");
    EXPECT_EQ(PlatformFacts::architecture("riscv64"), "riscv64");
    EXPECT_EQ(PlatformFacts::architecture(""), "");
}

// The match is exact and case-sensitive, and whatever is not recognised, even an empty string, is
// reported as macOS.
TEST(PlatformFactsTests, OsNameOfRecordPlatform) {
    EXPECT_EQ(PlatformFacts::osName("linux"), "linux");
    EXPECT_EQ(PlatformFacts::osName("windows"), "Windows");
    EXPECT_EQ(PlatformFacts::osName("Windows"), "macOS");
    EXPECT_EQ(PlatformFacts::osName("macos"), "macOS");
    EXPECT_EQ(PlatformFacts::osName(""), "macOS");
}

TEST(PlatformFactsTests, CurrentNamesThisComputer) {
    const auto facts = PlatformFacts::current("1.2.3");
    EXPECT_EQ(facts.platform, "linux");
    EXPECT_EQ(facts.appVersion, "1.2.3");
    EXPECT_FALSE(facts.architecture.empty());
    // Two dots mean three parts, whatever version this machine has.
    EXPECT_EQ(std::count(facts.osVersion.begin(), facts.osVersion.end(), '.'), 2);
}
