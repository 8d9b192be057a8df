/*
 * Checks how the user's motion setting and the desktop's flag combine into one answer, and when
 * that answer is renewed. Changes in the setting count at once, while changes on the desktop are
 * picked up only between start and stop, and on a later turn of the event loop. Tests therefore
 * change a source, run the loop, and then read the result or the notifications.
 */
#include "Services/AccessibilityPreferences.h"

#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemoryUserDefaults.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace tovrel;

void runLoop() {
    // Several rounds are run because handling one event may post another, which a single round
    // could leave waiting.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

TEST(AccessibilityPreferencesTest, PreferenceCombinedWithTheSystemFlag) {
    // The desktop flag decides only under followSystem; the other two preferences give the same
    // answer for either flag.
    struct Case {
        MotionPreference preference;
        bool system;
        bool expected;
    };
    const Case cases[] = {
        {MotionPreference::followSystem, false, false}, {MotionPreference::followSystem, true, true},
        {MotionPreference::reduced, false, true},       {MotionPreference::reduced, true, true},
        {MotionPreference::full, false, false},         {MotionPreference::full, true, false},
    };
    for (const Case& c : cases) {
        MemoryUserDefaults defaults;
        SettingsStore store(defaults);
        store.update([&](AppSettings& s) { s.overlay.motion = c.preference; });
        MemoryDesktopSettings desktop(c.system);
        AccessibilityPreferences preferences(&store, desktop);
        EXPECT_EQ(preferences.reducesMotion(), c.expected);
        EXPECT_EQ(preferences.systemReducesMotion(), c.system);
    }
    MemoryDesktopSettings desktop(true);
    // Without a store there is no preference to consult, so the desktop's flag is the answer.
    EXPECT_TRUE(AccessibilityPreferences(nullptr, desktop).reducesMotion());
}

TEST(AccessibilityPreferencesTest, FollowsTheSystemOnlyWhileObserving) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    MemoryDesktopSettings desktop;
    AccessibilityPreferences preferences(&store, desktop);
    int notified = 0;
    auto subscription = preferences.changed().subscribe([&] { ++notified; });

    desktop.setReducesMotion(true);
    runLoop();
    EXPECT_FALSE(preferences.reducesMotion()); // not started

    preferences.start();
    preferences.start();
    // Starting twice must not subscribe twice, or each change would be handled more than once.
    EXPECT_EQ(desktop.changed().observerCount(), 1u);
    desktop.setReducesMotion(false);
    desktop.setReducesMotion(true);
    desktop.setReducesMotion(false);
    // The flag flips four times and ends at true, while the preferences still hold false; the
    // flips must merge into one refresh and one notification.
    desktop.setReducesMotion(true);
    EXPECT_FALSE(preferences.reducesMotion()); // refreshed on a later turn
    runLoop();
    EXPECT_TRUE(preferences.reducesMotion());
    EXPECT_EQ(notified, 1);
    preferences.refresh(); // unchanged: nobody is told
    EXPECT_EQ(notified, 1);

    // The setting changes the answer at once, without the system.
    store.update([](AppSettings& s) { s.overlay.motion = MotionPreference::full; });
    // The desktop flag is still true here, so the false comes from the setting alone.
    EXPECT_FALSE(preferences.reducesMotion());

    preferences.stop();
    preferences.stop();
    desktop.setReducesMotion(false);
    runLoop();
    // The desktop went to false after stop, so the old true must still be reported.
    EXPECT_TRUE(preferences.systemReducesMotion());
    preferences.start();
    desktop.setReducesMotion(true);
    desktop.setReducesMotion(false);
    runLoop();
    // Started again, the preferences catch up with the desktop, whose last value is false.
    EXPECT_FALSE(preferences.systemReducesMotion());
}

TEST(AccessibilityPreferencesTest, AStreamOfReducesMotionSeesBothSources) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    MemoryDesktopSettings desktop;
    AccessibilityPreferences preferences(&store, desktop);
    preferences.start();
    ObservationStream<bool> stream([&] { return preferences.reducesMotion(); }, preferences.dependencies());
    std::vector<bool> seen;
    // The handler is attached before the stream starts, so that the initial value is recorded too.
    stream.values().forEach([&](const bool& value) { seen.push_back(value); });
    stream.start();
    runLoop();
    desktop.setReducesMotion(true);
    runLoop();
    store.update([](AppSettings& s) { s.overlay.motion = MotionPreference::full; });
    runLoop();
    // False at the start, true from the desktop, then false again from the setting.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

} // namespace
