/*
 * Runs the registry sync with a real installation store and settings on top of fake timers,
 * network, keychain and registry. start() builds and starts the sync, and each submission then
 * waits in the registry state until answer() gives it an outcome. After such a step the helpers
 * let the queued work through, so a test can count posts() directly. The clock is kStart plus the
 * time the fake timers have moved, which keeps retries and dates in step. The last test covers the
 * daily count's date rules on their own.
 */
#include "Services/Registry/RegistrySync.h"

#include "FakeKeychain.h"
#include "Platform/MemoryUserDefaults.h"
#include "RegistryFakes.h"
#include "Services/Registry/DailyActive.h"
#include "Services/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;
using test::FakeRegistryClient;

namespace {

const SystemTime kStart = sys_days{2026y / 3 / 9} + 9h;

struct RecordingAnalytics final : UserAnalyticsService {
    std::vector<UUID> ids;
    std::vector<std::string> events;
    bool crashed = false;
    void setInstallationID(const UUID& id) override { ids.push_back(id); }
    void log(const AnalyticsEvent& event) override { events.push_back(event.name()); }
    bool previousRunCrashed() const override { return crashed; }
};

RegistryResponse acceptance(SystemTime seen, std::optional<std::string> city = std::nullopt) {
    return RegistryResponse{std::move(city), std::nullopt, std::optional<std::string>("IN"), seen};
}

// The sync uses the members above it, so it is declared last and destroyed first. A network watch
// it still holds reaches into `network` when it goes.
struct SyncFixture : ::testing::Test {
    test::TemporaryFolder folder;
    test::LogCapture log;
    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    RecordingAnalytics analytics;
    std::shared_ptr<test::KeychainState> keychain = std::make_shared<test::KeychainState>();
    InstallationStore store{folder.path(), std::make_unique<test::FakeKeychain>(keychain)};
    test::FakeTimers timers;
    test::FakeNetwork network;
    std::shared_ptr<FakeRegistryClient::State> registry = std::make_shared<FakeRegistryClient::State>();
    bool configured = true;
    std::unique_ptr<RegistrySync> sync;

    // Dates and timers share one clock, so advance() also makes records grow older.
    SystemTime now() const { return kStart + timers.elapsed; }

    void start(const std::string& name = "Mira") {
        // The name is in place before the sync exists, so it belongs to the first submission and
        // is not a later change.
        settings.update([&](AppSettings& s) { s.displayName = name; });
        sync = std::make_unique<RegistrySync>(RegistrySync::Collaborators{
            .store = store,
            .client = configured ? std::make_unique<FakeRegistryClient>(registry) : nullptr,
            .settingsStore = settings,
            .analytics = analytics,
            .facts = {"linux", "12.0.0", "1.0.0", "x64"},
            .installEvidence = [] { return std::optional<SystemTime>(kStart - days(10)); },
            .now = [this] { return now(); },
            .timers = timers,
            .network = &network,
            .retryInterval = seconds(900),
        });
        sync->start();
        // The keychain answers first, then the queued work runs, so work that needs the key finds
        // it settled.
        keychain->answer();
        timers.runSoon();
    }
    void answer(const RegistryOutcome& outcome) {
        registry->answer(outcome);
        // An outcome can lead to a new identity, whose key goes to the keychain, before the next
        // submission is queued.
        keychain->answer();
        timers.runSoon();
    }
    void rename(const std::string& name) {
        settings.update([&](AppSettings& s) { s.displayName = name; });
        timers.runSoon();
    }
    // A settings change that touches no fact in the record. The volume flips between 0.25 and
    // 0.75, so each call is a real change.
    void touchASetting() {
        settings.update([](AppSettings& s) { s.soundVolume = s.soundVolume > 0.5 ? 0.25 : 0.75; });
        timers.runSoon();
    }
    // Counts submissions made, answered or not; the list never shrinks.
    std::size_t posts() const { return registry->requests.size(); }
};

} // namespace

