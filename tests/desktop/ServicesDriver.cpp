// Runs the sound, reduced-motion and full-screen video services on their own, for the desktop
// tests, until the program's composition root wires them:
//   tovrel_services_driver sound    commands on stdin: "entrance", "play SOUND", "burst SOUND COUNT"
//                                   (COUNT sounds 0.13 s apart), "quit"; prints
//                                   "connected" / "disconnected" as the sound server comes and goes
//   tovrel_services_driver motion   prints "reduced 0|1" for every value of the reduced-motion stream
//   tovrel_services_driver watch [SCREEN]   prints "active 0|1" for every change of the full-screen
//                                   video watcher, watching the named screen (else the primary)
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/PortalDesktopSettings.h"
#include "Platform/PulseAudioOutput.h"
#include "Platform/Screens.h"
#include "Platform/SteadyClock.h"
#include "Platform/TerminationSignals.h"
#include "Services/AccessibilityPreferences.h"
#include "Services/AudioService.h"
#include "Services/DesktopAudio.h"
#include "Services/DesktopVideoWatch.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SettingsStore.h"
#include "Utilities/RawValue.h"
#include "Utilities/ResourceFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace tovrel;

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int runSound(QGuiApplication& app) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    store.update([](AppSettings& s) { s.soundVolume = 1; });
    ExecutableResourceFolder resources;
    SteadyClock clock;
    auto playback = std::make_unique<PulseAudioOutput>(clock);
    const PulseAudioOutput* pulse = playback.get();
    auto output = DesktopAudio::makeOutput(std::move(playback), clock);
    AudioService service(store, std::move(output), resources, clock, DesktopAudio::screenFrames, mainLoopDeferral());

    bool connected = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pulse->isConnected() == connected) return;
        connected = !connected;
        say(connected ? "connected" : "disconnected");
    });
    watch.start(20);

    const auto command = [&](const std::string& line) {
        if (line == "quit") {
            QCoreApplication::quit();
        } else if (line == "entrance") {
            service.playEntrance();
            say("asked entrance");
        } else if (line.starts_with("burst ")) {
            const std::size_t space = line.find(' ', 6);
            const auto sound = fromRawValue<CharmSound>(line.substr(6, space - 6));
            int left = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
            if (!sound || left <= 0) return;
            auto* timer = new QTimer(&app);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, [&service, timer, sound, left]() mutable {
                service.play(*sound, 1);
                if (--left == 0) timer->deleteLater();
            });
            service.play(*sound, 1);
            if (--left > 0) timer->start(130);
            say("asked burst");
        } else if (line.starts_with("play ")) {
            if (const auto sound = fromRawValue<CharmSound>(line.substr(5))) service.play(*sound, 1);
            say("asked " + line.substr(5));
        }
    };
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, static_cast<std::size_t>(count));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            command(line);
        }
    });
    const int status = app.exec();
    service.stop();
    service.shutdown();
    return status;
}

int runMotion(QGuiApplication& app) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    PortalDesktopSettings portal;
    AccessibilityPreferences preferences(&store, portal);
    preferences.start();
    ObservationStream<bool> stream([&] { return preferences.reducesMotion(); }, preferences.dependencies());
    stream.values().forEach([](const bool& reduced) { say(std::string("reduced ") + (reduced ? "1" : "0")); });
    stream.start();
    const int status = app.exec();
    preferences.stop();
    return status;
}

int runWatch(QGuiApplication& app, const std::string& screenName) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name().toStdString() == screenName) {
            store.update([&](AppSettings& s) { s.overlay.displayID = Screens::identifier(*screen); });
        }
    }
    DesktopVideoWatch video(store);
    FullscreenVideoWatcher& watcher = video.watcher();
    auto subscription = watcher.changed().subscribe([&] { say(std::string("active ") + (watcher.isActive() ? "1" : "0")); });
    // Evaluations are reported, so a test knows one ran after a change it made.
    std::uint64_t reported = 0;
    QTimer evaluations;
    QObject::connect(&evaluations, &QTimer::timeout, [&] {
        if (watcher.evaluations() == reported) return;
        reported = watcher.evaluations();
        say("evaluated");
    });
    watcher.start();
    evaluations.start(20);
    say(std::string("started ") + (watcher.isActive() ? "1" : "0"));
    const int status = app.exec();
    watcher.stop();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    QGuiApplication app(argc, argv);
    TerminationSignals termination([](int) { QCoreApplication::quit(); });
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sound") return runSound(app);
    if (mode == "motion") return runMotion(app);
    if (mode == "watch") return runWatch(app, argc > 2 ? argv[2] : "");
    std::fprintf(stderr, "usage: tovrel_services_driver sound|motion|watch [SCREEN]\n");
    return 2;
}
