#include "App/AppDelegate.h"
#include "Platform/InstanceServer.h"
#include "Platform/SingleInstance.h"
#include "Platform/TerminationSignals.h"
#include "Services/ApplicationQuit.h"
#include "Platform/XdgAppFolders.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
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

// $XDG_RUNTIME_DIR; without it, a private folder in the program's cache folder.
std::optional<std::filesystem::path> runtimeFolder(const std::string& identifier) {
    const std::filesystem::path runtime(variable("XDG_RUNTIME_DIR"));
    if (runtime.is_absolute()) return runtime;
    const std::filesystem::path fallback = tovrel::XdgAppFolders(identifier).cache() / "runtime";
    std::error_code error;
    std::filesystem::create_directories(fallback, error);
    if (error || ::chmod(fallback.c_str(), 0700) != 0) return std::nullopt;
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tovrel;
    // Termination signals wait until the event loop can take them: a SIGTERM during start-up
    // still runs the ordered shutdown instead of ending the process on the spot.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    // One program per user, decided before anything else is opened.
    const std::string identifier = AppConstants::bundleIdentifier();
    std::optional<std::filesystem::path> socket;
    if (const auto folder = runtimeFolder(identifier)) socket = SingleInstance::socketPath(*folder, identifier);
    std::optional<SingleInstance> instance;
    if (socket) {
        instance.emplace(SingleInstance::claim(*socket));
        if (instance->role() == SingleInstance::Role::secondary) return 0;
        if (instance->role() == SingleInstance::Role::alone)
            Logger::app().error("Running without the single-instance socket: " + instance->failure());
    } else {
        Logger::app().error("Running without the single-instance socket: no usable runtime folder.");
    }

    if (!desktopIsThere()) return 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every quit marks the program as quitting first: the toolkit then closes the windows, and a
    // welcome closed that way must not be taken for the user leaving it.
    ApplicationQuit::setShared([] { QCoreApplication::quit(); });
    TerminationSignals termination([](int) { ApplicationQuit::shared().request(); });
    sigprocmask(SIG_UNBLOCK, &held, nullptr);

    const std::vector<std::string> arguments(argv, argv + argc);
    AppDelegate delegate;
    std::unique_ptr<InstanceServer> server;
    if (instance && instance->role() == SingleInstance::Role::primary)
        server = std::make_unique<InstanceServer>(instance->takeListeningSocket(), *socket,
                                                  [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        // Down first, so a start that comes meanwhile is told to reopen rather than reading
        // settings this run is still writing.
        delegate.applicationWillTerminate();
        if (server) server->close();
    });
    QTimer::singleShot(0, &app, [&] { delegate.applicationDidFinishLaunching(arguments); });
    return app.exec();
}
