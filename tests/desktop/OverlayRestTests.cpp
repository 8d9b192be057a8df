// The overlay's frame clock resting while the rope sleeps and the pointer rests, on a real X
// display (run by run-desktop): the pointer's own events end the rest, also during another
// program's grab, and a settings change still reaches the rope. Pointer events come from XTest
// (xdotool's relative moves and clicks), as a real mouse's do.
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/Screens.h"
#include "Services/AutomaticTerminationGuard.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/OverlayWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace tovrel;

namespace {

template <class Done> bool spinUntil(Done done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

struct NoProcess final : AutomaticTerminationControlling {
    void disableAutomaticTermination(std::string_view) override {}
    void enableAutomaticTermination(std::string_view) override {}
};

// A shown rope under reduced motion (it sleeps within seconds), the pointer far from it.
struct Fixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    ScreenObserver screens;
    NoProcess process;
    AutomaticTerminationGuard guard{process};
    std::unique_ptr<OverlayWindowController> controller;
    int frames = 0;

    Fixture() {
        store.update([](AppSettings& s) {
            s.overlay.startupAnimation = false;
            s.overlay.anchor = OverlayAnchor::topCenter;
            s.overlay.horizontalOffset = 0;
            s.overlay.motion = MotionPreference::reduced;
        });
        controller = std::make_unique<OverlayWindowController>(store, screens, OverlayServices::standalone(store), guard,
                                                               std::make_unique<FixedWindowList>());
        controller->notificationHooks().onFrame = [this] { ++frames; };
        xdotool("mousemove 20 700");
        controller->start();
    }

    bool resting() const { return controller->clock().isResting(); }
};

// Holds the pointer grabbed by a client of its own, as a drag source or a menu does.
struct PointerGrab {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool grabbed = false;
    PointerGrab() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
    }
    ~PointerGrab() { xcb_disconnect(c); }
};

} // namespace

TEST(OverlayRestTests, ThePointersOwnEventsEndTheRestEvenDuringAnotherProgramsGrab) {
    Fixture f;
    ASSERT_TRUE(spinUntil([&] { return f.resting(); }, 20000)) << "the clock never rested";
    // At rest the clock still ticks, slowly, so the hour and the swing saves keep counting.
    const int before = f.frames;
    ASSERT_TRUE(spinUntil([&] { return f.frames > before; }, 2000));
    EXPECT_TRUE(f.resting());

    // A move there and back ends where it began, so only the pointer's events can tell.
    xdotool("mousemove_relative 8 0 mousemove_relative -- -8 0");
    EXPECT_TRUE(spinUntil([&] { return !f.resting(); }, 3000)) << "a pointer move did not end the rest";
    ASSERT_TRUE(spinUntil([&] { return f.resting(); }, 5000)) << "the clock did not rest again";

    PointerGrab grab;
    ASSERT_TRUE(grab.grabbed);
    xdotool("mousemove_relative 8 0 mousemove_relative -- -8 0");
    EXPECT_TRUE(spinUntil([&] { return !f.resting(); }, 3000)) << "a move during a grab did not end the rest";
    ASSERT_TRUE(spinUntil([&] { return f.resting(); }, 5000));
    xdotool("click 1"); // taken by the grab, so nothing on the desktop sees it
    EXPECT_TRUE(spinUntil([&] { return !f.resting(); }, 3000)) << "a button press did not end the rest";
}

TEST(OverlayRestTests, ASettingsChangeStillReachesARestingRope) {
    Fixture f;
    ASSERT_TRUE(spinUntil([&] { return f.resting(); }, 20000)) << "the clock never rested";
    f.store.update([](AppSettings& s) { s.overlay.ropeStyle = RopeStyle::leather; });
    EXPECT_TRUE(spinUntil([&] { return f.controller->viewModel().styleTransition().style == RopeStyle::leather; }, 3000));
    // The new style woke the rope.
    EXPECT_FALSE(f.resting());
}

// A swing's turned images are let go once the rope sleeps.
TEST(OverlayRestTests, AnAsleepRopeLetsGoOfItsSwingsImages) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    QImage large(600, 600, QImage::Format_ARGB32_Premultiplied);
    large.fill(QColor(200, 100, 50));
    for (int degrees = 0; degrees < 40 && cache.bytes() <= DeviceImageCache::kRestingBytes; degrees += 5) {
        QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&canvas);
        p.rotate(degrees);
        cache.draw(p, QRectF(0, 0, 600, 600), large);
    }
    ASSERT_GT(cache.bytes(), DeviceImageCache::kRestingBytes);
    Fixture f;
    ASSERT_TRUE(spinUntil([&] { return f.controller->viewModel().isSleeping(); }, 20000)) << "the rope never slept";
    EXPECT_TRUE(spinUntil([&] { return cache.bytes() <= DeviceImageCache::kRestingBytes; }, 2000))
        << cache.bytes() << " bytes kept";
}

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
