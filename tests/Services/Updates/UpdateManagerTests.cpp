/*
 * Tests the update manager's decisions by playing the engine's part: the tests call the client
 * callbacks by hand and look at the replies, checks and installs that follow. Time is a manual
 * timer, deferred steps wait in a queue until runPosted(), and the user's situation is a plain
 * struct the tests change. Many tests hinge on order: the relaunch marker must be written and
 * flushed before the install is asked for, because the process may end right there. The others
 * cover waiting for a quiet moment, failures, and what is reported to analytics and observers.
 */
#include "Platform/ManualWakeTimer.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/Updates/UpdateManager.h"
#include "Services/Updates/UpdateRelaunch.h"
#include "Services/Updates/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tovrel;

namespace {

// Plays the engine's side of the callbacks; records what the manager asked of it.
class FakeEngine final : public UpdateEngine {
public:
    // Shared between the fake and the fixture, because the manager owns the engine and the tests
    // could not reach it otherwise.
    struct State {
        UpdateEngineClient* client = nullptr;
        int checks = 0;
        bool inProgress = false;
        // Empty until the manager has answered, so no reply at all differs from a dismissal.
        std::optional<UpdateChoice> lastReply;
        int installs = 0;
        // What the defaults held when the install was asked for.
        std::optional<UserDefaults::Date> markerAtInstall;
        bool silentAtInstall = false;
        UserDefaults* defaults = nullptr;
    };
    explicit FakeEngine(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::optional<std::string> start(UpdateEngineClient& client) override {
        // The manager starts its engine during construction, which is why the fixture can use
        // client() right away.
        state_->client = &client;
        return std::nullopt;
    }
    // Only counts. What a real check would lead to is played by the test through the callbacks.
    void checkForUpdates() override { ++state_->checks; }
    bool isUpdateInProgress() const override { return state_->inProgress; }
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override { return {}; }

private:
    std::shared_ptr<State> state_;
};

class UpdateManagerTest : public ::testing::Test {
protected:
    UpdateManagerTest() {
        engine->defaults = &defaults;
        // Everything in the environment refers back to the fixture. The uptime comes from the same
        // timer the manager sleeps on, so advance() moves both together.
        manager = std::make_unique<UpdateManager>(
            std::make_unique<FakeEngine>(engine),
            UpdateManager::Environment{
                .defaults = defaults,
                .flushDefaults = [this] { ++flushes; },
                .analytics = analytics,
                .quietTimer = timer,
                .readMoment = [this](double sinceLaunch) {
                    UpdateMoment m = moment;
                    // The launch time comes from the manager, so advancing the timer also ages the
                    // run; the rest is whatever the test last set.
                    m.sinceLaunch = sinceLaunch;
                    return m;
                },
                .samplingSeconds = [this] { return sampling; },
                .uptime = [this] { return timer.now(); },
                .now = [] { return std::chrono::system_clock::now(); },
                .post = [this](std::function<void()> step) { posted.push_back(std::move(step)); },
            });
    }

    UpdateEngineClient& client() { return *engine->client; }
    void runPosted() {
        while (!posted.empty()) {
            // The step leaves the queue before it runs, because it may post another one; the loop
            // then runs that too.
            auto step = std::move(posted.front());
            posted.pop_front();
            step();
        }
    }
    std::function<void(UpdateChoice)> reply() {
        return [this](UpdateChoice choice) { engine->lastReply = choice; };
    }
    // The engine's install: notes what was on disk when it was asked.
    std::function<void()> installBlock() {
        return [this] {
            ++engine->installs;
            // Everything is read at the moment of the call, so a marker written or flushed later
            // would not show up.
            engine->markerAtInstall = defaults.date(UpdateRelaunch::relaunchKey);
            engine->silentAtInstall = defaults.boolean(UpdateRelaunch::silentKey);
            engine->flushesAtInstall = flushes;
        };
    }
    void find(const std::string& version) {
        const UpdateItem item{version, "<ul><li><strong>Cards under the charm</strong></li></ul>"};
        // Both callbacks belong to one find: the first announces the version, the second asks
        // whether to go on with it.
        client().validUpdateFound(item);
        client().updateFound(item, reply());
    }
    // The download finished, nobody asked for it: the engine keeps it for quit.
    void readyForQuit(const std::string& version) {
        // First the manager is asked what to do, then it is handed the block that can install
        // later. Tests that skip the second call leave it ready without a block.
        client().readyToInstall(reply());
        client().willInstallOnQuit(UpdateItem{version, {}}, installBlock());
    }

