/*
 * Chooses an update engine, gives it to a manager and exposes that manager through one sources
 * object. An install tree, a feed and a key must all be found for the feed engine; otherwise
 * NoUpdateEngine takes its place and the rest is wired the same way. feedEngine_ records the
 * choice, and quit() does nothing when it is null. The timers and the moment reader are owned
 * here, beside the manager that uses them.
 */
#include "App/UpdatesAssembly.h"

#include "Platform/BoottimeWakeTimer.h"
#include "Platform/UpdateInstallTree.h"
#include "Platform/UpdateSignature.h"
#include "Services/ApplicationQuit.h"
#include "Services/Updates/FeedUpdateEngine.h"
#include "Services/Updates/LaunchUpdates.h"
#include "Services/Updates/UpdateFeedAddress.h"
#include "Services/Updates/UpdateManager.h"
#include "Services/Updates/UpdateManagerSources.h"
#include "Services/Updates/SessionMomentReader.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <ctime>

namespace tovrel {

namespace {

// With qApp as context, a step still waiting when the application object goes is dropped.
void onNextTurn(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

// Seconds on the clock that counts suspend, for the run's age.
double continuousSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // 12 s and 500000000 ns give 12.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

UpdatesAssembly::UpdatesAssembly(Environment environment) : environment_(std::move(environment)) {
    // The timers and the reader are made first because the engine and the manager are handed
    // pointers or references to them.
    checkTimer_ = std::make_unique<BoottimeWakeTimer>();
    quietTimer_ = std::make_unique<BoottimeWakeTimer>();
    moments_ = std::make_unique<SessionMomentReader>();

    std::unique_ptr<UpdateEngine> engine;
    const auto tree = UpdateInstallTree::locate(environment_.executable);
    const std::string feed = UpdateFeedAddress::effective();
    const auto key = UpdateSignature::compiledPublicKey();
    if (tree && !feed.empty() && key) {
        // Copied into the relaunch callback, which can run long after the local tree is gone.
        const std::filesystem::path launcher = tree->launcher();
        auto feedEngine = std::make_unique<FeedUpdateEngine>(FeedUpdateEngine::Setup{
            .feed = QUrl(QString::fromStdString(feed)),
            .publicKey = *key,
            .tree = *tree,
            .cacheFolder = environment_.cacheFolder / "updates",
            .runningVersion = AppConstants::shortVersion(),
            .checkTimer = checkTimer_.get(),
            .relaunch = [launcher] { ApplicationQuit::shared().requestRelaunch(launcher); },
        });
        // Taken before the move, which leaves the local pointer empty; from there on the engine is
        // owned through the manager.
        feedEngine_ = feedEngine.get();
        engine = std::move(feedEngine);
    } else {
        // The reasons are tested in order and only the first is logged: with neither a tree nor a
        // key, the line names the installation.
        Logger::app().diagnostic([&] {
            return std::string("No self-update: ") + (!tree ? "the installation cannot update itself"
                                                      : feed.empty() ? "the build names no feed"
                                                                     : "the build names no key");
        });
        engine = std::make_unique<NoUpdateEngine>();
    }
    // The callbacks capture the reader itself, not this local name, so they stay valid after the
    // constructor.
    const SessionMomentReader& moments = *moments_;
    manager_ = std::make_unique<UpdateManager>(
        std::move(engine), UpdateManager::Environment{
                               .defaults = environment_.defaults,
                               .flushDefaults = environment_.flushDefaults,
                               .analytics = environment_.analytics,
                               .quietTimer = *quietTimer_,
                               .readMoment = [&moments](double sinceLaunch) { return moments.read(sinceLaunch); },
                               .samplingSeconds = [&moments] { return moments.samplingSeconds(); },
                               .uptime = continuousSeconds,
                               .post = onNextTurn,
                           });
    sources_ = std::make_unique<UpdateManagerSources>(*manager_, onNextTurn);
}

UpdatesAssembly::~UpdatesAssembly() {
    // The sources were built on the manager, so they go first. The manager follows while its
    // timers and reader still exist.
    sources_.reset();
    manager_.reset();
}

// This and updateSource() return the same object, so both views follow one manager.
UpdateStatusSource& UpdatesAssembly::statusSource() { return *sources_; }

UpdateSource& UpdatesAssembly::updateSource() { return *sources_; }

std::unique_ptr<UpdateLaunching> UpdatesAssembly::makeLaunching(std::function<void()> showWhatIsNew) {
    return std::make_unique<LaunchUpdates>(LaunchUpdates::Parts{
        .settings = environment_.settingsStore,
        .defaults = environment_.defaults,
        .analytics = environment_.analytics,
        .currentVersion = AppConstants::shortVersion(),
        .showWhatIsNew = std::move(showWhatIsNew),
        .post = onNextTurn,
    });
}

void UpdatesAssembly::quit() {
    // Must run while the manager lives, since it owns the engine behind this bare pointer.
    if (feedEngine_) feedEngine_->installStagedAtQuit();
}

} // namespace tovrel
