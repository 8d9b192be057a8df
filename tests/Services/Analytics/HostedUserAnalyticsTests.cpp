/*
 * Drives the hosted analytics service with fake timers, a fixed wall clock and an upload that
 * keeps what it is given instead of sending it. Logged events gather in the service's queue, a
 * timer turns them into one JSON body, and the fake stores the parsed body beside its completion
 * callback. A test then answers that callback itself, so it decides how long a batch stays in
 * flight and whether it counts as delivered. Queue checks follow the answer, because events leave
 * the queue only once their batch is delivered.
 */
#include "Services/Analytics/HostedUserAnalytics.h"

#include "Services/Registry/RegistryFakes.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;

namespace {

// Advancing the fake timers does not move this clock, so event times can be compared exactly as
// 2026-03-09T09:00:00Z.
const SystemTime kNow = sys_days{2026y / 3 / 9} + 9h;

// The service owns the upload, so results go through pointers into vectors that the fixture keeps
// and can still read.
struct FakeUpload final : AnalyticsUpload {
    std::vector<Json>* bodies;
    std::vector<std::function<void(bool)>>* waiting;
    FakeUpload(std::vector<Json>* b, std::vector<std::function<void(bool)>>* w) : bodies(b), waiting(w) {}
    void send(const std::string& body, std::function<void(bool)> done) override {
        bodies->push_back(Json::parse(body));
        waiting->push_back(std::move(done));
    }
    void waitForPending(int) override {}
};

// The vectors and timers are declared before the service because its initialiser uses them; they
// are also destroyed after it.
struct AnalyticsFixture : ::testing::Test {
    test::FakeTimers timers;
    std::vector<Json> bodies;
    std::vector<std::function<void(bool)>> waiting;
    HostedUserAnalytics analytics{AnalyticsConfiguration{"https://events.test/batch", "key-1", "Lantern"},
                                  std::make_unique<FakeUpload>(&bodies, &waiting), timers, false,
                                  [] { return kNow; }};
    void answer(bool delivered) {
        // The callback leaves the list before it runs, so a send started from inside it can append
        // safely. Answers go oldest first, and at least one must be waiting.
        auto done = std::move(waiting.front());
        waiting.erase(waiting.begin());
        done(delivered);
    }
};

} // namespace

TEST(AnalyticsConfigurationTests, ReadsAnHttpsServiceOrSaysWhyNot) {
    const auto good = AnalyticsConfiguration::parse(R"({"endpoint": "https://127.0.0.1:8443/e", "appKey": "k", "name": "Lantern"})");
    ASSERT_TRUE(std::holds_alternative<AnalyticsConfiguration>(good));
    EXPECT_EQ(std::get<AnalyticsConfiguration>(good).name, "Lantern");
    for (const char* bad : {"", "[]", R"({"endpoint": "http://a.test", "appKey": "k"})",
                            R"({"endpoint": "https:///path", "appKey": "k"})", R"({"endpoint": "https://a.test"})",
                            R"({"endpoint": "https://a.test", "appKey": ""})", R"({"endpoint": 3, "appKey": "k"})"})
        EXPECT_TRUE(std::holds_alternative<std::string>(AnalyticsConfiguration::parse(bad))) << bad;
    const auto unnamed = AnalyticsConfiguration::parse(R"({"endpoint": "https://a.test", "appKey": "k"})");
    EXPECT_EQ(std::get<AnalyticsConfiguration>(unnamed).name, "");
}

TEST_F(AnalyticsFixture, BatchesCarryTheLowerCaseIdentityStampedWhenSent) {
    analytics.log(AnalyticsEvent::appLaunch(AnalyticsEvent::LaunchType::manual)); // before the identity
    analytics.setInstallationID(*UUID::parse("12345678-9ABC-DEF0-1234-56789ABCDEF0"));
    analytics.log(AnalyticsEvent::dailyActive());
    // The batch is due 60 s after the first event: nothing at 59, one body at 60.
    timers.advance(seconds(59));
    EXPECT_TRUE(bodies.empty());
    timers.advance(seconds(1));
    ASSERT_EQ(bodies.size(), 1u);
    const Json& batch = bodies[0];
    EXPECT_EQ(batch["userId"], "12345678-9abc-def0-1234-56789abcdef0");
    EXPECT_EQ(batch["appKey"], "key-1");
    ASSERT_EQ(batch["events"].size(), 2u);
    EXPECT_EQ(batch["events"][0]["name"], "app_launch");
    EXPECT_EQ(batch["events"][0]["parameters"]["launch_type"], "manual");
    EXPECT_TRUE(batch["events"][1]["parameters"].is_object());
    EXPECT_TRUE(batch["events"][1]["parameters"].empty());
    EXPECT_EQ(batch["events"][1]["time"], "2026-03-09T09:00:00Z");
    answer(true);
    EXPECT_TRUE(analytics.queue().empty());
}

// The first failure is retried after 60 s and the second after 120 s, each checked one second
// early and then on time.
TEST_F(AnalyticsFixture, AFailedBatchStaysAndBacksOff) {
    analytics.log(AnalyticsEvent::dailyActive());
    timers.advance(seconds(60));
    answer(false);
    EXPECT_EQ(analytics.queue().size(), 1u);
    timers.advance(seconds(59));
    EXPECT_EQ(bodies.size(), 1u);
    timers.advance(seconds(1));
    ASSERT_EQ(bodies.size(), 2u);
    answer(false);
    timers.advance(seconds(119));
    EXPECT_EQ(bodies.size(), 2u);
    timers.advance(seconds(1));
    EXPECT_EQ(bodies.size(), 3u);
    answer(true);
    EXPECT_TRUE(analytics.queue().empty());
}

TEST_F(AnalyticsFixture, AFullBatchLeavesAtOnceAndTheQueueIsCapped) {
    for (std::size_t i = 0; i < AnalyticsQueue::kBatchSize; ++i) analytics.log(AnalyticsEvent::dailyActive());
    // No time passes here, so only a send that is already due can run.
    timers.advance(seconds(0));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["events"].size(), AnalyticsQueue::kBatchSize);
    // The first batch is still unanswered and still counts towards the capacity, so these events
    // overflow it. Delivery then removes exactly one batch.
    for (std::size_t i = 0; i < AnalyticsQueue::kCapacity + 10; ++i) analytics.log(AnalyticsEvent::dailyActive());
    EXPECT_EQ(analytics.queue().size(), AnalyticsQueue::kCapacity);
    EXPECT_GT(analytics.queue().dropped(), 0u);
    answer(true);
    EXPECT_EQ(analytics.queue().size(), AnalyticsQueue::kCapacity - AnalyticsQueue::kBatchSize);
}

TEST_F(AnalyticsFixture, FinishSendsWhatWaits) {
    analytics.log(AnalyticsEvent::dailyActive());
    // The timers are not advanced, so the body can only come from finish() itself.
    analytics.finish(100);
    EXPECT_EQ(bodies.size(), 1u);
}