TEST_F(SyncFixture, FirstStartSubmitsTheNewRecord) {
    start();
    ASSERT_EQ(posts(), 1u);
    const RegistryRequest& sent = registry->requests[0];
    EXPECT_EQ(sent.nickname, "Mira");
    EXPECT_EQ(sent.platform, "linux");
    EXPECT_EQ(sent.osName, "linux");
    EXPECT_EQ(sent.writeKey, store.record()->writeKey);
    EXPECT_EQ(sent.installedAt, kStart - days(10));
    EXPECT_EQ(analytics.ids, std::vector<UUID>{store.record()->installationId});
    EXPECT_EQ(analytics.events, std::vector<std::string>{"daily_active"});

    answer(acceptance(now(), "Pune"));
    EXPECT_EQ(store.record()->city, "Pune");
    EXPECT_EQ(store.record()->uploaded, store.record()->current());
    EXPECT_EQ(sync->lastAcceptedAt(), now());
    EXPECT_FALSE(sync->lastError());
    // Acceptance leaves no retry behind; armedDelays() already leaves out the hourly check.
    EXPECT_TRUE(timers.armedDelays().empty());
}

TEST_F(SyncFixture, WithoutARegistryStartStillKeepsTheRecord) {
    configured = false;
    analytics.crashed = true;
    start();
    EXPECT_FALSE(sync->isConfigured());
    EXPECT_TRUE(std::filesystem::exists(store.fileURL()));
    // The crash of the previous run is kept even though there is nowhere to send it.
    EXPECT_EQ(store.record()->pendingCrashes, 1);
    EXPECT_EQ(analytics.ids.size(), 1u);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"daily_active"});
    // Without a client, sync() reports that it started nothing.
    EXPECT_FALSE(sync->sync());
    timers.advance(hours(25));
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"daily_active", "daily_active"}));
    EXPECT_FALSE(sync->lastAcceptedAt());
    EXPECT_FALSE(sync->lastError());
}

TEST_F(SyncFixture, AnEmptyNameIsNeverSentUntilOneIsGiven) {
    // A name of blanks counts as empty. Three hours of hourly checks must not send it either.
    start("  ");
    EXPECT_EQ(posts(), 0u);
    timers.advance(hours(3));
    EXPECT_EQ(posts(), 0u);
    rename("Mira");
    ASSERT_EQ(posts(), 1u);
    EXPECT_EQ(registry->requests[0].nickname, "Mira");
}

TEST_F(SyncFixture, BusyRepliesBackOffByDoublingUpToSixHours) {
    start();
    // The wait doubles from 900 s: 1800, 3600, 7200, 14400. The next would be 28800, which is cut
    // to 21600, and there it stays.
    const std::vector<seconds> expected = {seconds(900), seconds(1800), seconds(3600), seconds(7200),
                                           seconds(14400), seconds(21600), seconds(21600)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(posts(), i + 1);
        answer(RegistryError::busy(503));
        EXPECT_EQ(timers.armedDelays(), std::vector<seconds>{expected[i]}) << i;
        // Stopping one second short and then adding it pins the retry to its exact moment. The
        // hourly checks that fire meanwhile must not submit early.
        timers.advance(expected[i] - seconds(1));
        EXPECT_EQ(posts(), i + 1) << "before the retry " << i;
        timers.advance(seconds(1));
    }
    // Answers the submission left open by the last retry of the loop. Acceptance sets the wait
    // back to 900 s, which the next busy reply then uses.
    answer(acceptance(now()));
    EXPECT_EQ(sync->backoff(), seconds(900));
    rename("Mira K");
    answer(RegistryError::busy(429));
    EXPECT_EQ(timers.armedDelays(), std::vector<seconds>{seconds(900)});
}

TEST_F(SyncFixture, UnreachableRetriesAtTheIntervalAndWhenTheNetworkReturns) {
    // Otherwise the watch would fire as soon as it is set up, and the retry would not have to
    // wait.
    network.reachable = false;
    start();
    answer(RegistryError::busy(503));
    timers.advance(seconds(900));
    answer(RegistryError::unreachable());
    // The busy reply had raised the next wait to 1800 s, yet an unreachable registry is tried
    // again after the plain interval of 900 s.
    EXPECT_EQ(timers.armedDelays(), std::vector<seconds>{seconds(900)});
    EXPECT_EQ(sync->backoff(), seconds(1800)); // kept for the next busy reply
    EXPECT_EQ(posts(), 2u);
    network.report();
    timers.runSoon();
    EXPECT_EQ(posts(), 3u);
    answer(acceptance(now()));
    // Once a submission is accepted, the watch on the network is given up.
    EXPECT_FALSE(network.isWatched());
}

