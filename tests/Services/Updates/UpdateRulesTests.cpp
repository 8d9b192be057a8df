/*
 * Checks the update rules by value: status titles, the step from found to ready, error codes
 * mapped to stages, install timing, relaunch markers, installed-update events, release highlights
 * and the reading of the current moment. Several tests are tables whose rows feed one call and
 * print their input on failure. Time and surroundings come in as arguments or callbacks, and
 * markers go to an in-memory defaults store, so no row has to wait for real time to pass or needs
 * a locked screen.
 */
#include "Platform/MemoryUserDefaults.h"
#include "Services/Updates/ReleaseHighlights.h"
#include "Services/Updates/UpdateErrorCode.h"
#include "Services/Updates/UpdateMomentReader.h"
#include "Services/Updates/UpdateRelaunch.h"
#include "Services/Updates/UpdateReport.h"
#include "Services/Updates/UpdateStatus.h"
#include "Services/Updates/UpdateTiming.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono_literals;
using Stage = AnalyticsEvent::UpdateStage;

// Equality covers both the kind of status and the exact version text: "2.3" and "2.3.0" count as
// different, with no padding of missing parts.
TEST(UpdateStatus, MenuTitleAndEquality) {
    EXPECT_EQ(UpdateStatus::none().menuTitle(), std::nullopt);
    EXPECT_EQ(UpdateStatus::available("2.3.0").menuTitle(), "Update to 2.3.0\u2026");
    EXPECT_EQ(UpdateStatus::ready("2.3.0").menuTitle(), "Restart to update to 2.3.0");
    EXPECT_EQ(UpdateStatus::ready("2.3"), UpdateStatus::ready("2.3"));
    EXPECT_NE(UpdateStatus::ready("2.3"), UpdateStatus::ready("2.3.0"));
    EXPECT_NE(UpdateStatus::ready("2.3"), UpdateStatus::available("2.3"));
}

// ready() settles the version in a fixed order: the one passed in, then the one the status already
// holds, then the words "the new version". Its result tells the caller whether to install now.
TEST(UpdateFlow, OperationsTable) {
    struct Case {
        const char* name;
        UpdateFlow start;
        std::optional<std::string> readyVersion;
        UpdateStatus status;
        bool installs;
    };
    const Case cases[] = {
        {"none without a version", {}, std::nullopt, UpdateStatus::ready("the new version"), false},
        {"available keeps its version", {UpdateStatus::available("2.3"), false}, std::nullopt,
         UpdateStatus::ready("2.3"), false},
        {"ready keeps its version", {UpdateStatus::ready("2.4"), false}, std::nullopt, UpdateStatus::ready("2.4"),
         false},
        {"a given version wins", {UpdateStatus::available("2.3"), true}, "2.5", UpdateStatus::ready("2.5"), true},
        {"install request used once", {UpdateStatus::none(), true}, std::nullopt,
         UpdateStatus::ready("the new version"), true},
    };
    for (const auto& c : cases) {
        // ready() changes the flow, so each row works on a copy of its const start value.
        UpdateFlow flow = c.start;
        EXPECT_EQ(flow.ready(c.readyVersion), c.installs) << c.name;
        EXPECT_EQ(flow.status, c.status) << c.name;
        // This also holds for the rows that began with a request: ready() hands the request over
        // once and clears it, so a later ready() does not install again on the strength of the old
        // one.
        EXPECT_FALSE(flow.installWhenReady) << c.name;
    }
}

TEST(UpdateFlow, FoundKeepsRequestFinishedClearsIt) {
    UpdateFlow flow;
    // The request comes before any version is known, and found() must not drop it; finished() is
    // what resets both the status and the request.
    flow.restartRequested();
    flow.found("2.3");
    EXPECT_EQ(flow.status, UpdateStatus::available("2.3"));
    EXPECT_TRUE(flow.installWhenReady);
    flow.finished();
    EXPECT_EQ(flow.status, UpdateStatus::none());
    EXPECT_FALSE(flow.installWhenReady);
}

