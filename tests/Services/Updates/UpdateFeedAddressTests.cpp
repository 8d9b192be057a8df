/*
 * Checks that a feed address from the environment is used only if it is https, and that the
 * compiled one applies otherwise.
 */
#include "Services/Updates/UpdateFeedAddress.h"

#include <gtest/gtest.h>
#include <map>

using namespace tovrel;

TEST(UpdateFeedAddressTests, ATestFeedReplacesTheBuildsOnlyWhenItIsHttps) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    // Variable not set, https, plain http and empty: only the second row changes the address.
    const Case cases[] = {
        {{}, UpdateFeedAddress::compiled()},
        {{{"TOVREL_TEST_FEED_URL", "https://127.0.0.1:8443/feed.xml"}}, "https://127.0.0.1:8443/feed.xml"},
        {{{"TOVREL_TEST_FEED_URL", "http://127.0.0.1:8080/feed.xml"}}, UpdateFeedAddress::compiled()},
        {{{"TOVREL_TEST_FEED_URL", ""}}, UpdateFeedAddress::compiled()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFeedAddress::effective(fixedEnvironment(c.environment)), c.expected);
}
