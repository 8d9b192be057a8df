// Runs the sound, reduced-motion, full-screen video and session-presence services on their own,
// for the desktop tests, until the program's composition root wires them:
//   tovrel_services_driver sound    commands on stdin: "entrance", "play SOUND", "burst SOUND COUNT"
//                                   (COUNT sounds 0.13 s apart), "quit"; prints
//                                   "connected" / "disconnected" as the sound server comes and goes
//   tovrel_services_driver motion   prints "reduced 0|1" for every value of the reduced-motion stream
//   tovrel_services_driver watch [SCREEN]   prints "active 0|1" for every change of the full-screen
//                                   video watcher, watching the named screen (else the primary)
//   tovrel_services_driver presence commands on stdin: "presence" prints the session's idle time,
//                                   lock and display sleep; "moment" the update's moment; "quit"
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/PortalDesktopSettings.h"
#include "Platform/PulseAudioOutput.h"
#include "Platform/Screens.h"
#include "Platform/SessionPresence.h"
#include "Platform/SteadyClock.h"
#include "Platform/TerminationSignals.h"
#include "Services/AccessibilityPreferences.h"
#include "Services/AudioService.h"
#include "Services/DesktopAudio.h"
#include "Services/DesktopVideoWatch.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SettingsStore.h"
#include "Services/Updates/SessionMomentReader.h"
#include "Utilities/RawValue.h"
#include "Utilities/ResourceFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace tovrel;

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Runs `command` for each line read from stdin; quits at its end.
class CommandLines {
public:
    explicit CommandLines(std::function<void(const std::string&)> command)
        : command_(std::move(command)), input_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { readSome(); });
    }

private:
    void readSome() {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            input_.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending_.append(bytes, static_cast<std::size_t>(count));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            command_(line);
        }
    }

    std::function<void(const std::string&)> command_;
    QSocketNotifier input_;
    std::string pending_;
};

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
    CommandLines input(command);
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

// One line per command: "presence" gives what the session reports, "moment" what a waiting
// update would sample (with the test moment file, when TOVREL_TEST_MOMENT names one).
int runPresence(QGuiApplication& app) {
    const SessionPresence presence;
    const SessionMomentReader moments;
    const auto bit = [](bool value) { return std::string(value ? "1" : "0"); };
    const auto number = [](double value) { return QString::number(value, 'f', 3).toStdString(); };
    CommandLines input([&](const std::string& line) {
        if (line == "presence") {
            say("presence idle " + number(presence.idleSeconds()) + " locked " + bit(presence.isLocked()) + " asleep " +
                bit(presence.isDisplayAsleep()));
        } else if (line == "moment") {
            const UpdateMoment moment = moments.read(1);
            say("moment away " + bit(moment.isAway) + " window " + bit(moment.hasVisibleWindow) + " idle " +
                number(moment.idleSeconds) + " since " + number(moment.sinceLaunch) + " period " +
                number(moments.samplingSeconds()) + " quiet " + bit(UpdateTiming::shouldInstall(moment)));
        } else if (line == "quit") {
            QCoreApplication::quit();
        }
    });
    say("ready");
    return app.exec();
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
    if (mode == "presence") return runPresence(app);
    std::fprintf(stderr, "usage: tovrel_services_driver sound|motion|watch [SCREEN]|presence\n");
    return 2;
}
