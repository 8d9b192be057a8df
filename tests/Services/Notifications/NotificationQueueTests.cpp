/*
 * Checks the two pure decisions behind the cards: which waiting item comes next, and when an
 * update reminder may appear. NotificationQueue::next works on a list, an optional update version
 * and a time. UpdateReminder works on a state that decide, begin and accept change in place, so
 * the order of calls matters: decide reports due, begin opens the window, and later calls to
 * decide follow it to its end.
 */
#include "Services/Notifications/NotificationQueue.h"
#include "Services/Notifications/UpdateReminder.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::announcement;
using tovrel::test::at;
using P = Announcement::Priority;
using Decision = UpdateReminder::Decision;

namespace {
// Flattens the chosen card to text so that the table can compare it; the update offer is tested
// first because the last line assumes an announcement.
std::optional<std::string> pickedID(const std::vector<Announcement>& waiting, std::optional<std::string> update,
                                    double now) {
    auto card = NotificationQueue::next(waiting, update, at(now));
    if (!card) return std::nullopt;
    if (card->updateOffer()) return "update " + card->updateOffer()->version;
    return card->announcement()->id;
}
} // namespace

// At 4000 all but later are live. An update ranks below high and above normal and low. Equal
// priority and start fall to the raw bytes of the id, where B comes before b and the hyphen before
// the underscore, so B-7 wins.
TEST(NotificationQueue, PicksByPriorityThenStartThenIdBytes) {
    Announcement normal = announcement("normal", 3600, P::normal);
    Announcement low = announcement("low", 0, P::low);
    Announcement high = announcement("high", 3700, P::high);
    Announcement later = announcement("later", 9000, P::high);
    struct Case {
        const char* name;
        std::vector<Announcement> waiting;
        std::optional<std::string> update;
        std::optional<std::string> picked;
    } cases[] = {
        {"normal before an earlier low", {low, normal}, std::nullopt, "normal"},
        {"high even when it started last", {low, normal, high}, std::nullopt, "high"},
        {"update before normal", {normal, low}, "2.0", "update 2.0"},
        {"high before update", {normal, high}, "2.0", "high"},
        {"not yet live", {later}, std::nullopt, std::nullopt},
        {"only low", {low}, std::nullopt, "low"},
        {"update alone", {}, "2.0", "update 2.0"},
        {"nothing", {}, std::nullopt, std::nullopt},
        {"byte order", {announcement("b7", 0), announcement("B_7", 0), announcement("B-7", 0)}, std::nullopt, "B-7"},
    };
    for (const Case& c : cases) EXPECT_EQ(pickedID(c.waiting, c.update, 4000), c.picked) << c.name;

    auto order = [](std::vector<Announcement> list) {
        std::vector<std::string> ids;
        // Picks repeatedly and removes each winner, which turns single choices into a full order.
        // The id is stored before the erase because the predicate reads it from ids; without the
        // removal the loop would not end.
        while (auto card = NotificationQueue::next(list, std::nullopt, at(10))) {
            ids.push_back(card->announcement()->id);
            std::erase_if(list, [&](const Announcement& a) { return a.id == ids.back(); });
        }
        return ids;
    };
    EXPECT_EQ(order({announcement("b7"), announcement("B_7"), announcement("B-7")}),
              (std::vector<std::string>{"B-7", "B_7", "b7"}));
}

// A start of 100 is live at exactly 100, while the expiry moment is already over. nextStart looks
// for the earliest start strictly after now and ignores priority: from 0 it picks 50, and a start
// at 0 does not count.
TEST(NotificationQueue, LivenessIncludesTheStartAndExcludesTheExpiry) {
    Announcement a = announcement("a", 100);
    EXPECT_FALSE(a.isLive(at(99.999)));
    EXPECT_TRUE(a.isLive(at(100)));
    EXPECT_FALSE(a.isLive(a.expireAt));
    EXPECT_EQ(NotificationQueue::nextStart({a, announcement("b", 50, P::low), announcement("c", 0)}, at(0)), at(50));
    EXPECT_EQ(NotificationQueue::nextStart({announcement("c", 0)}, at(0)), std::nullopt);
}