TEST(UpdateErrorCode, StagesByCode) {
    // The rows sit on the edges: 1000 to 1999 is check, 2000 to 2999 is download, and the codes
    // outside, negative ones included, fall to install. 1001 lies inside the check range yet has
    // no stage, so the range alone does not decide.
    const std::pair<long long, std::optional<Stage>> cases[] = {
        {1001, std::nullopt},  {1000, Stage::check},    {1999, Stage::check},   {2000, Stage::download},
        {2999, Stage::download}, {999, Stage::install}, {3000, Stage::install}, {-5, Stage::install},
        {4000, Stage::install},
    };
    for (const auto& [code, stage] : cases)
        EXPECT_EQ(UpdateErrorCode::stage(code), stage) << code;
    EXPECT_EQ(UpdateError::of(2003).describe(), "com.tovrel.update:2003");
}

TEST(UpdateTiming, ShouldInstallTable) {
    struct Case {
        UpdateMoment moment;
        bool install;
    };
    // Both limits are inclusive: 120 idle seconds and 600 since launch are enough, while 119.9 or
    // 599 are not. Each refused row breaks just one condition, so a dropped check shows up as one
    // failing row.
    const Case cases[] = {
        {{true, false, 120, 600}, true},
        {{true, false, 7200, 599}, false},  // too soon after launch whatever else holds
        {{true, true, 7200, 7200}, false},  // a titled window is visible
        {{false, false, 7200, 7200}, false}, // not away
        {{true, false, 119.9, 7200}, false},
        {{true, false, 120, 7200}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateTiming::shouldInstall(c.moment), c.install)
            << c.moment.isAway << c.moment.hasVisibleWindow << " " << c.moment.idleSeconds << " "
            << c.moment.sinceLaunch;
}

TEST(UpdateRelaunch, ConsumeByAge) {
    const auto now = std::chrono::system_clock::now();
    // A marker is fresh from age 0 up to but not including 900 seconds. The age of -1 stands for a
    // marker dated after now, which is refused too.
    const std::pair<std::chrono::duration<double>, bool> cases[] = {
        {0s, true}, {899.9s, true}, {900s, false}, {-1s, false}, {3600s, false}};
    for (const auto& [age, fresh] : cases) {
        MemoryUserDefaults defaults;
        // The ages are floating-point seconds so that 899.9 can be written; the cast turns them
        // into the date's own ticks, since a floating duration does not convert implicitly to an
        // integer one.
        ASSERT_TRUE(UpdateRelaunch::mark(defaults, now - std::chrono::duration_cast<UserDefaults::Date::duration>(age)));
        EXPECT_EQ(UpdateRelaunch::consume(defaults, now), fresh) << age.count();
        // The marker goes away even when it was too old or in the future, so a refused one is not
        // looked at again on the next launch.
        EXPECT_FALSE(defaults.object(UpdateRelaunch::relaunchKey)) << age.count();
    }
}

TEST(UpdateRelaunch, NonDateStaysAndEmptyReadsFalse) {
    MemoryUserDefaults defaults;
    EXPECT_FALSE(UpdateRelaunch::consume(defaults, std::chrono::system_clock::now()));
    // A value of another type under the key is not a marker: it reads as false and is left as it
    // was, unlike a stale date, which is removed.
    ASSERT_TRUE(defaults.setString(UpdateRelaunch::relaunchKey, "yesterday"));
    EXPECT_FALSE(UpdateRelaunch::consume(defaults, std::chrono::system_clock::now()));
    EXPECT_EQ(defaults.string(UpdateRelaunch::relaunchKey), "yesterday");

    // Comparing write counts shows that asking for an absent silent marker does not touch the
    // store at all.
    const int writes = defaults.writeCount();
    EXPECT_FALSE(UpdateRelaunch::consumeSilent(defaults));
    EXPECT_EQ(defaults.writeCount(), writes);
    ASSERT_TRUE(UpdateRelaunch::markSilent(defaults));
    EXPECT_TRUE(UpdateRelaunch::consumeSilent(defaults));
    EXPECT_FALSE(defaults.object(UpdateRelaunch::silentKey));
}

TEST(UpdateReport, InstalledTable) {
    using V = std::optional<std::string>;
    struct Case {
        V previous;
        std::string current;
        V reported;
        bool logs;
    };
    // An event needs a previous version that differs from the current one, and a current version
    // not yet reported. The test is for difference, not order: going from 2.4 back to 2.3 logs as
    // well. A report for 2.3.0 does not hold back the one for 2.3.1.
    const Case cases[] = {
        {std::nullopt, "2.3", std::nullopt, false}, {"2.3", "2.3", std::nullopt, false},
        {"2.2", "2.3", "2.3", false},               {"2.2", "2.3", std::nullopt, true},
        {"2.3.0", "2.3.1", "2.3.0", true},          {"2.4", "2.3", std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto event = UpdateReport::installed(c.previous, c.current, c.reported);
        ASSERT_EQ(event.has_value(), c.logs) << c.previous.value_or("-") << " " << c.current;
        if (event) {
            // Rows that log all have a previous version, so the dereference has a value.
            EXPECT_EQ(*event, AnalyticsEvent::updateInstalled(*c.previous, c.current));
        }
    }
}

TEST(ReleaseHighlights, FeatureAndShouldShow) {
    // The feature is the first two non-empty parts, so "2..3" and ".2.3.4" both give "2.3", and a
    // lone "2" stays as it is.
    const std::pair<const char*, const char*> features[] = {
        {"2.3.1", "2.3"}, {"2.3", "2.3"}, {"2", "2"}, {"2..3", "2.3"}, {"", ""}, {".2.3.4", "2.3"}};
    for (const auto& [version, feature] : features)
        EXPECT_EQ(ReleaseHighlights::feature(version), feature) << version;

    EXPECT_FALSE(ReleaseHighlights::shouldShow(std::nullopt, "2.3"));
    EXPECT_TRUE(ReleaseHighlights::shouldShow("2.2.9", "2.3"));
    EXPECT_TRUE(ReleaseHighlights::shouldShow("1.0.0", "2.3.0"));
    EXPECT_FALSE(ReleaseHighlights::shouldShow("2.3", "2.3.4"));
    // The feature changes in both of these cases and still nothing shows, while 1.0.0 to 2.3.0
    // does show. A changed feature is therefore not enough by itself; the answer depends on the
    // current version too.
    EXPECT_FALSE(ReleaseHighlights::shouldShow("1.0", "2.4"));
    EXPECT_FALSE(ReleaseHighlights::shouldShow("2.3.1", "2.4"));
}

TEST(UpdateMomentReader, AwayIsLockedOrAsleep) {
    struct Case {
        bool locked, asleep, away;
    };
    for (const auto& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        int asleepAsked = 0;
        const UpdateMoment moment = UpdateMomentReader::read(
            UpdateMomentSources{
                .idleSeconds = [] { return 130.0; },
                .isLocked = [&] { return c.locked; },
                .isDisplayAsleep = [&] { return ++asleepAsked, c.asleep; },
                .hasVisibleTitledWindow = [] { return false; },
            },
            700);
        EXPECT_EQ(moment.isAway, c.away) << c.locked << c.asleep;
        // The lock state is asked first, and a locked screen already means away, so the display
        // callback runs only when the screen is unlocked.
        EXPECT_EQ(asleepAsked, c.locked ? 0 : 1);
        EXPECT_EQ(moment.idleSeconds, 130.0);
        EXPECT_EQ(moment.sinceLaunch, 700);
    }
}

TEST(UpdateMomentReader, ParsesATestMomentOfThreeNumbers) {
    using M = std::optional<TestMoment>;
    // Any run of spaces, tabs or newlines separates the numbers, and there must be exactly three.
    // The first two may be 0 but not negative or non-finite; the third has a lower bound, with
    // 0.05 accepted and 0.01 refused.
    const struct Case {
        const char* text;
        M moment;
    } cases[] = {
        {"130 700 0.2", TestMoment{130, 700, 0.2}},
        {"  0\n0\t60\n", TestMoment{0, 0, 60}},
        {"120.5 600 0.05", TestMoment{120.5, 600, 0.05}},
        {"1e3 7e2 1", TestMoment{1000, 700, 1}},
        {"", std::nullopt},
        {"130 700", std::nullopt},
        {"130 700 0.2 5", std::nullopt},
        {"130,700,0.2", std::nullopt},
        {"130 700 0.2s", std::nullopt},
        {"1.5.2 700 0.2", std::nullopt},
        {"-1 700 0.2", std::nullopt},
        {"130 -700 0.2", std::nullopt},
        {"nan 700 0.2", std::nullopt},
        {"130 inf 0.2", std::nullopt},
        {"130 700 0", std::nullopt},
        {"130 700 0.01", std::nullopt}, // would sample in a busy loop
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateMomentReader::parseTestMoment(c.text), c.moment) << c.text;
}
