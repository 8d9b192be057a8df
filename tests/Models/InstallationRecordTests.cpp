/*
 * Checks the record that describes one installation: when isDue says it should be sent, how osName
 * follows the platform, and how the record is written to and read from JSON. The tests start from
 * registered(), a record whose uploaded snapshot matches its current values, and change one thing
 * at a time. Time is passed in and not read from a clock, so the limits can be tested to the
 * second.
 */
#include "Models/InstallationRecord.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;

namespace {

// A fixed instant in UTC, which keeps the results and the written dates the same on each run.
const SystemTime kNoon = sys_days{2026y / 3 / 9} + 12h;

InstallationRecord registered() {
    InstallationRecord record;
    record.installationId = *UUID::parse("12345678-9ABC-DEF0-1234-56789ABCDEF0");
    record.createdAt = kNoon - days(30);
    record.nickname = "Mira";
    record.platform = "linux";
    record.osVersion = "12.0.0";
    record.appVersion = "1.0.0";
    record.architecture = "x64";
    // Must follow the fields above, because current() takes its snapshot from them. Taken earlier,
    // the snapshot would differ from the record and isDue would report a change.
    record.uploaded = record.current();
    // An hour before noon, so the one-day limit falls at 11:00 the next day.
    record.lastSeen = kNoon - 1h;
    return record;
}

} // namespace

TEST(InstallationRecordTests, IsDueRules) {
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        void (*change)(InstallationRecord&);
        SystemTime at;
        bool due;
    };
    // An empty nickname holds the record back even with crashes waiting. With a name, it is due
    // when it was never accepted, when a compared field differs from the snapshot, when crashes
    // are pending, or when a day has passed. The day limit is inclusive: 24 hours is due, one
    // second less is not. A last-seen time in the future gives a negative age and is not due.
    const Case cases[] = {
        {"registered an hour ago", [](InstallationRecord&) {}, kNoon, false},
        {"no name, never accepted, crashes", [](InstallationRecord& r) { r.nickname.clear(); r.uploaded.reset(); r.pendingCrashes = 2; }, kNoon, false},
        {"never accepted, seen recently", [](InstallationRecord& r) { r.uploaded.reset(); }, kNoon, true},
        {"name changed", [](InstallationRecord& r) { r.nickname = "Mira K"; }, kNoon, true},
        {"system changed", [](InstallationRecord& r) { r.osVersion = "13.0.0"; }, kNoon, true},
        {"version changed", [](InstallationRecord& r) { r.appVersion = "1.1.0"; }, kNoon, true},
        {"architecture changed", [](InstallationRecord& r) { r.architecture = "arm64"; }, kNoon, true},
        {"platform alone changed", [](InstallationRecord& r) { r.platform = "macos"; }, kNoon, false},
        {"crash pending", [](InstallationRecord& r) { r.pendingCrashes = 1; }, kNoon, true},
        {"zero crashes pending", [](InstallationRecord& r) { r.pendingCrashes = 0; }, kNoon, false},
        {"no last seen", [](InstallationRecord& r) { r.lastSeen.reset(); }, kNoon, true},
        {"exactly a day", [](InstallationRecord&) {}, kNoon - 1h + days(1), true},
        {"a second short of a day", [](InstallationRecord&) {}, kNoon - 1h + days(1) - 1s, false},
        {"last seen in the future", [](InstallationRecord& r) { r.lastSeen = kNoon + days(3); }, kNoon, false},
    };
    for (const Case& c : cases) {
        InstallationRecord record = registered();
        c.change(record);
        EXPECT_EQ(record.isDue(c.at), c.due) << c.name;
    }
}

TEST(InstallationRecordTests, OsNameFollowsPlatform) {
    InstallationRecord record = registered();
    EXPECT_EQ(record.osName(), "linux");
    record.platform = "windows";
    EXPECT_EQ(record.osName(), "Windows");
    // The platform is matched with its case: "windows" gives "Windows", but "Windows" itself is
    // not recognised and gives the macOS name.
    record.platform = "Windows";
    EXPECT_EQ(record.osName(), "macOS");
}