// begin opens a window of 600 seconds and returns true once; the second call at 100 returns false
// and leaves the end at 600. At that moment decide closes the window and sleeps for 3600 seconds,
// to 4200, after which the update is due again.
TEST(UpdateReminder, OffersAWindowThenPausesAnHour) {
    UpdateReminderState state;
    EXPECT_EQ(UpdateReminder::decide(state, "1.5", "1.4", at(0)), Decision::due());
    EXPECT_EQ(state.version, "1.5");
    EXPECT_EQ(state.nextShowAt, at(0));
    EXPECT_TRUE(UpdateReminder::begin(state, at(0)));
    EXPECT_FALSE(UpdateReminder::begin(state, at(100)));
    EXPECT_EQ(state.visibleUntil, at(600));
    EXPECT_EQ(UpdateReminder::decide(state, "1.5", "1.4", at(300)), Decision::show(at(600)));
    EXPECT_EQ(UpdateReminder::decide(state, "1.5", "1.4", at(600)), Decision::sleep(at(4200)));
    EXPECT_EQ(state.visibleUntil, std::nullopt);
    EXPECT_EQ(UpdateReminder::decide(state, "1.5", "1.4", at(7200)), Decision::due());

    // Here nobody calls decide between 0 and 7200. The window and the pause that follows it are
    // both over by then, so the answer is due at once and not a fresh pause.
    UpdateReminderState late;
    UpdateReminder::decide(late, "1.5", "1.4", at(0));
    UpdateReminder::begin(late, at(0));
    EXPECT_EQ(UpdateReminder::decide(late, "1.5", "1.4", at(7200)), Decision::due());
}

TEST(UpdateReminder, ClearsForNoNewerVersionAndHonoursSkipAndAccept) {
    // An equal or older version clears the version and both times, but keeps the last two fields,
    // which must survive for later offers.
    for (auto [available, current] : {std::pair<const char*, const char*>{"1.4", "1.4"}, {"1.3.9", "1.4"}}) {
        UpdateReminderState state{"1.4", at(10), at(20), "0.9", "0.8"};
        EXPECT_EQ(UpdateReminder::decide(state, available, current, at(0)), Decision::none());
        EXPECT_EQ(state, (UpdateReminderState{std::nullopt, std::nullopt, std::nullopt, "0.9", "0.8"}));
    }
    // Version parts compare as numbers: 1.10 is newer than 1.9, although it sorts lower as text.
    UpdateReminderState tens;
    EXPECT_EQ(UpdateReminder::decide(tens, "1.10", "1.9", at(0)), Decision::due());

    UpdateReminderState skipped{std::nullopt, std::nullopt, std::nullopt, "2.0", std::nullopt};
    EXPECT_EQ(UpdateReminder::decide(skipped, "2.0", "1.0", at(0)), Decision::none());
    EXPECT_EQ(skipped.version, std::nullopt);

    UpdateReminderState state;
    UpdateReminder::decide(state, "2.0", "1.0", at(0));
    UpdateReminder::begin(state, at(0));
    UpdateReminder::accept(state);
    // The copy shows that decide leaves an accepted state untouched. Acceptance is tied to its
    // version, so 2.1 is due at once and replaces 2.0.
    UpdateReminderState accepted = state;
    EXPECT_EQ(UpdateReminder::decide(state, "2.0", "1.0", at(10)), Decision::none());
    EXPECT_EQ(state, accepted);
    EXPECT_EQ(UpdateReminder::decide(state, "2.1", "1.0", at(10)), Decision::due());
    EXPECT_EQ(state.version, "2.1");
}

// The last argument tells whether the source has answered. The same missing offer keeps the stored
// pause when it is false and clears it when it is true.
TEST(UpdateReminder, AStoredPauseSurvivesUntilTheSourceHasAnswered) {
    UpdateReminderState stored{"2.0", std::nullopt, at(3000), std::nullopt, std::nullopt};
    UpdateReminderState state = stored;
    // A relaunch: nothing offered yet, and the updater has not looked.
    EXPECT_EQ(UpdateReminder::decide(state, std::nullopt, "1.0", at(0), false), Decision::none());
    EXPECT_EQ(state, stored);
    // It finds the same update: the pause holds.
    EXPECT_EQ(UpdateReminder::decide(state, "2.0", "1.0", at(10), true), Decision::sleep(at(3000)));
    // It answered that there is none: cleared.
    EXPECT_EQ(UpdateReminder::decide(state, std::nullopt, "1.0", at(20), true), Decision::none());
    EXPECT_EQ(state.version, std::nullopt);
}
