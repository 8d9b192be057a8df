/*
 * Checks that a settings view model writes changes through to the stored settings and reads its
 * state back from the same place. The fixture owns the settings store, a fake login item service
 * and a counter of store updates. A check calls the model, then compares the stored document and,
 * in many cases, the counter, so both a wrong value and a needless write show up. Some checks
 * write to the store directly to set up a state that the model then reads. The login checks also
 * capture the log, since a refusal must be reported there as well as on the model.
 */
#include "Services/SettingsTestLog.h"
#include "Utilities/AppConstants.h"
#include "Views/Customize/CustomizeTestSupport.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// GoogleTest builds a new object of this class for each test, so counters and stored settings
// start afresh. The model must stay declared after the fixture: its initialiser calls the fixture,
// and members are destroyed in reverse order, so the model goes first.
class SettingsViewModelTests : public ::testing::Test {
public:
    test::SettingsFixture fixture;
    std::unique_ptr<SettingsViewModel> model = fixture.makeViewModel();
    // Returns a reference to the live document, so a caller that needs the state from before a
    // change must take a copy.
    const AppSettings& stored() { return fixture.store.settings(); }
};

// Every field the view model may write, read back from a document.
struct Fields {
    OverlaySettings overlay;
    bool sound;
    double volume;
    bool login;
    std::string name;
    // Compares member by member. A setting left out of this struct can change without the setter
    // table noticing, so a new setter for such a field needs a member here too.
    friend bool operator==(const Fields&, const Fields&) = default;
};
// The values are matched to the members by position. The two bools would swap without a compile
// error if the order here and in the struct came apart.
Fields fields(const AppSettings& s) { return {s.overlay, s.soundEffectsEnabled, s.soundVolume, s.launchAtLogin, s.displayName}; }

} // namespace

// Compares the whole set of fields and not just the one written, so a setter that also disturbs a
// neighbour fails. For example, setCharmSize(3) must store 2.0, the upper limit, and leave the
// rest as it was.
TEST_F(SettingsViewModelTests, EachSetterWritesItsFieldOnceWithItsClamp) {
    struct Case {
        const char* name;
        std::function<void(SettingsViewModel&)> set;
        std::function<void(Fields&)> expect;
    };
    // Out-of-range inputs pin the limits and the in-range 12.5 pins that a legal value passes
    // unchanged. A new case should pick a value that differs from the default, or the field
    // comparison would pass even if the setter wrote nothing.
    const Case cases[] = {
        {"charm size above", [](auto& m) { m.setCharmSize(3); }, [](Fields& f) { f.overlay.charmSize = 2.0; }},
        {"charm size below", [](auto& m) { m.setCharmSize(0.1); }, [](Fields& f) { f.overlay.charmSize = 0.5; }},
        {"opacity", [](auto& m) { m.setOpacity(0); }, [](Fields& f) { f.overlay.opacity = 0.2; }},
        {"left", [](auto& m) { m.setHorizontalOffset(-5000); }, [](Fields& f) { f.overlay.horizontalOffset = -1600; }},
        {"right", [](auto& m) { m.setHorizontalOffset(12.5); }, [](Fields& f) { f.overlay.horizontalOffset = 12.5; }},
        {"down", [](auto& m) { m.setVerticalOffset(1500); }, [](Fields& f) { f.overlay.verticalOffset = 1200; }},
        {"up", [](auto& m) { m.setVerticalOffset(-401); }, [](Fields& f) { f.overlay.verticalOffset = -400; }},
        {"rope length", [](auto& m) { m.setRopeLength(0.5); }, [](Fields& f) { f.overlay.ropeLength = 0.7; }},
        {"volume", [](auto& m) { m.setSoundVolume(-1); }, [](Fields& f) { f.volume = 0; }},
        {"visible", [](auto& m) { m.setOverlayVisible(false); }, [](Fields& f) { f.overlay.isEnabled = false; }},
        {"window", [](auto& m) { m.setWindowMode(WindowMode::desktop); }, [](Fields& f) { f.overlay.windowMode = WindowMode::desktop; }},
        {"video", [](auto& m) { m.setHidesDuringFullscreenVideo(false); }, [](Fields& f) { f.overlay.hidesDuringFullscreenVideo = false; }},
        {"sound", [](auto& m) { m.setSoundEffectsEnabled(false); }, [](Fields& f) { f.sound = false; }},
        {"motion", [](auto& m) { m.setMotion(MotionPreference::reduced); }, [](Fields& f) { f.overlay.motion = MotionPreference::reduced; }},
        {"startup", [](auto& m) { m.setStartupAnimation(false); }, [](Fields& f) { f.overlay.startupAnimation = false; }},
        {"airdrop", [](auto& m) { m.setAirdropOnDrop(false); }, [](Fields& f) { f.overlay.airdropOnDrop = false; }},
        {"physics", [](auto& m) { m.setRopePhysics(RopePhysics::elastic); }, [](Fields& f) { f.overlay.ropePhysics = RopePhysics::elastic; }},
        {"interaction", [](auto& m) { m.setInteraction(InteractionMode::reactive); }, [](Fields& f) { f.overlay.interaction = InteractionMode::reactive; }},
        {"glow", [](auto& m) { m.setGlow(GlowLevel::strong); }, [](Fields& f) { f.overlay.glow = GlowLevel::strong; }},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps earlier changes out of the comparison and lets the
        // counter be compared with 1 directly.
        test::SettingsFixture local;
        auto m = local.makeViewModel();
        // Taken before the setter runs. The expected change is applied to this snapshot, so the
        // defaults need not be spelled out here.
        Fields expected = fields(local.store.settings());
        c.expect(expected);
        c.set(*m);
        EXPECT_EQ(fields(local.store.settings()), expected) << c.name;
        EXPECT_EQ(local.updates, 1) << c.name;
    }
}

