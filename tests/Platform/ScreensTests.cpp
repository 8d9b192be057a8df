/*
 * Checks how screens are identified and measured, and how a burst of platform changes is folded
 * into one. The screen tests use the real screens of the running QGuiApplication. The observer
 * test replaces the event loop with ManualDeferral, which records what is scheduled and runs it
 * when runPending is called, so the test decides when a change is delivered.
 */
#include "Platform/Screens.h"

#include "Utilities/UUID.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// Runs the deferred action only when the test says so.
struct ManualDeferral {
    std::vector<std::function<void()>> actions;
    int scheduled = 0;
    struct Action final : DeferredAction {
        ManualDeferral* owner;
        std::size_t index;
        // Scheduling again while this is set does nothing, which is how several changes become one
        // run.
        bool pending = false;
        void schedule() override {
            if (pending) return;
            pending = true;
            ++owner->scheduled;
        }
    };
    // These point at actions owned by whoever asked for the deferral, so runPending may be called
    // only while that owner lives.
    std::vector<Action*> live;
    Deferral deferral() {
        return [this](std::function<void()> action) {
            actions.push_back(std::move(action));
            auto made = std::make_unique<Action>();
            made->owner = this;
            // An index stays good when the vector of actions grows, where a pointer into it would
            // not.
            made->index = actions.size() - 1;
            live.push_back(made.get());
            return std::unique_ptr<DeferredAction>(std::move(made));
        };
    }
    void runPending() {
        for (Action* action : live) {
            if (!action->pending) continue;
            // Cleared before the call, so an action that schedules itself again is not ignored.
            action->pending = false;
            actions[action->index]();
        }
    }
};

} // namespace

TEST(ScreensTests, IdentifiersAreUpperCaseUUIDsAndTheFirstScreenIsMain) {
    const std::vector<DisplayIdentity> list = Screens::identities();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list.front().isMain);
    for (const DisplayIdentity& d : list) {
        // 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(d.id.size(), 36u);
        EXPECT_EQ(QString::fromStdString(d.id).toUpper().toStdString(), d.id);
        EXPECT_TRUE(UUID::parse(d.id).has_value()) << d.id;
    }
    EXPECT_EQ(Screens::identifier(*QGuiApplication::screens().front()), list.front().id); // stable
    EXPECT_EQ(Screens::chosen(std::string("no such display")), QGuiApplication::screens().front());
    EXPECT_EQ(Screens::chosen(QString::fromStdString(list.front().id).toLower().toStdString()),
              QGuiApplication::screens().front());
}

TEST(ScreensTests, DisplayBoundsKeepTheCornerAndScaleTheSize) {
    QScreen& screen = *QGuiApplication::screens().front();
    const Rect bounds = Screens::displayBounds(screen);
    EXPECT_EQ(bounds.x, screen.geometry().x());
    // A screen at x 100, 800 wide with a ratio of 2, has bounds at x 100 that are 1600 wide.
    EXPECT_DOUBLE_EQ(bounds.width, screen.geometry().width() * screen.devicePixelRatio());
    const QPointF inside = QPointF(screen.geometry().topLeft()) + QPointF(10, 20);
    EXPECT_EQ(Screens::fromDevice(Screens::toDevice(inside)), inside);
}

TEST(ScreenObserverTests, ManyPlatformChangesBecomeOneChange) {
    ManualDeferral manual;
    ScreenObserver observer(manual.deferral());
    int changes = 0;
    ChangeSignal::Subscription subscription = observer.changes().subscribe([&] { ++changes; });
    observer.start();
    observer.start();
    observer.noteChange();
    observer.noteChange();
    observer.noteChange();
    EXPECT_EQ(changes, 0); // never inside the platform's own notification
    manual.runPending();
    EXPECT_EQ(changes, 1);
    // Nothing was noted since the last run, so nothing is delivered.
    manual.runPending();
    EXPECT_EQ(changes, 1);
    observer.stop();
    observer.start(); // the same observers keep listening across a stop
    observer.noteChange();
    manual.runPending();
    EXPECT_EQ(changes, 2);
}
