/*
 * Checks how an action type and target become a NotificationAction, and when two card
 * presentations or progress values count as equal.
 */
#include "Services/Notifications/CardPresentation.h"

#include <gtest/gtest.h>

using namespace tovrel;
using Type = Announcement::ActionType;

// An empty library target becomes an action without a value, and openCreate drops its target
// instead of failing on it. A link outside the policy yields no action, just like a type that has
// none.
TEST(NotificationAction, FollowsTheActionTypeAndTheLinkPolicy) {
    using A = NotificationAction;
    struct Case {
        Type type;
        const char* target;
        std::optional<NotificationAction> action;
    } cases[] = {
        {Type::openLibrary, "", A{A::OpenLibrary{std::nullopt}}},
        {Type::openLibrary, "winter", A{A::OpenLibrary{"winter"}}},
        {Type::openCharm, "star", A{A::OpenCharm{"star"}}},
        {Type::openCreate, "ignored", A{A::OpenCreate{}}},
        {Type::openUrl, "https://youtu.be/x", A{A::OpenURL{"https://youtu.be/x"}}},
        {Type::openUrl, "https://evil.example/", std::nullopt},
        {Type::openUrl, "javascript:alert(1)", std::nullopt},
        {Type::openNotifications, "", std::nullopt},
        {Type::none, "x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NotificationAction::make(c.type, c.target), c.action) << c.target;
    EXPECT_EQ(NotificationAction::make(Type::openUrl, "https://youtu.be/x")->analyticsName(), "open_url");
    EXPECT_EQ(NotificationAction::make(Type::openLibrary, "")->analyticsName(), "open_library");
}

TEST(CardPresentation, TokensAndProgressCompare) {
    CardPresentation a{CardPresentation::Update{"2.0", {}, UpdateProgress::idle()}, UUID::random()};
    // The token takes part in equality, so the same content under a fresh token is a different
    // card. Changing the progress of a copy keeps its token, which lets one card be followed
    // through its updates.
    CardPresentation again{a.content, UUID::random()};
    EXPECT_NE(a, again);
    CardPresentation moved = a;
    moved.update()->progress = UpdateProgress::downloading(0.5);
    EXPECT_EQ(moved.token, a.token);
    // Progress of unknown size equals itself but differs from a known 0.0.
    EXPECT_EQ(UpdateProgress::downloading(std::nullopt), UpdateProgress::downloading(std::nullopt));
    EXPECT_NE(UpdateProgress::downloading(std::nullopt), UpdateProgress::downloading(0.0));
    EXPECT_TRUE(UpdateProgress::restarting().isBusy());
    EXPECT_FALSE(UpdateProgress::failed().isBusy());
}
