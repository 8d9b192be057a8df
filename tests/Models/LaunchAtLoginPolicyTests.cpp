/*
 * Checks two decisions about opening at login: what to do when the stored setting and the system's
 * registration disagree, and whether this build may manage a login item at all.
 */
#include "Models/LaunchAtLoginPolicy.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(LaunchAtLoginPolicyTests, DecisionTable) {
    using D = LaunchAtLoginDecision;
    struct Case {
        bool defaultPending, stored, registered;
        D expected;
    };
    // A pending default registers the item if it is not registered yet. In the other cases the
    // system's state wins: a differing stored value is adopted from it, an equal one is kept.
    const Case cases[] = {
        {true, true, false, D::registerItem()}, // the pending default wins over adopting "off"
        {true, false, false, D::registerItem()},
        {true, false, true, D::adopt(true)},
        {true, true, true, D::keep()},
        {false, true, false, D::adopt(false)},
        {false, false, true, D::adopt(true)},
        {false, false, false, D::keep()},
        {false, true, true, D::keep()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchAtLoginPolicy::decide(c.defaultPending, c.stored, c.registered), c.expected)
            << c.defaultPending << c.stored << c.registered;
    }
}

TEST(LaunchAtLoginPolicyTests, OnlyTheShippingIdentifierIsManaged) {
    EXPECT_TRUE(LoginItemPolicy::mayManage(std::string("com.tovrel.Tovrel")));
    // The identifier must match exactly, so a change of case, a suffix or a space at either end is
    // refused, as are an empty and an absent one.
    for (const char* other : {"com.tovrel.tovrel", "COM.TOVREL.TOVREL", "com.tovrel.Tovrel.dev", "com.tovrel.Tovrel ",
                              " com.tovrel.Tovrel", ""}) {
        EXPECT_FALSE(LoginItemPolicy::mayManage(std::string(other))) << other;
    }
    EXPECT_FALSE(LoginItemPolicy::mayManage(std::nullopt));
    EXPECT_STREQ(LoginItemPolicy::NotTheDistributedApp().what(),
                 "Only the installed Tovrel can open at login. This is a development build.");
}
