/*
 * Drives the controller of the customize window through opening, switching section, closing and
 * opening again, with a fake host that counts the calls it receives. The host must be set before
 * present, which asks it whether a welcome is still waiting and only then saves swings and
 * requests content. The window outlives a close, while its content is built anew for the next
 * opening.
 */
#include "Services/CustomizeWindowController.h"
#include "Services/TitledWindows.h"
#include "Services/WindowCentering.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

class FakeHost final : public CustomizeWindowHost {
public:
    bool isWelcomeAwaitingName() const override { return awaitingName; }
    void bringWelcomeForward() override { ++welcomeForward; }
    void saveSwings() override { ++swingsSaved; }
    std::unique_ptr<QWidget> makeCustomizeContent(CustomizeNavigation&) override {
        auto content = std::make_unique<QLabel>(QStringLiteral("content %1").arg(++contentsMade));
        // A fixed size gives the window definite dimensions, which the centring check relies on.
        content->setFixedSize(600, 400);
        return content;
    }
    void reclaimArtwork() override { ++reclaimed; }

    bool awaitingName = false;
    int welcomeForward = 0, swingsSaved = 0, contentsMade = 0, reclaimed = 0;
};

// Several passes, because handling one event can post another, such as a deferred deletion or a
// move reported by the platform.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(CustomizeWindowController, PresentOpensCentredAndSwitchesSectionsInPlace) {
    FakeHost host;
    CustomizeWindowController controller;
    controller.setHost(&host);
    EXPECT_EQ(controller.window(), nullptr);

    controller.present(CustomizeSection::about);
    ASSERT_TRUE(controller.window());
    QWidget* window = controller.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Customize Tovrel"));
    EXPECT_TRUE(TitledWindows::isMarked(window));
    EXPECT_EQ(controller.navigation().section(), CustomizeSection::about);
    EXPECT_EQ(host.swingsSaved, 1);
    EXPECT_EQ(host.contentsMade, 1);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->frameGeometry().topLeft(), WindowCentering::origin(window->frameGeometry().size(), area));

    // Another section while open: same window, same place, same content.
    window->move(window->pos() + QPoint(30, 20));
    settle();
    // Read back after settling instead of assumed, since the platform may adjust the requested
    // position.
    const QPoint moved = window->pos();
    controller.present(CustomizeSection::create);
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(window->pos(), moved);
    EXPECT_EQ(controller.navigation().section(), CustomizeSection::create);
    EXPECT_EQ(host.contentsMade, 1);
    EXPECT_EQ(host.swingsSaved, 2);
}

TEST(CustomizeWindowController, ClosingReleasesTheContentAndPresentingBuildsItAgain) {
    FakeHost host;
    CustomizeWindowController controller;
    controller.setHost(&host);
    controller.present(CustomizeSection::library);
    // QPointer turns null when the widget is destroyed, so the test can see the deletion without
    // touching a dangling pointer.
    QPointer<QWidget> first = controller.content();
    ASSERT_TRUE(first);

    controller.window()->close();
    settle();
    EXPECT_FALSE(first); // the view tree and its models are gone
    EXPECT_EQ(controller.content(), nullptr);
    EXPECT_EQ(host.reclaimed, 1);
    EXPECT_FALSE(controller.window()->isVisible());

    controller.present(CustomizeSection::appearance);
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(host.contentsMade, 2);
    ASSERT_TRUE(controller.content());
    EXPECT_EQ(qobject_cast<QLabel*>(controller.content())->text(), QStringLiteral("content 2"));
}

TEST(CustomizeWindowController, AWelcomeWaitingForANameComesForwardInstead) {
    FakeHost host;
    host.awaitingName = true;
    CustomizeWindowController controller;
    controller.setHost(&host);
    controller.present(CustomizeSection::about);
    EXPECT_EQ(host.welcomeForward, 1);
    EXPECT_EQ(controller.window(), nullptr);
    // The section asked for was about; library is still the starting value, so the refused request
    // left no trace in the navigation.
    EXPECT_EQ(controller.navigation().section(), CustomizeSection::library);
    EXPECT_EQ(host.swingsSaved, 0);
}

} // namespace
} // namespace tovrel
