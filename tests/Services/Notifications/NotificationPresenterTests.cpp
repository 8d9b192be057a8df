/*
 * Drives NotificationPresenter through whole card lifetimes on a manual clock. Harness wires it to
 * a store, an optional fake update source, a manual wake timer and a queue of posted callbacks. A
 * test offers content, starts the presenter, reports the charm present and moves time with
 * advanceTo, which also runs what was posted. It then looks at the visible card, the recorded
 * analytics and the stored state. Times are absolute seconds since launch, so a card shown after
 * the 20-second quiet period for 30 seconds ends at 50.
 */
#include "Services/Notifications/NotificationPresenter.h"

#include "NotificationTestSupport.h"
#include "Platform/ManualWakeTimer.h"
#include "Services/AnalyticsRecorder.h"

#include <deque>
#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::announcement;
using tovrel::test::at;
using Status = UpdateStatusSource::Status;

namespace {

class FakeUpdates final : public UpdateSource {
public:
    Snapshot current;
    bool answered = false;
    int backgroundUpdates = 0;
    ChangeSignal signal;

    Snapshot snapshot() const override { return current; }
    ChangeSignal& changed() override { return signal; }
    bool hasAnsweredCheck() const override { return answered; }
    void updateInBackground() override { ++backgroundUpdates; }
    // The snapshot and the answered flag are set before the signal, so a listener that reads them
    // at once sees the new offer. Presenter work may be posted, hence the drain that tests run
    // afterwards.
    void offer(std::string version, std::int64_t failures = 0) {
        current = {Status::available, std::move(version), {"Faster rope"}, failures};
        answered = true;
        signal.notify();
    }
};

// The presenter on a manual clock: wall time is launch + continuous time of the wake timer.
struct Harness {
    // store and updates stand before presenter because members are destroyed in reverse order, so
    // both are still there when the presenter goes.
    NotificationStore store{std::nullopt};
    FakeUpdates updates;
    ManualWakeTimer* wake = nullptr;
    std::deque<std::function<void()>> posted;
    bool onboarding = false;
    std::vector<NotificationAction> performed;
    std::unique_ptr<NotificationPresenter> presenter;
    test::AnalyticsRecorder analytics;

    explicit Harness(bool withUpdates = false) {
        auto timer = std::make_unique<ManualWakeTimer>();
        // Ownership moves to the presenter below; this raw pointer stays usable because moving a
        // unique_ptr does not move the timer, but it must not outlive its owner.
        wake = timer.get();
        NotificationPresenter::Environment environment{
            [this] { return now(); }, [this](std::function<void()> f) { posted.push_back(std::move(f)); },
            std::move(timer)};
        // The callbacks capture this, so a Harness must stay where it was built. The running
        // version is "1.0", which makes an offered 2.0 newer.
        presenter = std::make_unique<NotificationPresenter>(
            store, withUpdates ? &updates : nullptr, "1.0", at(0), [this] { return onboarding; },
            [this](const NotificationAction& a) { performed.push_back(a); }, std::move(environment));
    }
    NotificationTime now() const { return at(wake->now()); }
    double t() const { return wake->now(); }
    void advanceTo(double seconds) {
        // The argument is a point in time and not a step, so the distance is worked out first.
        // Draining after the move lets callbacks posted by a firing timer take effect before the
        // test looks.
        wake->advance(seconds - wake->now());
        drain();
    }
    void drain() {
        while (!posted.empty()) {
            // The callback leaves the queue before it runs, so it may post more work, which the
            // same loop then picks up.
            auto f = std::move(posted.front());
            posted.pop_front();
            f();
        }
    }
    void offer(std::vector<Announcement> list) { store.receive(list, false, now(), std::nullopt); }
    // Starts with the update source offering `version`, the charm present, past the quiet period.
    void showUpdate(const std::string& version) {
        presenter->start();
        updates.offer(version);
        drain();
        presenter->setCharmPresent(true);
        advanceTo(20);
    }
    // Offers the list, starts with the charm present and waits out the quiet period.
    void showFirst(std::vector<Announcement> list) {
        offer(std::move(list));
        presenter->start();
        presenter->setCharmPresent(true);
        advanceTo(20);
    }
    // Gives one string for each outcome: empty for no card, the id for a broadcast, and "update "
    // plus the version for an update.
    std::string shownID() const {
        const auto& card = presenter->card();
        if (!card) return "";
        return card->broadcast() ? card->broadcast()->id : "update " + card->update()->version;
    }
};

Announcement lasting(std::string id, std::int64_t seconds, double start = 0) {
    Announcement a = announcement(std::move(id), start);
    a.durationSeconds = seconds;
    return a;
}

} // namespace

