// This program is linked with a table of its own (version 2.3.0, a web site); the core's table
// must give way to it everywhere the program reads one.
#include "Services/Notifications/LinkPolicy.h"
#include "Utilities/AppConstants.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(LinkedTable, TheProgramsOwnTableReplacesTheBuilds) {
    EXPECT_EQ(AppConstants::shortVersion(), "2.3.0");
    EXPECT_EQ(AppConstants::websiteHost(), "example.invalid");
    EXPECT_TRUE(LinkPolicy::allows("https://example.invalid/news"));
    // What the table does not set keeps the build's value.
    EXPECT_EQ(AppConstants::copyright(), "Copyright © 2026 The Tovrel developers");
}

} // namespace
} // namespace tovrel
