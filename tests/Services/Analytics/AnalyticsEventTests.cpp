/*
 * Checks the names and parameters that analytics events carry, and the shared service that
 * receives them. The events are plain values, built by factory functions and compared as a whole,
 * so a table can pair each with its expected output. A recording service takes the place of the
 * default one to show where logged events go; that service is shared by the whole process, so the
 * test puts the first one back.
 */
#include "Models/CharmID.h"
#include "Services/Analytics/AnalyticsEvent.h"
#include "Services/Analytics/TovrelAnalytics.h"

#include <gtest/gtest.h>

using tovrel::AnalyticsEvent;
using tovrel::fromRawValue;
using tovrel::rawValue;
using Parameters = std::map<std::string, std::string>;
using Kind = AnalyticsEvent::NotificationKind;
using Reason = AnalyticsEvent::DismissReason;
using Trigger = AnalyticsEvent::UpdateTrigger;

namespace {

// Repeats whole pieces, so the count is in characters even where one character takes several
// bytes.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

const std::string kLongID = repeated("\U0001F98A", 101); // 101 emoji characters, 404 bytes
// The expected result of shortening kLongID: the last character is dropped whole. A limit counted
// in bytes would keep just 25 of these four-byte characters.
const std::string kFirst100 = repeated("\U0001F98A", 100);

// Keeps what it is given.
class RecordingAnalytics final : public tovrel::UserAnalyticsService {
public:
    void setInstallationID(const tovrel::UUID& id) override { installationID = id; }
    void log(const AnalyticsEvent& event) override { events.push_back(event); }
    // The opposite of what the no-op service answers, so the reply tells which service is
    // installed.
    bool previousRunCrashed() const override { return true; }

    std::optional<tovrel::UUID> installationID;
    std::vector<AnalyticsEvent> events;
};

} // namespace

TEST(AnalyticsEventTests, EveryEventHasItsNameAndParameters) {
    // Besides the names, the rows fix the length limits: an error of 250 characters is cut to 100
    // and one of 40 is left alone, notification identifiers are cut to 100 characters, and an
    // action of 150 passes unchanged.
    struct Case {
        AnalyticsEvent event;
        std::string name;
        Parameters parameters;
    } cases[] = {
        {AnalyticsEvent::appLaunch(AnalyticsEvent::LaunchType::login), "app_launch", {{"launch_type", "login"}}},
        {AnalyticsEvent::charmSelected("nazar"), "charm_selected", {{"charm_id", "nazar"}}},
        {AnalyticsEvent::ropeSelected("goldChain"), "rope_selected", {{"rope_style", "goldChain"}}},
        {AnalyticsEvent::supportClicked(AnalyticsEvent::SupportSurface::releaseNotes), "support_clicked",
         {{"surface", "release_notes"}}},
        {AnalyticsEvent::welcomeCompleted(AnalyticsEvent::WelcomePath::explore), "welcome_completed",
         {{"path", "explore"}}},
        {AnalyticsEvent::updateAvailable("2.1", Trigger::quiet), "update_available",
         {{"to_version", "2.1"}, {"trigger", "quiet"}}},
        {AnalyticsEvent::updateDownloadStarted("2.1", Trigger::manual), "update_download_started",
         {{"to_version", "2.1"}, {"trigger", "manual"}}},
        {AnalyticsEvent::updateDownloadCompleted("2.2", Trigger::quiet), "update_download_completed",
         {{"to_version", "2.2"}, {"trigger", "quiet"}}},
        {AnalyticsEvent::updateInstalled("1.9", "2.0"), "update_installed",
         {{"from_version", "1.9"}, {"to_version", "2.0"}}},
        {AnalyticsEvent::updateFailed(AnalyticsEvent::UpdateStage::download, repeated("e", 250), Trigger::manual),
         "update_failed", {{"stage", "download"}, {"error", repeated("e", 100)}, {"trigger", "manual"}}},
        {AnalyticsEvent::updateFailed(AnalyticsEvent::UpdateStage::install, repeated("e", 40), Trigger::quiet),
         "update_failed", {{"stage", "install"}, {"error", repeated("e", 40)}, {"trigger", "quiet"}}},
        {AnalyticsEvent::notificationShown(Kind::broadcast, kLongID), "notification_shown",
         {{"kind", "broadcast"}, {"notification_id", kFirst100}}},
        {AnalyticsEvent::notificationClicked(Kind::update, "n1", repeated("a", 150)), "notification_clicked",
         {{"kind", "update"}, {"notification_id", "n1"}, {"action", repeated("a", 150)}}},
        {AnalyticsEvent::notificationDismissed(Kind::update, kLongID, Reason::later), "notification_dismissed",
         {{"kind", "update"}, {"notification_id", kFirst100}, {"reason", "later"}}},
        {AnalyticsEvent::updateBannerShown("3.0"), "update_banner_shown", {{"to_version", "3.0"}}},
        {AnalyticsEvent::updateBannerClicked("3.0"), "update_banner_clicked", {{"to_version", "3.0"}}},
        {AnalyticsEvent::broadcastShown(kLongID), "broadcast_shown", {{"notification_id", kFirst100}}},
        {AnalyticsEvent::broadcastClicked("b7", "open"), "broadcast_clicked",
         {{"notification_id", "b7"}, {"action", "open"}}},
        {AnalyticsEvent::broadcastDismissed(kLongID, Reason::accepted), "broadcast_dismissed",
         {{"notification_id", kFirst100}, {"reason", "accepted"}}},
        {AnalyticsEvent::dailyActive(), "daily_active", {}},
    };
    std::set<std::size_t> casesSeen;
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.name(), c.name);
        EXPECT_EQ(c.event.parameters(), c.parameters) << c.name;
        // Records which alternative of the payload variant the row used; a second row for the same
        // event adds nothing to the set.
        casesSeen.insert(c.event.payload().index());
    }
    // The set must reach the number of alternatives in the variant, so an event type added without
    // a row in the table fails here.
    EXPECT_EQ(casesSeen.size(), std::variant_size_v<AnalyticsEvent::Payload>);
}

