#include "App/TrayPlaceholder.h"
#include "Platform/FileUserDefaults.h"
#include "Platform/Screens.h"
#include "Platform/TerminationSignals.h"
#include "Platform/XdgAppFolders.h"
#include "Services/AutomaticTerminationGuard.h"
#include "Services/SettingsStore.h"
#include "Utilities/AppConstants.h"
#include "Views/Overlay/OverlayWindowController.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// Qt aborts with a page of text when it finds no display; say it in one line instead.
bool desktopIsThere() {
    const auto platform = variable("QT_QPA_PLATFORM");
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland")) return true;
    const auto display = variable("DISPLAY");
    if (!display.empty()) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool reached = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (reached) return true;
        if (variable("WAYLAND_DISPLAY").empty()) {
            std::fprintf(stderr, "tovrel: cannot open the display %.*s\n", static_cast<int>(display.size()),
                         display.data());
            return false;
        }
    }
    if (!variable("WAYLAND_DISPLAY").empty()) return true;
    std::fprintf(stderr, "tovrel: no desktop to show on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!desktopIsThere()) return 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tovrel::TerminationSignals termination([](int) { QCoreApplication::quit(); });
    tovrel::TrayPlaceholder tray;
    // Until the composition root: the overlay with the stored settings.
    tovrel::FileUserDefaults defaults(tovrel::XdgAppFolders(tovrel::AppConstants::bundleIdentifier()));
    tovrel::SettingsStore settings(defaults);
    tovrel::ScreenObserver screens;
    tovrel::NoAutomaticTermination process;
    tovrel::AutomaticTerminationGuard terminationGuard(process);
    tovrel::OverlayWindowController overlay(settings, screens, tovrel::OverlayServices::standalone(settings),
                                            terminationGuard);
    overlay.start();
    const int status = app.exec();
    overlay.stop();
    return status;
}
