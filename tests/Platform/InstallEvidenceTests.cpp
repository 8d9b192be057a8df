/*
 * Checks the search for birth times over a list of folders: missing folders are passed over, and
 * an empty or wholly missing list gives nothing.
 */
#include "Platform/InstallEvidence.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(InstallEvidenceTests, NothingWithoutFolders) {
    test::TemporaryFolder folder;
    EXPECT_FALSE(InstallEvidence::earliest({folder.path() / "none", folder.path() / "neither"}));
    EXPECT_FALSE(InstallEvidence::earliest({}));
}

TEST(InstallEvidenceTests, TheOnlyFolderThereGivesItsBirth) {
    test::TemporaryFolder folder;
    // Two seconds of slack on either side, since file times can be coarser than the clock.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(2);
    std::filesystem::create_directories(folder.path() / "data");
    const auto found = InstallEvidence::earliest({folder.path() / "config", folder.path() / "data"});
    if (!found) GTEST_SKIP() << "this file system keeps no birth times";
    EXPECT_GE(*found, before);
    EXPECT_LE(*found, std::chrono::system_clock::now() + std::chrono::seconds(2));
}
