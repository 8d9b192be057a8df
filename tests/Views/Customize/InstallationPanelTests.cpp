/*
 * Runs a real RegistrySync over a fake keychain, client and timers, then reads what
 * InstallationPanel makes of the result. The fakes hold their replies until told to answer, so a
 * test can stop at a chosen stage: before the record exists, while a submission is out, or after
 * success or failure. The panel's rows are read by index: 0 is the identifier, 1 the nickname, 2
 * the place and 3 the status.
 */
#include "Views/Customize/InstallationPanel.h"

#include "Platform/MemoryUserDefaults.h"
#include "Services/Registry/FakeKeychain.h"
#include "Services/Registry/RegistryFakes.h"
#include "Services/Registry/InstallationDetails.h"
#include "Services/Registry/RegistrySync.h"
#include "Services/SettingsStore.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;

namespace {

// One fixed instant, given to both the sync and the panel, so that the two agree on the time and
// no result depends on the real clock.
const SystemTime kNow = sys_days{2026y / 3 / 9} + 9h;

// Owns everything the sync works with. The sync is declared last and so destroyed first, while the
// store, settings and timers it was given still exist.
struct Registry {
    test::TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    NoOpUserAnalytics analytics;
    // Shared with the fake that the store takes over, so the test can still answer requests after
    // giving the fake away. The client's state below works the same way.
    std::shared_ptr<test::KeychainState> keychain = std::make_shared<test::KeychainState>();
    InstallationStore store{folder.path(), std::make_unique<test::FakeKeychain>(keychain)};
    test::FakeTimers timers;
    std::shared_ptr<test::FakeRegistryClient::State> client = std::make_shared<test::FakeRegistryClient::State>();
    std::unique_ptr<RegistrySync> sync;

    Registry(bool configured, const std::string& name) {
        // The name is set before the sync is made, so it is in place from the start and does not
        // count as a later rename.
        settings.update([&](AppSettings& s) { s.displayName = name; });
        sync = std::make_unique<RegistrySync>(RegistrySync::Collaborators{
            .store = store,
            .client = configured ? std::make_unique<test::FakeRegistryClient>(client) : nullptr,
            .settingsStore = settings,
            .analytics = analytics,
            .facts = {"linux", "12.0.0", "1.0.0", "x64"},
            .installEvidence = {},
            .now = [] { return kNow; },
            .timers = timers,
        });
    }
    // The keychain's answer completes the start: after it the store has a record, which the
    // table's checks dereference.
    void start() {
        sync->start();
        keychain->answer();
    }
    // Answers the client first and the keychain second, so that a keychain request caused by the
    // reply is answered too.
    void answer(const RegistryOutcome& outcome) {
        client->answer(outcome);
        keychain->answer();
    }
};

} // namespace