TEST_F(SyncFixture, AfterBusyOrRefusalOnlyTheTimerOrNewFactsSubmit) {
    struct Case {
        RegistryError error;
        bool timerResubmits;
    };
    for (const Case& c : {Case{RegistryError::busy(429), true}, Case{RegistryError::refused(404), false}}) {
        registry = std::make_shared<FakeRegistryClient::State>();
        // start() builds the new sync before it assigns it, so without this reset two of them
        // would share the timers and the network for a moment.
        sync.reset();
        // In the second pass the record was last accepted as "Mira 429". Setting the name back to
        // "Mira" makes it due again.
        start();
        ASSERT_EQ(posts(), 1u);
        answer(c.error);
        EXPECT_EQ(sync->lastError(), c.error);
        for (int i = 0; i < 5; ++i) touchASetting();
        network.report();
        timers.runSoon();
        // 899 s and then 1 s add up to the retry interval. After busy the second step submits
        // again, after a refusal nothing does.
        timers.advance(seconds(899));
        EXPECT_EQ(posts(), 1u) << c.error.status;
        timers.advance(seconds(1));
        EXPECT_EQ(posts(), c.timerResubmits ? 2u : 1u) << c.error.status;
        // The retry has to be answered first, because a rename starts no second submission while
        // one is open.
        if (c.timerResubmits) answer(c.error);
        const std::size_t before = posts();
        // The status in the name makes it new in each pass, as in "Mira 404", and a new fact lifts
        // even a refusal.
        const std::string name = "Mira " + std::to_string(c.error.status);
        rename(name);
        EXPECT_EQ(posts(), before + 1) << c.error.status;
        EXPECT_EQ(registry->requests.back().nickname, name);
        answer(acceptance(now()));
    }
    EXPECT_EQ(log.messages("app").back(), "The registry refused this installation (404).");
}

TEST_F(SyncFixture, TriggersDuringASubmissionStartNoSecond) {
    start();
    touchASetting();
    rename("Mira K");
    timers.advance(hours(2));
    EXPECT_EQ(posts(), 1u);
    // True although no new submission starts, because one is already on its way.
    EXPECT_TRUE(sync->sync());
    EXPECT_EQ(posts(), 1u);
    answer(acceptance(now()));
    // The name changed meanwhile: still due, sent at the next trigger.
    EXPECT_TRUE(store.record()->isDue(now()));
    // Acceptance covers the name that was sent, "Mira", and does not itself trigger the next
    // submission.
    EXPECT_EQ(posts(), 1u);
    touchASetting();
    ASSERT_EQ(posts(), 2u);
    EXPECT_EQ(registry->requests[1].nickname, "Mira K");
}

TEST_F(SyncFixture, ARefusedNewIdentityStartsOverOnce) {
    start();
    const UUID first = store.record()->installationId;
    answer(RegistryError::refused(403));
    // The refusal of an identity that was never accepted leads straight to a new one and a second
    // submission, without waiting for a timer.
    ASSERT_EQ(posts(), 2u);
    const UUID second = store.record()->installationId;
    EXPECT_NE(second, first);
    EXPECT_EQ(registry->requests[1].writeKey, store.record()->writeKey);
    EXPECT_NE(registry->requests[1].writeKey, registry->requests[0].writeKey);
    EXPECT_EQ(analytics.ids, (std::vector<UUID>{first, second}));
    // The first refusal is not reported as an error, as the fresh identity is still being tried.
    EXPECT_FALSE(sync->lastError());
    answer(RegistryError::refused(403));
    // The second refusal must not start over again, or a registry that refuses everything would
    // get an endless row of new identities.
    EXPECT_EQ(posts(), 2u);
    EXPECT_EQ(store.record()->installationId, second);
    EXPECT_EQ(sync->lastError(), RegistryError::refused(403));
    EXPECT_EQ(log.messages("app").back(), "The registry refused this installation (403).");
}