TEST_F(SettingsViewModelTests, NotANumberChangesNothing) {
    // A copy is needed: a reference would follow the live document and the later comparison would
    // hold whatever the setters did.
    const AppSettings before = stored();
    // NaN compares false with everything, so an ordinary clamp lets it through, and it needs a
    // check of its own. The list deduces one pointer type, so the setters in it must share one
    // signature.
    for (auto set : {&SettingsViewModel::setCharmSize, &SettingsViewModel::setOpacity, &SettingsViewModel::setRopeLength,
                     &SettingsViewModel::setHorizontalOffset, &SettingsViewModel::setVerticalOffset,
                     &SettingsViewModel::setSoundVolume}) {
        (model.get()->*set)(std::nan(""));
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(fixture.updates, 0);
}

// Walks through success, refusal and success again on one model, because the error must appear
// with the refusal and go away with the next success.
TEST_F(SettingsViewModelTests, LaunchAtLoginGoesThroughTheServiceAndReportsItsFailure) {
    test::CapturedLog log;
    model->setLaunchesAtLogin(false);
    EXPECT_FALSE(stored().launchAtLogin);
    EXPECT_FALSE(model->launchAtLoginError());

    fixture.loginItem.refusal = "Only the installed Tovrel can open at login.";
    // Fixes what the system reports, so that the stored false below can only come from there and
    // not from the requested true.
    fixture.loginItem.enabled = false;
    model->setLaunchesAtLogin(true);
    EXPECT_EQ(model->launchAtLoginError(), "Only the installed Tovrel can open at login.");
    EXPECT_FALSE(stored().launchAtLogin) << "the switch shows what the system has";
    // The list must match exactly, which also shows that the earlier successful call logged no
    // error.
    EXPECT_EQ(log.settingsErrors(), std::vector<std::string>{"Login item change failed: Only the installed Tovrel can open at login."});

    fixture.loginItem.refusal = nullptr;
    model->setLaunchesAtLogin(true);
    EXPECT_FALSE(model->launchAtLoginError()) << "a later success clears the failure";
    EXPECT_TRUE(stored().launchAtLogin);
    // The refused attempt counts too: the service was asked in all three calls.
    EXPECT_EQ(fixture.loginItem.calls, 3);
}

// The mirror case: switching off is refused while the item is still enabled, so the stored flag
// must stay true although false was requested. The error is still reported.
TEST_F(SettingsViewModelTests, FailureWhileTheSystemHasTheItemStoresTheSystemsState) {
    test::CapturedLog log;
    fixture.loginItem.enabled = true;
    model->setLaunchesAtLogin(true);
    fixture.loginItem.refusal = "The autostart folder is not writable.";
    model->setLaunchesAtLogin(false);
    EXPECT_TRUE(stored().launchAtLogin);
    EXPECT_TRUE(model->launchAtLoginError());
}

TEST_F(SettingsViewModelTests, RenameCleansRefusesEmptyAndSkipsTheSameName) {
    struct Case {
        std::string proposed;
        bool accepted;
        std::string stored;
        int updates;
    };
    // The order matters, as the cases share one model. The third is accepted without an update
    // only because the second has already stored "Mira" from its padded form. The last shows the
    // limit: 50 characters are cut to 40.
    const Case cases[] = {
        {"   ", false, "", 0},
        {"  Mira  ", true, "Mira", 1},
        {"Mira", true, "Mira", 0},
        {std::string(50, 'x'), true, std::string(40, 'x'), 1},
    };
    for (const Case& c : cases) {
        // The counter runs on through the loop, so each case is judged by the difference.
        const int before = fixture.updates;
        EXPECT_EQ(model->rename(c.proposed), c.accepted) << c.proposed;
        // An empty expected name marks the refused case, where only the return value and the
        // missing update are checked.
        if (!c.stored.empty()) {
            EXPECT_EQ(model->displayName(), c.stored);
        }
        EXPECT_EQ(fixture.updates - before, c.updates) << c.proposed;
    }
}

// Moves both position and looks away from their defaults, then resets in two stages to show what
// each reset leaves alone. Sound is stored beside the overlay settings and not inside them, so it
// must survive both.
TEST_F(SettingsViewModelTests, ResetPositionKeepsSizeAndResetAppearanceKeepsSound) {
    model->setHorizontalOffset(-300);
    model->setVerticalOffset(400);
    model->setCharmSize(1.9);
    // Anchor, stack and rope style are written straight to the store, so the resets are also tried
    // on values the model did not set itself.
    fixture.store.update([](AppSettings& s) {
        s.overlay.anchor = OverlayAnchor::topLeading;
        s.overlay.stack = test::stackOf({test::kind(CharmKind::camera), test::kind(CharmKind::circle), test::kind(CharmKind::camera)});
        s.overlay.ropeStyle = RopeStyle::neon;
    });
    model->setSoundEffectsEnabled(false);
    model->setSoundVolume(0.9);
    model->resetPosition();
    // A default-constructed value holds the shipped look, and the appearance reset must reproduce
    // it in full, including the position.
    const OverlaySettings shipped;
    EXPECT_EQ(stored().overlay.anchor, OverlayAnchor::topTrailing);
    EXPECT_EQ(stored().overlay.horizontalOffset, 249.6);
    EXPECT_EQ(stored().overlay.verticalOffset, -12.0);
    EXPECT_EQ(stored().overlay.charmSize, 1.9);
    model->resetAppearance();
    EXPECT_EQ(stored().overlay, shipped);
    EXPECT_EQ(stored().overlay.stack.count(), 1);
    EXPECT_FALSE(stored().soundEffectsEnabled);
    EXPECT_EQ(stored().soundVolume, 0.9);
}

// The same three charms are stacked twice with 2 as the second argument, which leaves the first
// slot hidden. With the entrance charm at index 0 the option is not offered; moved to index 1 it
// is.
TEST_F(SettingsViewModelTests, StartupAnimationIsOfferedForAnEntranceCharmInAShownSlot) {
    const CharmID entrance = OverlaySettings::shippedCharm();
    const CharmID plain = test::kind(CharmKind::camera);
    fixture.store.update([&](AppSettings& s) { s.overlay.stack = test::stackOf({RopeCharm(entrance, 1), RopeCharm(plain, 1), RopeCharm(plain, 1)}, 2); });
    EXPECT_FALSE(model->offersStartupAnimation()) << "the hidden slot does not count";
    fixture.store.update([&](AppSettings& s) { s.overlay.stack = test::stackOf({RopeCharm(plain, 1), RopeCharm(entrance, 1), RopeCharm(plain, 1)}, 2); });
    EXPECT_TRUE(model->offersStartupAnimation());
}

TEST_F(SettingsViewModelTests, CharmFactIsTheCatalogueSentenceOfABuiltInSelection) {
    fixture.store.update([](AppSettings& s) { s.overlay.setCharm(test::kind(CharmKind::camera)); });
    EXPECT_EQ(model->currentCharmFact(), "Camera \u00B7 Everywhere \u2014 A box that keeps a moment.");
    fixture.store.update([](AppSettings& s) { s.overlay.setCharm(test::kind(CharmKind::circle)); });
    EXPECT_FALSE(model->currentCharmFact()) << "no catalogue entry";
    // A custom charm has no catalogue sentence either, so the result is empty and not a text
    // without its facts.
    fixture.store.update([](AppSettings& s) { s.overlay.setCharm(test::id("custom:8F7C1E4A-6B7D-4C1E-9A8B-2F3D4E5A6B7C")); });
    EXPECT_FALSE(model->currentCharmFact());
}

TEST_F(SettingsViewModelTests, UpdateMembersNeedAnUpdateManager) {
    EXPECT_FALSE(model->lastUpdateCheckDate());
    model->checkForUpdates(); // nothing to ask, nothing fails

    // Counts the requests and answers with a fixed time, so the result does not depend on the
    // clock.
    struct Updates final : UpdateChecking {
        int checks = 0;
        std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        }
        void checkForUpdates() override { ++checks; }
    } updates;
    // The model is given only a pointer. The fake is declared first and so outlives the model that
    // uses it.
    auto withUpdates = fixture.makeViewModel(&updates);
    withUpdates->checkForUpdates();
    EXPECT_EQ(updates.checks, 1);
    EXPECT_EQ(withUpdates->lastUpdateCheckDate(), updates.lastUpdateCheckDate());
}

TEST_F(SettingsViewModelTests, StatisticsAndVersionReadTheDocumentAndTheBuild) {
    model->recordSecretFound();
    model->recordSecretFound();
    EXPECT_EQ(model->secretsFound(), 2);
    // Built from the same constants as the product, so a new version number does not break the
    // check.
    EXPECT_EQ(model->versionDescription(), "Version " + AppConstants::shortVersion() + " (" + AppConstants::buildNumber() + ")");
    EXPECT_EQ(model->appName(), "Tovrel");
}