TEST(NotificationPresenter, WaitsOutTheQuietPeriodThenShows) {
    Harness h;
    h.offer({announcement("live")});
    h.presenter->start();
    h.presenter->setCharmPresent(true);
    EXPECT_FALSE(h.presenter->card());
    // With a live announcement waiting at time 0, the next wake is the end of the quiet period.
    EXPECT_EQ(h.wake->delay(), 20);
    h.advanceTo(19.9);
    EXPECT_FALSE(h.presenter->card());
    h.advanceTo(20);
    EXPECT_EQ(h.shownID(), "live");
    // One shown card records two events, a general one and one for its kind.
    EXPECT_EQ(h.analytics.events().size(), 2u);
    EXPECT_EQ(h.store.state().shownNotifications, std::vector<std::string>{"live"});
}

// a starts first and is shown from 20 to 50. The four seconds of rest then hold b back until 54.
TEST(NotificationPresenter, EndsByDurationAndRestsFourSeconds) {
    Harness h;
    h.showFirst({lasting("a", 30), lasting("b", 30, 1)});
    EXPECT_EQ(h.shownID(), "a");
    h.analytics.clear();
    h.advanceTo(49.9);
    EXPECT_EQ(h.shownID(), "a");
    h.advanceTo(50);
    EXPECT_EQ(h.shownID(), "");
    ASSERT_GE(h.analytics.events().size(), 2u);
    EXPECT_NE(h.analytics.events()[0].find("timeout"), std::string::npos);
    h.advanceTo(53.9);
    EXPECT_EQ(h.shownID(), "");
    h.advanceTo(54);
    EXPECT_EQ(h.shownID(), "b");
}

// The end is the later of the planned 50 and four seconds after the pointer leaves. Leaving at 40
// gives 44, so 50 stands; leaving at 48 gives 52. While the pointer stays, the card outlives its
// duration, as at 60.
TEST(NotificationPresenter, LeavingTheCardGivesItFourSecondsMore) {
    struct Case {
        double enter, leave, ends;
    } cases[] = {{45, 60, 64}, {25, 40, 50}, {25, 48, 52}, {30, 49, 53}};
    for (const Case& c : cases) {
        Harness h;
        h.showFirst({lasting("a", 30)}); // shown at 20, due to end at 50
        h.advanceTo(c.enter);
        h.presenter->setHovering(true);
        EXPECT_TRUE(h.presenter->isPointerOnCard());
        h.advanceTo(c.leave);
        EXPECT_EQ(h.shownID(), "a") << c.leave;
        h.presenter->setHovering(false);
        h.advanceTo(c.ends - 0.1);
        EXPECT_EQ(h.shownID(), "a") << c.leave;
        h.advanceTo(c.ends);
        EXPECT_EQ(h.shownID(), "") << c.leave;
    }
}

// The duration alone would run to 320, but the expiry at 100 is a hard limit that hovering cannot
// extend.
TEST(NotificationPresenter, AHoveredBroadcastStillEndsAtItsExpiry) {
    Harness h;
    Announcement a = lasting("a", 300);
    a.expireAt = at(100);
    h.showFirst({a});
    h.presenter->setHovering(true);
    // No other moment is due before the expiry, and it wakes the presenter.
    EXPECT_NEAR(*h.wake->delay(), 80, 1e-6);
    h.advanceTo(100);
    EXPECT_EQ(h.shownID(), "");
    EXPECT_FALSE(h.presenter->isPointerOnCard());
}