TEST_F(SyncFixture, AnAcceptedIdentityIsKeptOnRefusal) {
    start();
    answer(acceptance(now()));
    const UUID id = store.record()->installationId;
    // A day later the accepted record is due again, which brings the second submission.
    timers.advance(hours(25));
    ASSERT_EQ(posts(), 2u);
    answer(RegistryError::refused(403));
    // The earlier acceptance protects the identity, so the same 403 that replaces a new one is
    // only reported here.
    EXPECT_EQ(store.record()->installationId, id);
    EXPECT_EQ(sync->lastError(), RegistryError::refused(403));
}

TEST_F(SyncFixture, AcceptanceCountsOffTheCrashesSentAndClearsAMissingPlace) {
    analytics.crashed = true;
    start();
    ASSERT_EQ(registry->requests[0].crashes, 1);
    // Two more crashes are recorded while the submission that reports one is open.
    store.update([](InstallationRecord& r) { r.pendingCrashes = 3; r.city = "Old town"; });
    answer(acceptance(now()));
    // Only what was sent is counted off: 3 - 1 = 2. The reply names no city, so the old one is
    // cleared and not kept.
    EXPECT_EQ(store.record()->pendingCrashes, 2);
    EXPECT_FALSE(store.record()->city);
    ASSERT_TRUE(store.record()->isDue(now()));
    touchASetting();
    ASSERT_EQ(posts(), 2u);
    EXPECT_EQ(registry->requests[1].crashes, 2);
    answer(acceptance(now()));
    // The second reply counts off the remaining 2, and a count of zero is stored as no value.
    EXPECT_FALSE(store.record()->pendingCrashes);
}

TEST_F(SyncFixture, AKeychainThatCannotBeReadStopsSubmissions) {
    start();
    answer(acceptance(now()));
    sync.reset();
    // The next run: the record is on disk, the keyring does not answer.
    keychain->readFails = true;
    // A second store on the same folder plays the next run. It finds the accepted record on disk
    // but cannot read the key.
    InstallationStore next(folder.path(), std::make_unique<test::FakeKeychain>(keychain));
    // Thirty hours on, the record would be due, so it is the missing key that holds the submission
    // back.
    timers.advance(hours(30));
    RegistrySync again(RegistrySync::Collaborators{
        .store = next,
        .client = std::make_unique<FakeRegistryClient>(registry),
        .settingsStore = settings,
        .analytics = analytics,
        .facts = {"linux", "12.0.0", "1.0.0", "x64"},
        .installEvidence = {},
        .now = [this] { return now(); },
        .timers = timers,
        .network = &network,
    });
    again.start();
    keychain->answer();
    timers.runSoon();
    rename("Mira K");
    timers.advance(hours(2));
    // The one post is from the first run. Neither the rename nor the hourly checks may submit
    // without a key.
    EXPECT_EQ(posts(), 1u);
    EXPECT_EQ(next.keyState(), InstallationStore::KeyState::unavailable);
}

TEST_F(SyncFixture, TheDayIsCountedOncePerLocalDay) {
    start();
    timers.advance(hours(10));
    EXPECT_EQ(analytics.events.size(), 1u);
    timers.advance(hours(16)); // past midnight of the next day, whatever the time zone
    EXPECT_EQ(analytics.events.size(), 2u);
    // Compared through localDayKey() because the date at this moment depends on the time zone of
    // the machine.
    EXPECT_EQ(settings.settings().privacy.lastActiveDay, DailyActive::localDayKey(now()));
}

TEST(DailyActiveTests, DueOnAnyOtherDay) {
    EXPECT_EQ(DailyActive::dayKey(2026, 3, 9), "2026-03-09");
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(DailyActive::dayKey(987, 12, 31), "0987-12-31");
    struct Case {
        std::optional<std::string> last;
        const char* today;
        std::optional<std::string> due;
    };
    // The day is due whenever it differs from the last one counted, earlier or later. The result
    // is the day to record, or no value when today is already counted.
    const Case cases[] = {
        {std::nullopt, "2026-03-09", "2026-03-09"},
        {"2026-03-09", "2026-03-09", std::nullopt},
        {"2026-03-08", "2026-03-09", "2026-03-09"},
        {"2026-03-10", "2026-03-09", "2026-03-09"}, // the clock went back
    };
    for (const Case& c : cases) EXPECT_EQ(DailyActive::due(c.last, c.today), c.due) << c.today;
}
