/*
 * Drives the store that keeps waiting announcements, shown ids, fetch details and the update
 * reminder in memory and mirrors them to notifications.json. A change shows in state() at once
 * while its write is queued, so a test that looks for a saved change calls finishWrites first;
 * changes made after that call stay in memory. A second store on the same folder plays the next
 * launch, and a store given no folder serves to check the rules alone. A separate table covers
 * isUsable, which receive also relies on to turn announcements away.
 */
#include "Services/Notifications/NotificationStore.h"

#include "NotificationTestSupport.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tovrel;
using tovrel::test::announcement;
using tovrel::test::at;

namespace {

// Reads in binary so that bytes can be compared unchanged. A file that can't be opened gives an
// empty string, just as an empty file does.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before the caller opens a store on it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The document as the next launch reads it.
NotificationState reread(NotificationStore& store, const std::filesystem::path& folder) {
    // Must come before the second store is built: that one reads the file as it is constructed and
    // could otherwise find an older document or none.
    EXPECT_TRUE(store.finishWrites(std::chrono::milliseconds(2000)));
    return NotificationStore(folder).state();
}

} // namespace

TEST(AnnouncementUsability, ChecksEveryLimit) {
    // Title, message, label, id and duration rows sit right on a limit and one beyond it, so a
    // bound that shifts by one fails a named row. Each edit gets a fresh usable announcement.
    struct Case {
        const char* name;
        void (*edit)(Announcement&);
        bool usable;
    } cases[] = {
        {"as made", [](Announcement&) {}, true},
        {"title 60 units", [](Announcement& a) { a.title = std::string(60, 't'); }, true},
        {"title 61 units", [](Announcement& a) { a.title = std::string(61, 't'); }, false},
        {"title 30 emoji (60 units)", [](Announcement& a) {
             a.title.clear();
             // One emoji is four UTF-8 bytes but two UTF-16 units, so 30 of them make 120 bytes
             // and exactly 60 units. Counting bytes would refuse this title.
             for (int i = 0; i < 30; ++i) a.title += "\xF0\x9F\x8E\x89";
         }, true},
        {"title 31 emoji", [](Announcement& a) {
             a.title.clear();
             for (int i = 0; i < 31; ++i) a.title += "\xF0\x9F\x8E\x89";
         }, false},
        {"empty title", [](Announcement& a) { a.title.clear(); }, false},
        {"message 200", [](Announcement& a) { a.message = std::string(200, 'm'); }, true},
        {"message 201", [](Announcement& a) { a.message = std::string(201, 'm'); }, false},
        {"empty message", [](Announcement& a) { a.message.clear(); }, false},
        {"label 24", [](Announcement& a) { a.actionLabel = std::string(24, 'l'); }, true},
        {"label 25", [](Announcement& a) { a.actionLabel = std::string(25, 'l'); }, false},
        {"duration 4", [](Announcement& a) { a.durationSeconds = 4; }, false},
        {"duration 5", [](Announcement& a) { a.durationSeconds = 5; }, true},
        {"duration 300", [](Announcement& a) { a.durationSeconds = 300; }, true},
        {"duration 301", [](Announcement& a) { a.durationSeconds = 301; }, false},
        {"empty window", [](Announcement& a) { a.expireAt = a.startAt; }, false},
        {"other platform", [](Announcement& a) { a.platforms = {"mac", "windows"}; }, false},
        {"platform case", [](Announcement& a) { a.platforms = {"Linux"}; }, false},
        {"id with space", [](Announcement& a) { a.id = "a b"; }, false},
        {"id of 64", [](Announcement& a) { a.id = std::string(64, 'i'); }, true},
        {"id of 65", [](Announcement& a) { a.id = std::string(65, 'i'); }, false},
        {"javascript link", [](Announcement& a) {
             a.actionType = Announcement::ActionType::openUrl;
             a.actionTarget = "javascript:alert(1)";
         }, false},
        {"file link", [](Announcement& a) {
             a.actionType = Announcement::ActionType::openUrl;
             a.actionTarget = "file:///etc/passwd";
         }, false},
        {"allowed link", [](Announcement& a) {
             a.actionType = Announcement::ActionType::openUrl;
             a.actionTarget = "https://youtu.be/x";
         }, true},
        {"target 301", [](Announcement& a) {
             a.actionType = Announcement::ActionType::openUrl;
             // The prefix is 17 characters, and 17 + 284 = 301. The host is the one accepted in
             // the row above, which leaves the length as the reason for refusal.
             a.actionTarget = "https://youtu.be/" + std::string(284, 'a');
         }, false},
    };
    for (const Case& c : cases) {
        Announcement a = announcement("x");
        c.edit(a);
        EXPECT_EQ(a.isUsable("linux"), c.usable) << c.name;
    }
}

