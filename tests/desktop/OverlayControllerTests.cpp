// The overlay window controller on a real X display (run by run-desktop): fades, the hooks,
// the termination hold, the window level and the pointer queries.
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/Screens.h"
#include "Services/AutomaticTerminationGuard.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Overlay/OverlayWindowController.h"

#include <QAnimationDriver>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or the time runs out; true when it held.
template <class Done> bool spinUntil(Done done, int milliseconds = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        spin(5);
    return done();
}

// Animations advance only when the test says: on a loaded host the event loop can sleep past a
// whole fade, which would end it before the test acts inside it.
class SteppedAnimations final : public QAnimationDriver {
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations&) = delete;
    SteppedAnimations& operator=(const SteppedAnimations&) = delete;
    // Since the driver was last started, as the animation timer reads it.
    qint64 elapsed() const override { return now_ - startedAt_; }
    // Moves the animations' time on in frames of at most 16 ms, handling events between them.
    void pass(int milliseconds) {
        for (int left = milliseconds; left > 0; left -= 16) {
            now_ += std::min(left, 16);
            advance();
            QCoreApplication::processEvents();
        }
    }

protected:
    void start() override {
        startedAt_ = now_;
        QAnimationDriver::start();
    }

private:
    qint64 now_ = 0, startedAt_ = 0;
};

struct CountingProcess final : AutomaticTerminationControlling {
    int holds = 0;
    void disableAutomaticTermination(std::string_view) override { ++holds; }
    void enableAutomaticTermination(std::string_view) override { --holds; }
};

struct Fixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    ScreenObserver screens;
    CountingProcess process;
    AutomaticTerminationGuard guard{process};
    bool reducesMotion = false;
    std::unique_ptr<OverlayWindowController> controller;

    Fixture() {
        store.update([](AppSettings& s) {
            s.overlay.startupAnimation = false;
            s.overlay.anchor = OverlayAnchor::topCenter;
            s.overlay.horizontalOffset = 0;
        });
        OverlayServices services = OverlayServices::standalone(store);
        services.reducesMotion = [this] { return reducesMotion; };
        controller = std::make_unique<OverlayWindowController>(store, screens, std::move(services), guard,
                                                               std::make_unique<FixedWindowList>());
    }

    OverlaySettings shown(bool enabled = true) const {
        OverlaySettings s = store.settings().overlay;
        s.isEnabled = enabled;
        return s;
    }
};

} // namespace

TEST(OverlayControllerTests, HideShowHideWithinAFadeLeavesTheLaterFadeToEndIt) {
    SteppedAnimations animations;
    Fixture f;
    f.controller->apply(f.shown());
    OverlayPanel* panel = f.controller->panel();
    ASSERT_NE(panel, nullptr);
    f.controller->apply(f.shown(false));
    animations.pass(100);
    EXPECT_LT(panel->windowOpacity(), 1);
    f.controller->apply(f.shown());
    EXPECT_EQ(f.controller->panel(), panel); // shown again before the fade ended: the same panel
    EXPECT_EQ(panel->windowOpacity(), 1);
    animations.pass(60);
    f.controller->apply(f.shown(false));
    animations.pass(200); // past the end of the first fade, inside the second
    EXPECT_EQ(f.controller->panel(), panel);
    animations.pass(static_cast<int>(OverlayWindowController::kFadeSeconds * 1000));
    EXPECT_TRUE(spinUntil([&] { return f.controller->panel() == nullptr; }));
}

TEST(OverlayControllerTests, WithReducedMotionHidingTearsDownAtOnce) {
    Fixture f;
    f.reducesMotion = true;
    f.controller->apply(f.shown());
    ASSERT_NE(f.controller->panel(), nullptr);
    EXPECT_EQ(f.controller->panel()->windowOpacity(), 1);
    f.controller->apply(f.shown(false));
    EXPECT_EQ(f.controller->panel(), nullptr);
}

TEST(OverlayControllerTests, PresenceAndTheTerminationHoldFollowTheSettings) {
    Fixture f;
    std::vector<bool> presence;
    int moved = 0;
    f.controller->notificationHooks().onPresenceChange = [&](bool shown) { presence.push_back(shown); };
    f.controller->notificationHooks().onCharmMoved = [&] { ++moved; };
    f.controller->start();
    f.controller->start();
    ASSERT_TRUE(spinUntil([&] { return !presence.empty(); }));
    EXPECT_EQ(presence, std::vector<bool>{true});
    EXPECT_GE(moved, 1); // placed
    EXPECT_EQ(f.process.holds, 0);
    f.store.update([](AppSettings& s) { s.overlay.isEnabled = false; });
    ASSERT_TRUE(spinUntil([&] { return presence.size() == 2; }));
    EXPECT_FALSE(presence.back());
    EXPECT_EQ(f.process.holds, 1);
    f.controller->stop();
    EXPECT_EQ(f.process.holds, 0);
    EXPECT_EQ(f.controller->panel(), nullptr);
}

TEST(OverlayControllerTests, TheWindowModeSetsTheLevelAtOnce) {
    Fixture f;
    f.controller->apply(f.shown());
    ASSERT_NE(f.controller->panel(), nullptr);
    EXPECT_EQ(f.controller->panel()->level(), WindowMode::onTop);
    OverlaySettings desktop = f.shown();
    desktop.windowMode = WindowMode::desktop;
    f.controller->apply(desktop);
    EXPECT_EQ(f.controller->panel()->level(), WindowMode::desktop);
}

TEST(OverlayControllerTests, TheCharmColumnHangsUnderTheAnchorOfAVisiblePanel) {
    Fixture f;
    EXPECT_FALSE(f.controller->charmColumn());
    f.controller->apply(f.shown());
    ASSERT_TRUE(spinUntil([&] { return f.controller->panel()->isVisible(); }));
    const std::optional<QRectF> column = f.controller->charmColumn();
    ASSERT_TRUE(column);
    const QRect frame = f.controller->panel()->geometry();
    const Point anchor = f.controller->viewModel().snapshot().anchor();
    EXPECT_NEAR(column->center().x(), frame.x() + anchor.x, 1e-6);
    EXPECT_GE(column->width(), 24);
    EXPECT_NEAR(column->top(), frame.y() + anchor.y, 1e-6);
    EXPECT_LE(column->bottom(), frame.bottom() + 1);
    // The pointer is nowhere near the charm: every click passes through.
    EXPECT_EQ(f.controller->inputArea(), OverlayPointer::InputArea::none);
}

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