TEST(InstallationRecordTests, WritesSortedKeysWithoutKeyOrAbsentFields) {
    InstallationRecord record = registered();
    record.writeKey = "secret";
    record.city = "Pune";
    const Json written = record.encode();
    // The key is left out unless the caller asks for it with encode(true), and empty optionals are
    // left out instead of being written as null.
    EXPECT_FALSE(written.contains("writeKey"));
    EXPECT_FALSE(written.contains("region"));
    EXPECT_FALSE(written.contains("pendingCrashes"));
    EXPECT_EQ(written["installationId"], "12345678-9ABC-DEF0-1234-56789ABCDEF0");
    // Noon less one hour, written in UTC with whole seconds.
    EXPECT_EQ(written["lastSeen"], "2026-03-09T11:00:00Z");
    EXPECT_EQ(record.encode(true)["writeKey"], "secret");
    // Order can only be seen in the text, so the test compares where the quoted keys appear in it.
    const std::string text = written.dump(2);
    EXPECT_LT(text.find("\"appVersion\""), text.find("\"architecture\""));
    EXPECT_LT(text.find("\"architecture\""), text.find("\"city\""));
    InstallationRecord back = InstallationRecord::decode(Json::parse(text));
    // The text holds no key, so it has to be put back by hand before the two records can be equal.
    back.writeKey = "secret";
    EXPECT_EQ(back, record);
}

TEST(InstallationRecordTests, ReadsTolerantlyAndRefusesBrokenFiles) {
    const Json base = registered().encode();
    struct Case {
        const char* name;
        void (*change)(Json&);
        bool readable;
    };
    // Unknown keys and null optionals are accepted, while a missing required field or a wrong type
    // is refused. The offset date 13:00+01:00 is 12:00 UTC, the very instant registered() sets;
    // fractional seconds are refused.
    const Case cases[] = {
        {"as written", [](Json&) {}, true},
        {"an extra key", [](Json& j) { j["favouriteColour"] = "teal"; }, true},
        {"a null optional", [](Json& j) { j["city"] = nullptr; j["pendingCrashes"] = nullptr; }, true},
        {"lower-case identity", [](Json& j) { j["installationId"] = "12345678-9abc-def0-1234-56789abcdef0"; }, true},
        {"a key in the file", [](Json& j) { j["writeKey"] = "abc"; }, true},
        {"an offset date", [](Json& j) { j["createdAt"] = "2026-02-07T13:00:00+01:00"; }, true},
        {"fractional seconds", [](Json& j) { j["lastSeen"] = "2026-03-09T11:00:00.250Z"; }, false},
        {"uploaded without architecture", [](Json& j) { j["uploaded"].erase("architecture"); }, false},
        {"no nickname", [](Json& j) { j.erase("nickname"); }, false},
        {"not a UUID", [](Json& j) { j["installationId"] = "12345678"; }, false},
        {"crashes as a fraction", [](Json& j) { j["pendingCrashes"] = 1.5; }, false},
        {"city as a number", [](Json& j) { j["city"] = 3; }, false},
        {"an array", [](Json& j) { j = Json::array(); }, false},
    };
    for (const Case& c : cases) {
        Json object = base;
        c.change(object);
        bool readable = true;
        try {
            (void)InstallationRecord::decode(object);
        } catch (const DecodingError&) {
            // Only DecodingError counts as unreadable. Another exception type would escape the
            // loop and fail the test.
            readable = false;
        }
        EXPECT_EQ(readable, c.readable) << c.name;
    }
    Json nulls = base;
    nulls["city"] = nullptr;
    EXPECT_FALSE(InstallationRecord::decode(nulls).city);
    Json keyed = base;
    // Reading takes a key found in the file even though encode leaves it out by default.
    keyed["writeKey"] = "abc";
    EXPECT_EQ(InstallationRecord::decode(keyed).writeKey, "abc");
}