TEST(NotificationStore, StartsEmptyAndWritesNothingUntilAChange) {
    test::TemporaryFolder folder;
    NotificationStore store(folder.path());
    EXPECT_EQ(store.state(), NotificationState{});
    store.expire(at(0)); // nothing to expire: no save
    // Lets any queued write land first, so that the missing file means none was made, not that it
    // was late.
    store.finishWrites(std::chrono::milliseconds(2000));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "notifications.json"));
}

TEST(NotificationStore, ReceiveFiltersMergesInPlaceAndRecordsTheFetch) {
    test::TemporaryFolder folder;
    NotificationStore store(folder.path());
    Announcement tester = announcement("tester");
    tester.audience = Announcement::Audience::test;
    // Starts 86410 s before at(0) and lasts 86400 s, so it ended 10 s before the fetch.
    Announcement expired = announcement("expired", -86400 - 10);
    Announcement future = announcement("future", 3600);
    Announcement bad = announcement("bad");
    bad.durationSeconds = 1;
    // Three of the five are dropped: the test-audience one because the flag is false, the expired
    // one, and the one whose duration of 1 s is under the minimum of 5. The future one waits
    // although it starts an hour later.
    store.receive({announcement("a"), tester, expired, future, bad}, false, at(0), "\"v1\"");
    std::vector<std::string> ids;
    for (const auto& a : store.state().waiting) ids.push_back(a.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "future"}));
    EXPECT_EQ(store.state().lastFetchAt, at(0));
    EXPECT_EQ(store.state().feedETag, "\"v1\"");

    // A revised one replaces in place; a withdrawn one goes; tests come in with the flag.
    Announcement revised = announcement("a");
    revised.title = "Revised";
    // Entries already waiting keep their place and new ones follow in reply order, so "a" stays
    // first though the reply lists it second. "future" is missing from this reply and goes.
    // Passing no tag clears the stored one.
    store.receive({announcement("new"), revised, tester}, true, at(10), std::nullopt);
    ASSERT_EQ(store.state().waiting.size(), 3u);
    EXPECT_EQ(store.state().waiting[0].title, "Revised");
    EXPECT_EQ(store.state().waiting[1].id, "new");
    EXPECT_EQ(store.state().waiting[2].id, "tester");
    EXPECT_EQ(store.state().feedETag, std::nullopt);

    // Shown ones never come back; an empty reply empties the list but still records.
    store.markShown(store.state().waiting[1], at(11));
    store.receive({announcement("new")}, true, at(12), std::nullopt);
    EXPECT_TRUE(store.state().waiting.empty());
    store.receive({}, true, at(20), "\"v2\"");
    EXPECT_EQ(store.state().lastFetchAt, at(20));

    store.noteUnchanged(at(30));
    NotificationState next = reread(store, folder.path());
    EXPECT_EQ(next.lastFetchAt, at(30));
    EXPECT_EQ(next.feedETag, "\"v2\"");
    EXPECT_EQ(next.shownNotifications, std::vector<std::string>{"new"});
}

