#include "App/AppDelegate.h"
#include "Platform/AtomicFile.h"
#include "Platform/DetachedLaunch.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/InstanceServer.h"
#include "Platform/PrivateFolder.h"
#include "Platform/SingleInstance.h"
#include "Platform/SystemLog.h"
#include "Platform/TerminationSignals.h"
#include "Services/ApplicationQuit.h"
#include "Platform/XdgAppFolders.h"
#include "Services/CustomCharmStore.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"
#include "Utilities/ResourceFolder.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

// Where the running copy listens, and whether this start became it.
struct InstanceClaim {
    std::optional<tovrel::SingleInstance> instance;
    std::filesystem::path socket;
    std::string failure;
    bool toldRunning = false; // another copy runs and was told to reopen
};

// The socket lies in $XDG_RUNTIME_DIR, or in a private folder of the cache folder whenever that
// folder cannot serve (unset, missing, under a file, too long for a socket address, something in
// the way at the socket's path): every start then meets the copy that runs, whichever it used.
InstanceClaim claimInstance(const tovrel::AppFolders& folders) {
    using tovrel::SingleInstance;
    const std::filesystem::path fallbackFolder = folders.cache() / "runtime";
    // A copy that had to fall back stays the running one even when the runtime folder has come
    // to serve since (the sound library, for one, creates a missing one).
    if (const auto fallback = SingleInstance::socketPath(fallbackFolder, folders.identifier());
        fallback && SingleInstance::reopenRunning(*fallback)) {
        return {std::nullopt, *fallback, {}, true};
    }
    std::string failure = "no usable runtime folder";
    const auto tryFolder = [&](const std::filesystem::path& folder) -> std::optional<InstanceClaim> {
        const auto socket = SingleInstance::socketPath(folder, folders.identifier());
        if (!socket) {
            failure = "the socket path in " + folder.string() + " is too long";
            return std::nullopt;
        }
        SingleInstance instance = SingleInstance::claim(*socket);
        if (instance.role() == SingleInstance::Role::alone) {
            failure = instance.failure();
            return std::nullopt;
        }
        InstanceClaim claim{std::nullopt, *socket, {}, instance.role() == SingleInstance::Role::secondary};
        claim.instance.emplace(std::move(instance));
        return claim;
    };
    if (const std::filesystem::path runtime(variable("XDG_RUNTIME_DIR")); runtime.is_absolute()) {
        if (auto claim = tryFolder(runtime)) return std::move(*claim);
    }
    if (const auto fallback = tovrel::ensurePrivateFolder(fallbackFolder)) {
        if (auto claim = tryFolder(*fallback)) return std::move(*claim);
    }
    return {std::nullopt, {}, failure};
}

// Temporary files of writes that a killed run left: only the one running copy may sweep them,
// before anything of it writes.
void removeOwnStaleTemporaries(const tovrel::AppFolders& folders) {
    for (const auto& folder : {folders.config(), folders.data(), tovrel::CustomCharmStore::defaultDirectory(folders)})
        tovrel::removeStaleTemporaries(folder);
}

} // namespace

int main(int argc, char** argv) {
    using namespace tovrel;
    // The journal before the first line is logged, and the resources before anything reads them.
    Logger::setSink(std::make_shared<SystemLogSink>());
    ResourceFolder::setShared(std::make_shared<ExecutableResourceFolder>());
    // Termination signals wait until the event loop can take them: a SIGTERM during start-up
    // still runs the ordered shutdown instead of ending the process on the spot.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    // One program per user, decided before anything else is opened.
    const XdgAppFolders folders(AppConstants::bundleIdentifier());
    InstanceClaim claim = claimInstance(folders);
    if (claim.toldRunning) return 0;
    std::optional<SingleInstance>& instance = claim.instance;
    if (instance) {
        removeOwnStaleTemporaries(folders);
    } else {
        Logger::app().error("Running without the single-instance socket: " + claim.failure);
    }

    if (!desktopIsThere()) return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tovrel"); // tray hosts show it as the item's title
    QApplication::setQuitOnLastWindowClosed(false);
    // Every quit marks the program as quitting first: the toolkit then closes the windows, and a
    // welcome closed that way must not be taken for the user leaving it.
    ApplicationQuit::setShared([] { QCoreApplication::quit(); });
    TerminationSignals termination([](int) { ApplicationQuit::shared().request(); });
    sigprocmask(SIG_UNBLOCK, &held, nullptr);

    const std::vector<std::string> arguments(argv, argv + argc);
    auto delegate = std::make_unique<AppDelegate>();
    std::unique_ptr<InstanceServer> server;
    if (instance && instance->role() == SingleInstance::Role::primary)
        server = std::make_unique<InstanceServer>(instance->takeListeningSocket(), claim.socket,
                                                  [&delegate] { delegate->applicationShouldHandleReopen(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        // Down first, so a start that comes meanwhile is told to reopen rather than reading
        // settings this run is still writing.
        delegate->applicationWillTerminate();
        if (server) server->close();
    });
    QTimer::singleShot(0, &app, [&] { delegate->applicationDidFinishLaunching(arguments); });
    const int status = app.exec();
    server.reset();
    delegate.reset();
    // An update relaunch starts the new version only now: this run has let go of the single
    // instance and written everything, so the new one becomes the running copy.
    if (const auto& target = ApplicationQuit::shared().relaunchTarget()) {
        std::string failure;
        if (!launchDetached(*target, {}, failure))
            Logger::app().error("Could not start the updated program " + target->string() + ": " + failure);
    }
    return status;
}