TEST(NotificationPresenter, HidingTheCharmDropsTheCardSilentlyAndClearsTheHover) {
    Harness h;
    h.showFirst({lasting("a", 30), lasting("b", 30, 1)});
    h.presenter->setHovering(true);
    h.analytics.clear();
    h.presenter->setCharmPresent(false);
    EXPECT_EQ(h.shownID(), "");
    EXPECT_TRUE(h.analytics.events().empty());
    EXPECT_FALSE(h.presenter->isPointerOnCard());
    h.presenter->setCharmPresent(true);
    // No rest: the next one at once, and a was marked shown, so it is b.
    EXPECT_EQ(h.shownID(), "b");
    // The stale hover of a must not keep b up past its duration.
    h.advanceTo(h.t() + 30);
    EXPECT_EQ(h.shownID(), "");
}

// Equal start times leave the id to decide, so a comes first. Closing at 20 begins the same rest
// as a timeout, and b follows at 24.
TEST(NotificationPresenter, CloseLogsAndRests) {
    Harness h;
    h.showFirst({lasting("a", 30), lasting("b", 30)});
    h.analytics.clear();
    h.presenter->closeBroadcast();
    EXPECT_EQ(h.analytics.events(),
              (std::vector<std::string>{"notification_dismissed:broadcast:a:closed", "broadcast_dismissed:a:closed"}));
    EXPECT_EQ(h.shownID(), "");
    h.advanceTo(24);
    EXPECT_EQ(h.shownID(), "b");
}

TEST(NotificationPresenter, ButtonsWithoutAnActionDoNothing) {
    Harness h;
    Announcement a = lasting("a", 30);
    // openNotifications yields no action, so the press must leave the card up and record nothing.
    a.actionType = Announcement::ActionType::openNotifications;
    h.showFirst({a});
    h.analytics.clear();
    h.presenter->openBroadcast();
    EXPECT_EQ(h.shownID(), "a");
    EXPECT_TRUE(h.analytics.events().empty());
    EXPECT_TRUE(h.performed.empty());
}

TEST(NotificationPresenter, TheButtonPerformsTheAction) {
    Harness h;
    Announcement a = lasting("a", 30);
    a.actionType = Announcement::ActionType::openUrl;
    a.actionTarget = "https://youtu.be/x";
    h.showFirst({a});
    h.analytics.clear();
    h.presenter->openBroadcast();
    EXPECT_EQ(h.shownID(), "");
    ASSERT_EQ(h.performed.size(), 1u);
    EXPECT_EQ(h.performed[0], (NotificationAction{NotificationAction::OpenURL{"https://youtu.be/x"}}));
    // A click records its two events and no dismissal, although the card also goes away.
    ASSERT_EQ(h.analytics.events().size(), 2u);
    EXPECT_EQ(h.analytics.events()[1], "broadcast_clicked:open_url:a");
}

TEST(NotificationPresenter, TheWelcomeHoldsCardsBack) {
    Harness h;
    h.offer({announcement("a")});
    h.onboarding = true;
    h.presenter->start();
    h.presenter->setCharmPresent(true);
    h.advanceTo(30);
    EXPECT_EQ(h.shownID(), "");
    // Changing the flag notifies nobody, since the presenter reads it through a callback; an
    // evaluation has to follow.
    h.onboarding = false;
    h.presenter->evaluate(h.now()); // what the assembly does when the welcome closes
    EXPECT_EQ(h.shownID(), "a");
}