TEST(NotificationStore, ExpiredWaitingAnnouncementsAreRememberedAsShown) {
    NotificationStore store(std::nullopt);
    // "early" expires at -86000 + 86400 = 400, so the call at 401 takes it, while "late" has until
    // 86400.
    store.receive({announcement("early", -86000), announcement("late")}, false, at(0), std::nullopt);
    store.expire(at(401));
    ASSERT_EQ(store.state().waiting.size(), 1u);
    EXPECT_EQ(store.state().waiting[0].id, "late");
    EXPECT_EQ(store.state().shownNotifications, std::vector<std::string>{"early"});
    // Exactly at expireAt counts as expired.
    store.expire(at(86400));
    EXPECT_TRUE(store.state().waiting.empty());
}

TEST(NotificationStore, RemembersTheNewestTwoThousandIds) {
    NotificationStore store(std::nullopt);
    // 2001 distinct ids overflow the limit by one. The oldest, id0, is dropped, which leaves id1
    // to id2000.
    for (int i = 0; i < 2001; ++i) store.markShown(announcement("id" + std::to_string(i)), at(0));
    const auto& shown = store.state().shownNotifications;
    ASSERT_EQ(shown.size(), 2000u);
    EXPECT_EQ(shown.front(), "id1");
    EXPECT_EQ(shown.back(), "id2000");
    store.markShown(announcement("id5"), at(0));
    EXPECT_EQ(store.state().shownNotifications, shown);
}

TEST(NotificationStore, WritesTheDocumentFormWithReferenceDateNumbers) {
    test::TemporaryFolder folder;
    NotificationStore store(folder.path());
    // The document counts seconds from a point 978307200 s after the clock's epoch, so this time
    // is written as 86400.0.
    store.noteUnchanged(NotificationTime(std::chrono::seconds(978307200 + 86400)));
    store.finishWrites(std::chrono::milliseconds(2000));
    Json written = Json::parse(fileText(folder.path() / "notifications.json"));
    EXPECT_EQ(written["lastFetchAt"], 86400.0);
    EXPECT_EQ(written["shownNotifications"], Json::array());
    EXPECT_EQ(written["waiting"], Json::array());
    EXPECT_EQ(written["update"], Json::object());
    EXPECT_FALSE(written.contains("feedETag"));
}

TEST(NotificationStore, ReadsToleratingMalformedFields) {
    test::TemporaryFolder folder;
    Json good = encodeAnnouncement(announcement("good"));
    Json broken = good;
    broken["durationSeconds"] = "long";
    // Waiting is judged element by element: the entry with a text duration and the bare 3 go, the
    // good one stays. The reminder is judged as a whole, so the bad visibleUntil takes the valid
    // version with it. A bad fetch time reads as absent and leaves the tag alone.
    Json document = {{"shownNotifications", {"x", "y"}},
                     {"waiting", {good, broken, 3}},
                     {"update", {{"version", "2.0"}, {"visibleUntil", "soon"}}},
                     {"lastFetchAt", "yesterday"},
                     {"feedETag", "\"t\""}};
    writeFile(folder.path() / "notifications.json", document.dump());
    NotificationStore store(folder.path());
    EXPECT_EQ(store.state().shownNotifications, (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(store.state().waiting.size(), 1u);
    EXPECT_EQ(store.state().waiting[0], announcement("good"));
    EXPECT_EQ(store.state().update, UpdateReminderState{});
    EXPECT_EQ(store.state().lastFetchAt, std::nullopt);
    EXPECT_EQ(store.state().feedETag, "\"t\"");

    // Shown ids are not filtered as waiting is: one number among them empties the whole list. A
    // null version counts as absent, not malformed, so nextShowAt survives.
    writeFile(folder.path() / "notifications.json", R"({"shownNotifications": ["a", 1], "update": {"version": null, "nextShowAt": 5}})");
    NotificationStore second(folder.path());
    EXPECT_TRUE(second.state().shownNotifications.empty());
    EXPECT_EQ(second.state().update.nextShowAt, fromReferenceSeconds(5));
}

TEST(NotificationStore, SetsAnUnreadableDocumentAsideByteForByte) {
    // The first is valid JSON but no object, the second is not JSON and holds a byte that is
    // invalid in UTF-8, and the third is cut off.
    for (std::string bytes : {std::string("[1, 2]"), std::string("not json \xFF"), std::string("{\"waiting\": [")}) {
        test::TemporaryFolder folder;
        writeFile(folder.path() / "notifications.json", bytes);
        test::LogCapture log;
        // The fixed clock makes the set-aside file's name predictable, and using the same time
        // again below makes two documents compete for one name.
        NotificationStore store(folder.path(), [] { return NotificationTime(std::chrono::seconds(1700000000)); });
        EXPECT_EQ(store.state(), NotificationState{});
        EXPECT_EQ(log.messages("app"), std::vector<std::string>{"Notifications document unreadable; set aside, starting afresh."});
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "notifications.json"));
        EXPECT_EQ(fileText(folder.path() / "notifications.corrupt-1700000000.json"), bytes);
        // A second one in the same second keeps the first.
        writeFile(folder.path() / "notifications.json", "[]");
        NotificationStore again(folder.path(), [] { return NotificationTime(std::chrono::seconds(1700000000)); });
        EXPECT_EQ(fileText(folder.path() / "notifications.corrupt-1700000000.json"), bytes);
        EXPECT_EQ(fileText(folder.path() / "notifications.corrupt-1700000000-2.json"), "[]");
    }
}