    struct EngineState : FakeEngine::State {
        // Stays -1 until an install is asked for, which tells "never installed" from "installed
        // without a flush".
        int flushesAtInstall = -1;
    };
    std::shared_ptr<EngineState> engine = std::make_shared<EngineState>();
    MemoryUserDefaults defaults;
    test::RecordingAnalytics analytics;
    ManualWakeTimer timer;
    // Quiet by default: away, idle and no window. Tests that need the wait to last set isAway to
    // false first.
    UpdateMoment moment{.isAway = true, .hasVisibleWindow = false, .idleSeconds = 600};
    double sampling = UpdateTiming::samplingSeconds;
    std::deque<std::function<void()>> posted;
    int flushes = 0;
    // Declared last and so destroyed first, while the timer, defaults and analytics it refers to
    // still exist.
    std::unique_ptr<UpdateManager> manager;
};

} // namespace

TEST_F(UpdateManagerTest, FoundUpdateIsDownloadedAndOfferedOnce) {
    find("2.3");
    EXPECT_EQ(manager->status(), UpdateStatus::available("2.3"));
    EXPECT_EQ(engine->lastReply, UpdateChoice::install);
    EXPECT_EQ(manager->highlights(), std::vector<std::string>{"Cards under the charm"});
    EXPECT_TRUE(manager->firstCheckAnswered());
    find("2.3");
    find("2.4");
    // Three finds give two events: the repeated 2.3 is not reported again, but a different version
    // is.
    EXPECT_EQ(analytics.names, (std::vector<std::string>{"update_available:2.3:quiet", "update_available:2.4:quiet"}));
}

TEST_F(UpdateManagerTest, ReadyUpdateInstallsAtAQuietMomentWithTheMarkerOnDisk) {
    find("2.3");
    moment.isAway = false;
    readyForQuit("2.3");
    EXPECT_EQ(engine->lastReply, UpdateChoice::dismiss);
    EXPECT_TRUE(manager->isWaitingForQuietMoment());
    // Samples fall every 60 seconds, the last of them at 660, and all find the user present.
    timer.advance(700);
    EXPECT_EQ(engine->installs, 0);
    moment.isAway = true;
    // Moves the clock from 700 to 760 and so past the sample at 720, the first to find the user
    // away.
    timer.advance(60);
    EXPECT_EQ(engine->installs, 1);
    EXPECT_TRUE(engine->markerAtInstall);
    EXPECT_FALSE(engine->silentAtInstall);
    EXPECT_EQ(engine->flushesAtInstall, 1);
    EXPECT_FALSE(manager->isWaitingForQuietMoment());
}

TEST_F(UpdateManagerTest, TheWaitAsksHowLongToSleepBeforeEverySample) {
    timer.advance(600); // running long enough
    find("2.3");
    moment.isAway = false;
    sampling = 0.25;
    readyForQuit("2.3");
    EXPECT_EQ(timer.delay(), 0.25);
    // The sleep already set keeps its 0.25 seconds; the new interval counts only from the next
    // sample on.
    sampling = 2;
    timer.advance(0.25);
    EXPECT_EQ(timer.delay(), 2);
    moment.isAway = true;
    timer.advance(2);
    EXPECT_EQ(engine->installs, 1);
}

TEST_F(UpdateManagerTest, AnUpdaterErrorDuringTheWaitLetsALaterReadyInstallQuietly) {
    find("2.3");
    moment.isAway = false;
    readyForQuit("2.3");
    timer.advance(120);
    bool acknowledged = false;
    client().updaterError(UpdateError::of(3002, "swap failed"), [&] { acknowledged = true; });
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(manager->status(), UpdateStatus::none());
    EXPECT_FALSE(manager->isWaitingForQuietMoment());
    // The wait must end together with the update it was for; a timer left running could install
    // the dropped one.
    EXPECT_FALSE(timer.isPending());

    find("2.4");
    readyForQuit("2.4");
    EXPECT_TRUE(manager->isWaitingForQuietMoment());
    moment.isAway = true;
    timer.advance(600);
    // One install in total also shows that the block from 2.3 was never called.
    EXPECT_EQ(engine->installs, 1);
}

TEST_F(UpdateManagerTest, ReadyPublishedTwiceStartsOneWait) {
    find("2.3");
    moment.isAway = false;
    readyForQuit("2.3");
    // The same update is announced again while the first wait is still running.
    client().willInstallOnQuit(UpdateItem{"2.3", {}}, installBlock());
    EXPECT_TRUE(timer.isPending());
    EXPECT_EQ(timer.delay(), 60);
}

TEST_F(UpdateManagerTest, UpdateNowOnAReadyUpdateMarksBeforeInstalling) {
    find("2.3");
    readyForQuit("2.3");
    // The install happens inside this call: no time passes and no posted step is run.
    EXPECT_TRUE(manager->updateNow());
    EXPECT_EQ(engine->installs, 1);
    EXPECT_TRUE(engine->markerAtInstall);
    EXPECT_FALSE(engine->silentAtInstall);
    EXPECT_EQ(engine->flushesAtInstall, 1);
}

TEST_F(UpdateManagerTest, BackgroundUpdateOfAReadyUpdateIsSilentBeforeInstalling) {
    find("2.3");
    readyForQuit("2.3");
    EXPECT_TRUE(manager->updateInBackground());
    EXPECT_EQ(engine->installs, 1);
    EXPECT_TRUE(engine->markerAtInstall);
    // The silent flag is what sets this apart from updateNow(); it tells the next start that the
    // restart was not meant to be seen.
    EXPECT_TRUE(engine->silentAtInstall);
}

TEST_F(UpdateManagerTest, BackgroundUpdateOfADownloadMarksBeforeTheInstallReply) {
    find("2.3");
    ASSERT_TRUE(manager->updateInBackground());
    // The update is known but not ready and the engine is idle, so the request starts a cycle of
    // its own.
    EXPECT_EQ(engine->checks, 1);
    // Nothing is written while the download runs: a later menu restart must not be silent.
    EXPECT_FALSE(defaults.object(UpdateRelaunch::relaunchKey));
    EXPECT_FALSE(defaults.object(UpdateRelaunch::silentKey));

    std::optional<UserDefaults::Date> markerAtReply;
    bool silentAtReply = false;
    int flushesAtReply = -1;
    // Reads the defaults inside the reply itself, since an install reply may end the process
    // before anything else is written.
    client().readyToInstall([&](UpdateChoice choice) {
        EXPECT_EQ(choice, UpdateChoice::install);
        markerAtReply = defaults.date(UpdateRelaunch::relaunchKey);
        silentAtReply = defaults.boolean(UpdateRelaunch::silentKey);
        flushesAtReply = flushes;
    });
    EXPECT_TRUE(markerAtReply);
    EXPECT_TRUE(silentAtReply);
    EXPECT_EQ(flushesAtReply, 1);
    // The deferred restart sees the engine installing and starts no second cycle.
    runPosted();
    EXPECT_EQ(engine->checks, 1);
}

TEST_F(UpdateManagerTest, UpdateNowWhileTheEngineDownloadsWaitsForItsReady) {
    find("2.3");
    engine->inProgress = true;
    EXPECT_TRUE(manager->updateNow());
    // The engine is already busy with this update, so a second check is not asked for.
    EXPECT_EQ(engine->checks, 0);
    readyForQuit("2.3");
    // The ready question is still answered with a dismissal; the install goes through the block,
    // in a posted step.
    EXPECT_EQ(engine->lastReply, UpdateChoice::dismiss);
    runPosted();
    EXPECT_EQ(engine->installs, 1);
    EXPECT_TRUE(engine->markerAtInstall);
    EXPECT_FALSE(manager->isWaitingForQuietMoment());
}

TEST_F(UpdateManagerTest, AFailedAttemptClearsTheBackgroundRequestAndItsMarkers) {
    find("2.3");
    ASSERT_TRUE(manager->updateInBackground());
    client().readyToInstall(reply());
    ASSERT_TRUE(defaults.boolean(UpdateRelaunch::silentKey));
    // Takes back the request and both markers. A silent flag left behind would also hide a later,
    // ordinary restart.
    client().aborted(UpdateError::of(3002));
    EXPECT_FALSE(manager->isBackgroundRequested());
    EXPECT_FALSE(defaults.object(UpdateRelaunch::relaunchKey));
    EXPECT_FALSE(defaults.object(UpdateRelaunch::silentKey));
    EXPECT_EQ(manager->failures(), 1);

    // The next ready update of this run waits for a quiet moment and is not silent.
    client().updaterError(UpdateError::of(3002), nullptr);
    find("2.4");
    readyForQuit("2.4");
    EXPECT_TRUE(manager->isWaitingForQuietMoment());
    timer.advance(600);
    EXPECT_EQ(engine->installs, 1);
    EXPECT_FALSE(engine->silentAtInstall);
}

TEST_F(UpdateManagerTest, NothingToUpdateWritesNothing) {
    EXPECT_FALSE(manager->updateNow());
    EXPECT_FALSE(manager->updateInBackground());
    manager->restartToUpdate();
    // Stored defaults must stay empty, because a marker without an update would make the next
    // start look like a relaunch after one.
    EXPECT_TRUE(defaults.stored().empty());
    EXPECT_EQ(engine->checks, 0);
    find("2.3");
    manager->restartToUpdate(); // available: nothing yet
    EXPECT_TRUE(defaults.stored().empty());
    EXPECT_EQ(engine->checks, 0);
}

TEST_F(UpdateManagerTest, RestartWithoutABlockAsksForAnInstallingCycle) {
    find("2.3");
    // Ready without an install block: there is nothing to call directly, so a restart has to go
    // through another cycle.
    client().readyToInstall(reply());
    ASSERT_EQ(manager->status(), UpdateStatus::ready("2.3"));
    manager->restartToUpdate();
    EXPECT_EQ(engine->checks, 1);
    client().readyToInstall(reply());
    // The second ready question comes from the requested cycle, so it gets an install where an
    // unasked one gets a dismissal.
    EXPECT_EQ(engine->lastReply, UpdateChoice::install);
    EXPECT_TRUE(defaults.date(UpdateRelaunch::relaunchKey));
}

TEST_F(UpdateManagerTest, ReadyWithoutAFoundUpdateNamesTheNewVersion) {
    // No version was ever announced, so the title has to do without a number.
    client().readyToInstall(reply());
    EXPECT_EQ(manager->status().menuTitle(), "Restart to update to the new version");
}

TEST_F(UpdateManagerTest, AbortsCountByStageAndNoUpdateIsIgnored) {
    manager->checkForUpdates();
    // 1001 means there was no update: it answers the first check but is not a failure.
    client().aborted(UpdateError::of(1001));
    client().cycleFinished(UpdateError::of(1001));
    EXPECT_EQ(manager->failures(), 0);
    EXPECT_TRUE(manager->firstCheckAnswered());
    // The stage in the event follows from the code: 1002 is the check, 2003 and 2001 the download.
    // 999 fits neither and counts as install.
    client().aborted(UpdateError::of(1002));
    client().aborted(UpdateError::of(2003));
    client().aborted(UpdateError::of(999));
    client().downloadFailed(UpdateItem{"2.3", {}}, UpdateError::of(2001));
    EXPECT_EQ(manager->failures(), 4);
    EXPECT_EQ(analytics.names, (std::vector<std::string>{
                                    "update_failed:com.tovrel.update:1002:check:quiet",
                                    "update_failed:com.tovrel.update:2003:download:quiet",
                                    "update_failed:com.tovrel.update:999:install:quiet",
                                    "update_failed:com.tovrel.update:2001:download:quiet",
                                }));
}

TEST_F(UpdateManagerTest, ADownloadFailureLetsALaterReadyWaitForQuiet) {
    find("2.3");
    ASSERT_TRUE(manager->updateNow());
    // The failure must also drop the pending updateNow(), or the next ready update would install
    // at once.
    client().downloadFailed(UpdateItem{"2.3", {}}, UpdateError::of(2001));
    engine->inProgress = true; // no new install request reaches the flow
    client().willInstallOnQuit(UpdateItem{"2.3", {}}, installBlock());
    runPosted();
    EXPECT_EQ(engine->installs, 0);
    EXPECT_TRUE(manager->isWaitingForQuietMoment());
}

TEST_F(UpdateManagerTest, TheSubstituteHasAnsweredFromTheStart) {
    EXPECT_FALSE(manager->firstCheckAnswered());
    // With an engine that offers no updates no check will ever answer, so the manager counts as
    // answered from the start. Null callbacks are passed where this path must not call them.
    UpdateManager substitute(std::make_unique<NoUpdateEngine>(),
                             UpdateManager::Environment{.defaults = defaults,
                                                        .flushDefaults = nullptr,
                                                        .analytics = analytics,
                                                        .quietTimer = timer,
                                                        .readMoment = nullptr,
                                                        .samplingSeconds = nullptr,
                                                        .uptime = [] { return 0.0; },
                                                        .now = [] { return std::chrono::system_clock::now(); },
                                                        .post = nullptr});
    EXPECT_TRUE(substitute.firstCheckAnswered());
    EXPECT_FALSE(substitute.updateNow());
}

TEST_F(UpdateManagerTest, ObserversHearOnlyChanges) {
    int changes = 0;
    manager->onChange([&] { ++changes; });
    find("2.3"); // highlights, status, first answer
    const int afterFind = changes;
    EXPECT_GE(afterFind, 3);
    find("2.3");
    // The same version again changes no value, so no observer may be called.
    EXPECT_EQ(changes, afterFind);
}