TEST(AnalyticsEventTests, ChosenCharmsReportTheirKindAndNeverACustomIdentity) {
    const auto custom = tovrel::CharmID::custom(*tovrel::UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // The report says just "custom", so the identifier of a user's own charm does not leave with
    // the event.
    EXPECT_EQ(AnalyticsEvent::charmSelected(custom).parameters(), (Parameters{{"charm_id", "custom"}}));
    // Two charms with different identifiers give equal events, which shows that the identifier is
    // missing from the payload itself and not merely from the parameters.
    EXPECT_EQ(AnalyticsEvent::charmSelected(custom), AnalyticsEvent::charmSelected(tovrel::CharmID::custom(tovrel::UUID::random())));
    const auto circle = tovrel::CharmID::builtIn(tovrel::CharmKind::circle);
    EXPECT_EQ(AnalyticsEvent::charmSelected(circle).parameters(), (Parameters{{"charm_id", "circle"}}));
}

TEST(AnalyticsEventTests, EqualWhenCaseAndPayloadAreEqual) {
    EXPECT_EQ(AnalyticsEvent::broadcastShown("a"), AnalyticsEvent::broadcastShown("a"));
    EXPECT_NE(AnalyticsEvent::broadcastShown("a"), AnalyticsEvent::broadcastShown("b"));
    // The same text in two kinds of event must still differ, so equality has to look at the kind
    // as well as the content.
    EXPECT_NE(AnalyticsEvent::updateBannerShown("1"), AnalyticsEvent::updateBannerClicked("1"));
    EXPECT_NE(AnalyticsEvent::updateAvailable("1", Trigger::quiet), AnalyticsEvent::updateAvailable("1", Trigger::manual));
}

TEST(AnalyticsEventTests, NestedEnumerationsComeBackFromTheirRawValues) {
    using AnalyticsEvent::SupportSurface::releaseNotes;
    EXPECT_EQ(rawValue(releaseNotes), "release_notes");
    EXPECT_EQ(fromRawValue<AnalyticsEvent::SupportSurface>("release_notes"), releaseNotes);
    // The name used in the code is not the raw value, so it is not accepted in its place.
    EXPECT_EQ(fromRawValue<AnalyticsEvent::SupportSurface>("releaseNotes"), std::nullopt);
    EXPECT_EQ(fromRawValue<AnalyticsEvent::LaunchType>("update"), AnalyticsEvent::LaunchType::update);
    EXPECT_EQ(fromRawValue<AnalyticsEvent::DismissReason>("cleared"), Reason::cleared);
    // Matching is case-sensitive, and an unknown value gives an absent result instead of a
    // fallback.
    EXPECT_EQ(fromRawValue<AnalyticsEvent::UpdateStage>("Check"), std::nullopt);
    // A fixed count, so adding or removing a reason has to be reflected here.
    EXPECT_EQ(tovrel::allCases<AnalyticsEvent::DismissReason>().size(), 6u);
    EXPECT_EQ(std::hash<Kind>()(Kind::update), std::hash<Kind>()(Kind::update));
}

TEST(AnalyticsEventTests, EventsBeforeAServiceIsInstalledAreLost) {
    namespace analytics = tovrel::TovrelAnalytics;
    // Kept so that it can be put back at the end. The next check expects the no-op service, so an
    // earlier test in the same process must not have left another one installed.
    const auto initial = analytics::sharedAnalytics();
    ASSERT_NE(dynamic_cast<tovrel::NoOpUserAnalytics*>(initial.get()), nullptr);
    EXPECT_FALSE(initial->previousRunCrashed());
    analytics::log(AnalyticsEvent::dailyActive()); // reaches the no-op service

    // Shared ownership lets the test read the recordings while the service is installed.
    auto recording = std::make_shared<RecordingAnalytics>();
    analytics::use(recording);
    analytics::log(AnalyticsEvent::appLaunch(AnalyticsEvent::LaunchType::manual));
    analytics::sharedAnalytics()->setInstallationID(tovrel::UUID{});
    // The daily event logged before the switch is absent: nothing is queued for a service that
    // comes later.
    EXPECT_EQ(recording->events, std::vector<AnalyticsEvent>{AnalyticsEvent::appLaunch(AnalyticsEvent::LaunchType::manual)});
    EXPECT_EQ(recording->installationID, tovrel::UUID{});
    EXPECT_TRUE(analytics::sharedAnalytics()->previousRunCrashed());

    // Without this, later tests in the process would log into the recorder. The assertion above
    // can end the test early, but at that point nothing has been replaced yet.
    analytics::use(initial);
}