TEST(NotificationStore, AQueuedWriteReachesTheDiskWhenWritesFinish) {
    test::TemporaryFolder folder;
    {
        // The inner scope destroys this store before the next one opens, so the count of 200 also
        // shows that destruction does not write "after".
        NotificationStore store(folder.path());
        for (int i = 0; i < 200; ++i) store.markShown(announcement("id" + std::to_string(i)), at(0));
        EXPECT_TRUE(store.finishWrites(std::chrono::milliseconds(2000)));
        store.markShown(announcement("after"), at(0)); // kept in memory only
        EXPECT_EQ(store.state().shownNotifications.back(), "after");
    }
    NotificationStore next(folder.path());
    EXPECT_EQ(next.state().shownNotifications.size(), 200u);
    EXPECT_EQ(next.state().shownNotifications.back(), "id199");
}

TEST(NotificationStore, AnUnwritableFolderKeepsTheChangeInMemory) {
    test::TemporaryFolder folder;
    writeFile(folder.path() / "blocker", "a file where the folder should be");
    test::LogCapture log;
    NotificationStore store(folder.path() / "blocker");
    store.noteUnchanged(at(0));
    store.finishWrites(std::chrono::milliseconds(2000));
    EXPECT_EQ(store.state().lastFetchAt, at(0));
    auto messages = log.messages("app");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Notifications could not be saved: ", 0), 0u);
}

TEST(NotificationStore, ReminderChangesSaveOnlyWhenTheyChangeSomething) {
    NotificationStore store(std::nullopt);
    int changes = 0;
    auto subscription = store.changed().subscribe([&] { ++changes; });
    // The edit runs but leaves the reminder equal to what it was, so no change is signalled. The
    // signal is what gets counted, as this store has no folder.
    store.updateReminder([](UpdateReminderState&) {});
    EXPECT_EQ(changes, 0);
    store.updateReminder([](UpdateReminderState& r) { r.version = "2.0"; });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.state().update.version, "2.0");
}

TEST(NotificationStore, ShortVersions) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"2.4.0", "2.4"}, {"3.0.0", "3.0"}, {"10.0.0", "10.0"}, {"2.4", "2.4"},     {"2.0", "2.0"},
                 {"2.4.1", "2.4.1"}, {"2.4.10", "2.4.10"}, {"1.2.3.0", "1.2.3.0"}, {"1.2.0.0", "1.2.0.0"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(NotificationStore::shortVersion(c.in), c.out) << c.in;
}
