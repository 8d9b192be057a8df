/*
 * Exercises the window controllers that put the welcome and the follow prompt on screen, using
 * real Qt widgets. The controller asks a factory for a card and hands it the actions; the tests
 * keep those actions and call them as the card's buttons would. Closing the window and calling an
 * action both end in the presenter, which stores the result, logs completion or requests a quit.
 * ApplicationQuit is shared by presenter and controller, so a close during shutdown can be told
 * from one made by the user.
 */
#include "AnalyticsRecorder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/ApplicationQuit.h"
#include "Services/FollowPromptWindowController.h"
#include "Services/SettingsStore.h"
#include "Services/TitledWindows.h"
#include "Services/WelcomeWindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

using namespace tovrel;

namespace {

struct Fixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    test::AnalyticsRecorder analytics;
    int quits = 0;
    // Has to come before presenter and controller: the presenter's callback reaches it and the
    // controller receives it.
    ApplicationQuit quitting{[this] { ++quits; }};
    WelcomePresenter presenter{store, [] {}, [this] { quitting.request(); }};
    WelcomeCardActions actions;
    int cards = 0;
    WelcomeWindowController controller{presenter,
                                       [this](WelcomeCardActions a, bool, const std::string&) -> QWidget* {
                                           // Replaced with each new card, so actions belongs to
                                           // the card built last.
                                           actions = std::move(a);
                                           ++cards;
                                           return new QWidget;
                                       },
                                       quitting};
};

} // namespace

TEST(WelcomeWindowController, ClosingWithoutANameQuitsOnce) {
    Fixture f;
    f.controller.offerIfDue();
    ASSERT_TRUE(f.controller.isShowing());
    ASSERT_TRUE(f.controller.isAwaitingName());
    EXPECT_EQ(f.controller.window()->windowRole(), "welcome");
    EXPECT_TRUE(TitledWindows::isMarked(f.controller.window()));
    EXPECT_EQ(f.controller.window()->windowTitle(), "Welcome to Tovrel");
    EXPECT_TRUE(f.controller.window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f.controller.window()->windowFlags() & Qt::WindowMinimizeButtonHint);
    // close() returns true when the close event was accepted. Here that same event also leads to
    // the quit request, as no name was given.
    EXPECT_TRUE(f.controller.window()->close());
    EXPECT_EQ(f.quits, 1);
    EXPECT_FALSE(f.controller.isShowing());
    EXPECT_TRUE(f.analytics.events().empty());
}

TEST(WelcomeWindowController, ClosesWhileQuittingAreAcceptedAndChangeNothing) {
    Fixture f;
    f.controller.offerIfDue();
    // Marking comes before the close, so the nameless close that would count one quit in the test
    // above counts none here.
    f.quitting.markQuitting();
    EXPECT_TRUE(f.controller.window()->close());
    EXPECT_EQ(f.quits, 0);
    EXPECT_TRUE(f.store.settings().displayName.empty());
}

TEST(WelcomeWindowController, OnClosedRunsOnceAndShowAgainBuildsAFreshCard) {
    Fixture f;
    f.controller.offerIfDue();
    // Giving the name stores it but does not end the welcome; from here on a close completes it
    // instead of quitting.
    ASSERT_TRUE(f.actions.name("Ann"));
    EXPECT_FALSE(f.controller.isAwaitingName());
    int closed = 0;
    int showing = 0;
    auto subscription = f.controller.showingChanged().subscribe([&] { ++showing; });
    f.controller.setOnClosed([&] { ++closed; });
    // The window is still open, so showAgain closes it first, which runs the onClosed handler, and
    // then has a second card built.
    f.controller.showAgain();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.cards, 2);
    EXPECT_TRUE(f.controller.isShowing());
    // These are the second card's actions. The handler was used up by the first close, so closed
    // stays at 1.
    f.actions.dismiss();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(showing, 3); // hidden by the close, shown again, hidden
    // Two closes but one event: completion was logged at the first.
    EXPECT_EQ(f.analytics.events(), std::vector<std::string>{"welcome_completed:start"});
    EXPECT_EQ(f.quits, 0);
}

TEST(WelcomeWindowController, ExploreCompletesOnceAsExplore) {
    Fixture f;
    f.controller.offerIfDue();
    f.actions.name("Ann");
    f.actions.explore();
    EXPECT_FALSE(f.controller.isShowing());
    EXPECT_EQ(f.analytics.events(), std::vector<std::string>{"welcome_completed:explore"});
}

TEST(FollowPromptWindowController, ClosingDeclinesAndTheRoleIsSet) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    // Launch 3 makes the prompt due, and the same number is expected back below as the launch at
    // which it was shown.
    store.update([](AppSettings& s) { s.milestones.launchCount = 3; });
    FollowPromptPresenter presenter(store);
    std::function<void(FollowPromptAnswer)> answer;
    FollowPromptWindowController controller(presenter, [&](std::function<void(FollowPromptAnswer)> a) -> QWidget* {
        answer = std::move(a);
        return new QWidget;
    });
    controller.offerIfDue();
    ASSERT_TRUE(presenter.isPresented());
    EXPECT_EQ(controller.window()->windowRole(), "follow-prompt");
    EXPECT_TRUE(TitledWindows::isMarked(controller.window()));
    EXPECT_EQ(controller.window()->windowTitle(), "Enjoying Tovrel?");
    // Closing the window takes the place of an answer from the card: the prompt ends and the
    // launch is recorded, without the answer callback being called.
    controller.window()->close();
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_EQ(store.settings().milestones.followPromptShownAtLaunch, 3);
}