TEST(InstallationPanelTests, RowsAndDotOverRecordsAndRegistryStates) {
    struct Case {
        const char* name;
        bool configured;
        const char* nickname;
        void (*drive)(Registry&);
        // Null means that the expected identifier is worked out from the record, since it is not
        // known in advance.
        const char* id;
        const char* nick;
        const char* place;
        const char* statusPrefix;
        bool green;
    };
    // The place joins the parts that are present: "Pune" and "India" give "Pune, India" with the
    // missing middle part skipped, and the country alone gives "India" with no comma. Before
    // start() there is no record, so even the nickname is shown as a dash.
    const Case cases[] = {
        {"before the record", true, "Mira", [](Registry&) {}, "None yet", "\u2014", "Not known yet",
         "Waiting to register", false},
        {"unconfigured", false, "Mira", [](Registry& r) { r.start(); }, nullptr, "Mira", "Not known yet",
         "Not configured in this build", false},
        {"accepted", true, "Mira",
         [](Registry& r) {
             r.start();
             r.answer(RegistryResponse{"Pune", std::nullopt, "India", kNow});
         },
         nullptr, "Mira", "Pune, India", "Up to date \u00B7 ", true},
        {"country only", true, "Mira",
         [](Registry& r) {
             r.start();
             r.answer(RegistryResponse{std::nullopt, std::nullopt, "India", kNow});
         },
         nullptr, "Mira", "India", "Up to date \u00B7 ", true},
        {"failed, never seen", true, "Mira",
         [](Registry& r) {
             r.start();
             r.answer(RegistryError::unreachable());
         },
         nullptr, "Mira", "Not known yet", "Will retry when online", false},
        {"failed, seen before", true, "Mira",
         [](Registry& r) {
             r.start();
             // Gives the record an earlier sighting before the failure arrives, so the status can
             // say when it was last seen; the case above fails without one.
             r.store.update([](InstallationRecord& rec) { rec.lastSeen = kNow - days(3); });
             r.answer(RegistryError::busy(503));
         },
         nullptr, "Mira", "Not known yet", "Registered \u00B7 last seen ", false},
        {"no name", true, "", [](Registry& r) { r.start(); }, nullptr, "", "Not known yet", "Waiting to register",
         true},
    };
    for (const Case& c : cases) {
        Registry registry(c.configured, c.nickname);
        c.drive(registry);
        // Made after the drive step, so it has to show the present state from the start and not
        // just react to changes.
        InstallationPanel panel(*registry.sync, [] { return kNow; });
        EXPECT_FALSE(panel.isExpanded());
        panel.findChild<QPushButton*>()->click();
        EXPECT_TRUE(panel.isExpanded()) << c.name;
        if (c.id) {
            EXPECT_EQ(panel.value(0).toStdString(), c.id) << c.name;
        } else {
            // Keeps the first 8 and last 4 characters of the lower-case identifier. With the 24
            // characters of mask between them the result is 36 long, like the full identifier.
            const QString id = QString::fromStdString(registry.store.record()->installationId.string()).toLower();
            EXPECT_EQ(panel.value(0), id.left(8) + QString::fromUtf8("-••••-••••-••••-••••••••") + id.right(4))
                << c.name;
        }
        EXPECT_EQ(panel.value(1).toStdString(), c.nick) << c.name;
        EXPECT_EQ(panel.value(2).toStdString(), c.place) << c.name;
        EXPECT_TRUE(panel.value(3).startsWith(QString::fromUtf8(c.statusPrefix))) << c.name << ": "
                                                                                   << panel.value(3).toStdString();
        // The dot is checked apart from the status because the two can differ: with no name it is
        // green while the text says "Waiting to register".
        EXPECT_EQ(panel.showsUpToDate(), c.green) << c.name;
    }
}

TEST(InstallationPanelTests, TheDotGoesGreyWhenTheRecordIsDueAgain) {
    Registry registry(true, "Mira");
    registry.start();
    registry.answer(RegistryResponse{std::nullopt, std::nullopt, std::nullopt, kNow});
    // Made before the rename, so the check below also proves that an open panel follows changes to
    // the record.
    InstallationPanel panel(*registry.sync, [] { return kNow; });
    EXPECT_TRUE(panel.showsUpToDate());
    registry.settings.update([](AppSettings& s) { s.displayName = "Mira K"; });
    registry.timers.runSoon(); // the name reaches the record; the submission is still out
    EXPECT_FALSE(panel.showsUpToDate());
    // The text still reports the last accepted submission, while the dot already reflects the name
    // that has not been accepted yet.
    EXPECT_TRUE(panel.value(3).startsWith(QString::fromUtf8("Up to date \u00B7 ")));
}

TEST(InstallationDetailsTests, MaskedIdentity) {
    InstallationRecord record;
    // Parsed from upper case on purpose: the final group ends in DEF0 and the mask shows it as
    // def0.
    record.installationId = *UUID::parse("12345678-9ABC-DEF0-1234-56789ABCDEF0");
    EXPECT_EQ(InstallationDetails::maskedID(&record), "12345678-••••-••••-••••-••••••••def0");
}
