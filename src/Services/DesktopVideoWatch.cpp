/*
 * Wires the window list, idle inhibitors, workspace changes and screen frames of this desktop into
 * one full-screen video watcher, which pulls its data through callbacks.
 */
#include "Services/DesktopVideoWatch.h"

#include "Platform/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <unistd.h>

namespace tovrel {

namespace {

Rect logicalFrame(const QScreen& screen) {
    const QRect g = screen.geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

} // namespace

// The callbacks read members through this, so the sources are declared before watcher_: they are
// built before it and destroyed after it.
DesktopVideoWatch::DesktopVideoWatch(const SettingsStore& settingsStore)
    : settingsStore_(settingsStore), windows_([](const Rect& device) { return Screens::fromDevice(device); }),
      watcher_([this] { return windows_.windows(); }, [this] { return inhibitors_.holders(); },
               [this]() -> std::optional<Rect> {
                   // The display is looked up on each call, so a changed setting counts from the
                   // next query.
                   const QScreen* screen = Screens::chosen(settingsStore_.settings().overlay.displayID);
                   if (!screen) return std::nullopt;
                   return logicalFrame(*screen);
               },
               &DesktopVideoWatch::screenFrames, &workspace_.changes(), getpid()) {}

std::vector<Rect> DesktopVideoWatch::screenFrames() {
    std::vector<Rect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) frames.push_back(logicalFrame(*screen));
    return frames;
}

} // namespace tovrel