TEST(NotificationPresenter, TheShortestWakeIsAQuarterSecond) {
    Harness h;
    h.offer({lasting("a", 30), lasting("b", 30)});
    h.presenter->setCharmPresent(true);
    h.advanceTo(20);
    h.presenter->closeBroadcast(); // rests until 24
    // The rest has 0.1 seconds to run at this moment, yet the wake is set to the minimum of 0.25.
    h.presenter->evaluate(at(23.9));
    EXPECT_NEAR(*h.wake->delay(), 0.25, 1e-9);
}

// The window opens at 20 and lasts 600 seconds. Returning at 100 is still inside it, so the card
// comes back under a new token but is not counted as shown again. At 620 a pause of 3600 seconds
// begins, which gives 4220.
TEST(NotificationPresenter, TheUpdateCardComesBackInItsWindowWithoutASecondEvent) {
    Harness h(true);
    h.showUpdate("2.0");
    EXPECT_EQ(h.shownID(), "update 2.0");
    UUID first = h.presenter->card()->token;
    EXPECT_EQ(h.analytics.events(), (std::vector<std::string>{"notification_shown:update:update-2.0", "update_banner_shown:2.0"}));
    h.presenter->setCharmPresent(false);
    h.advanceTo(100);
    h.presenter->setCharmPresent(true);
    EXPECT_EQ(h.shownID(), "update 2.0");
    EXPECT_NE(h.presenter->card()->token, first);
    EXPECT_EQ(h.analytics.events().size(), 2u);
    h.advanceTo(620); // the window is over
    EXPECT_EQ(h.shownID(), "");
    EXPECT_EQ(h.store.state().update.nextShowAt, at(4220));
}

TEST(NotificationPresenter, UpdatingInTheBackgroundAcceptsTheVersionForThisRun) {
    Harness h(true);
    h.showUpdate("2.0");
    h.analytics.clear();
    h.presenter->updateInBackground();
    EXPECT_EQ(h.updates.backgroundUpdates, 1);
    EXPECT_EQ(h.analytics.events(),
              (std::vector<std::string>{"notification_clicked:update_in_background:update:update-2.0",
                                        "update_banner_clicked:2.0", "notification_dismissed:update:update-2.0:accepted"}));
    EXPECT_EQ(h.store.state().update.acceptedVersion, "2.0");
    // An ordinary pause would have ended at 4220, so silence at 5000 shows that the acceptance
    // holds and not the pause.
    h.advanceTo(5000);
    EXPECT_EQ(h.shownID(), "");
    // The next run clears the acceptance.
    h.presenter->stop();
    h.presenter->start();
    EXPECT_EQ(h.store.state().update.acceptedVersion, std::nullopt);
}

TEST(NotificationPresenter, ARisingFailureCountLeavesAnIdleCardIdle) {
    Harness h(true);
    h.showUpdate("2.0");
    UUID token = h.presenter->card()->token;
    // The same version arrives with one failure counted. No update was started from this card, so
    // it must neither turn to failed nor be replaced.
    h.updates.offer("2.0", 1);
    h.drain();
    EXPECT_EQ(h.presenter->card()->update()->progress, UpdateProgress::idle());
    EXPECT_EQ(h.presenter->card()->token, token);
}

TEST(NotificationPresenter, AStoredPauseSurvivesARelaunchBeforeTheFirstCheck) {
    Harness h(true);
    h.store.updateReminder([](UpdateReminderState& s) {
        s.version = "2.0";
        s.nextShowAt = at(3600);
    });
    h.presenter->start();
    h.drain(); // the source has not answered: snapshot says none
    h.presenter->setCharmPresent(true);
    h.advanceTo(30);
    // Treating the silent source as "no update" would have wiped the pause and shown the card on
    // the first offer, instead of at 3600.
    EXPECT_EQ(h.store.state().update.nextShowAt, at(3600));
    h.updates.offer("2.0");
    h.drain();
    EXPECT_EQ(h.shownID(), "");
    h.advanceTo(3600);
    EXPECT_EQ(h.shownID(), "update 2.0");
}
