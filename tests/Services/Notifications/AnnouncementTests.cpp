/*
 * Checks how announcements are decoded, from a feed reply with text dates and from a stored
 * document with numeric ones, and the rules for button titles and action targets. Feed cases that
 * spoil a field start from a valid feedElement, change one thing and pass the dumped JSON to
 * decodeFeedResponse. That function answers on two levels: an empty optional for a refused reply,
 * and a shorter list when single elements are bad.
 */
#include "Services/Notifications/Announcement.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::at;
using tovrel::test::feedElement;
using Type = Announcement::ActionType;

// Of the five elements, b has an unknown priority, c lacks its expiry and 7 is not an object, so a
// and d remain, in order. A bad element costs itself and not the reply, and the extra top-level
// key is ignored.
TEST(AnnouncementFeed, SkipsBadElementsAndKeepsTheOrder) {
    Json urgent = feedElement("b");
    urgent["priority"] = "urgent";
    Json noExpiry = feedElement("c");
    noExpiry.erase("expireAt");
    Json body = {{"announcements", {feedElement("a"), urgent, noExpiry, 7, feedElement("d")}}, {"other", true}};
    auto decoded = decodeFeedResponse(body.dump());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].id, "a");
    EXPECT_EQ((*decoded)[1].id, "d");
    EXPECT_EQ((*decoded)[0], test::announcement("a"));
}

// An array that is empty or holds nothing usable still decodes, to zero announcements. Broken
// text, or a top level or member of the wrong kind, gives no value, so a caller can tell "no news"
// from a bad reply.
TEST(AnnouncementFeed, RefusesAReplyWithoutAnAnnouncementsArray) {
    struct Case {
        const char* body;
        bool decodes;
        std::size_t count;
    } cases[] = {
        {R"({"announcements": []})", true, 0},   {R"({"announcements": [1, "x", null]})", true, 0},
        {R"({})", false, 0},                     {R"({"announcements": {}})", false, 0},
        {R"([{"announcements": []}])", false, 0}, {"not json", false, 0},
        {R"({"announcements": [)", false, 0},     {"", false, 0},
    };
    // Nesting far beyond any record: refused, not walked.
    std::string deep = "{\"announcements\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    EXPECT_FALSE(decodeFeedResponse(deep));
    for (const Case& c : cases) {
        auto decoded = decodeFeedResponse(c.body);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.body;
        if (decoded) {
            EXPECT_EQ(decoded->size(), c.count) << c.body;
        }
    }
}

// Offsets are taken off to reach UTC: 12:00 at +02:00 and 09:30 at -00:30 both mean 10:00, hence 0
// seconds. A zone is required, a numeric offset needs its colon, and a decimal point needs digits
// after it.
TEST(AnnouncementFeed, ReadsDatesWithAndWithoutFractionsAndOffsets) {
    struct Case {
        const char* text;
        std::optional<double> seconds; // after 2025-03-01 10:00 UTC
    } cases[] = {
        {"2025-03-01T10:00:00.250Z", 0.25},   {"2025-03-01T10:00:00Z", 0},     {"2025-03-01T12:00:00+02:00", 0},
        {"2025-03-01T09:30:00-00:30", 0},     {"2025-03-01T10:00:01.5+00:00", 1.5},
        {"2025-03-01", std::nullopt},         {"2025-03-01 10:00:00Z", std::nullopt},
        {"2025-03-01T10:00:00", std::nullopt}, {"2025-03-01T10:00:00.Z", std::nullopt},
        {"2025-03-01T10:00:00+0200", std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.seconds) {
            EXPECT_EQ(decodeFeedDate(Json(c.text)), at(*c.seconds)) << c.text;
        } else {
            // A refused date is reported by an exception, so ADD_FAILURE is reached when the call
            // returns normally. The message must carry the refused text unchanged.
            try {
                decodeFeedDate(Json(c.text));
                ADD_FAILURE() << c.text << " decoded";
            } catch (const DecodingError& error) {
                EXPECT_EQ(error.what(), std::string("Not a date: ") + c.text);
                EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            }
        }
    }
}

// Types are strict: 30.0 is refused as a duration although it is whole, and 18446744073709551615
// does not fit a signed 64-bit integer, whose largest value is 9223372036854775807. The sign is
// not checked here, so -5 decodes.
TEST(AnnouncementFeed, ChecksEachFieldsType) {
    struct Case {
        const char* name;
        Json edit;
        bool decodes;
    } cases[] = {
        {"label null", {{"actionLabel", nullptr}}, true},
        {"label text", {{"actionLabel", "Watch"}}, true},
        {"label number", {{"actionLabel", 3}}, false},
        {"fractional duration", {{"durationSeconds", 30.5}}, false},
        {"float duration", {{"durationSeconds", 30.0}}, false},
        {"duration text", {{"durationSeconds", "30"}}, false},
        {"huge duration", {{"durationSeconds", 18446744073709551615ull}}, false},
        {"negative duration", {{"durationSeconds", -5}}, true},
        {"platform number", {{"platforms", {"linux", 1}}}, false},
        {"platforms text", {{"platforms", "linux"}}, false},
        {"title number", {{"title", 1}}, false},
        {"action case", {{"actionType", "OpenUrl"}}, false},
        {"audience", {{"audience", "testers"}}, false},
        {"date number", {{"startAt", 1000}}, false},
        {"unknown key", {{"colour", "red"}}, true},
    };
    for (const Case& c : cases) {
        Json element = feedElement("x");
        // update replaces just the named keys, so the edited field alone decides whether the
        // element survives.
        element.update(c.edit);
        auto decoded = decodeFeedResponse(Json{{"announcements", {element}}}.dump());
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->size(), c.decodes ? 1u : 0u) << c.name;
    }
}

TEST(Announcement, WritesTheDocumentFormAndReadsItBack) {
    Announcement a = test::announcement("round-trip");
    // 0.125 is a power of two, which a double holds exactly, so the comparison after the round
    // trip needs no tolerance.
    a.startAt = at(0.125);
    Json stored = encodeAnnouncement(a);
    EXPECT_FALSE(stored.contains("actionLabel"));
    EXPECT_TRUE(stored["startAt"].is_number());
    EXPECT_EQ(decodeAnnouncement(stored, AnnouncementDates::referenceSeconds), a);
    a.actionLabel = "Go";
    EXPECT_EQ(encodeAnnouncement(a)["actionLabel"], "Go");
    // The reference date is 2001-01-01 UTC.
    EXPECT_EQ(referenceSeconds(NotificationTime(std::chrono::seconds(978307200 + 86400))), 86400);
    // 978307200 is the reference date in Unix seconds; one day later must be 86400 in both
    // directions.
    EXPECT_EQ(fromReferenceSeconds(86400), NotificationTime(std::chrono::seconds(978307200 + 86400)));
}

// A label with at least one character is used as it is, spaces included. An absent or empty one
// falls back to the type's own title, and type none has no title even with a label.
TEST(Announcement, ButtonTitles) {
    struct Case {
        Type type;
        std::optional<std::string> label;
        std::optional<std::string> title;
    } cases[] = {
        {Type::none, "Label", std::nullopt},          {Type::openUrl, "", "Open"},
        {Type::openUrl, "Watch", "Watch"},            {Type::openUrl, std::nullopt, "Open"},
        {Type::openLibrary, std::nullopt, "Open Library"}, {Type::openCharm, std::nullopt, "Show Charm"},
        {Type::openCreate, std::nullopt, "Open Create"},
        {Type::openNotifications, std::nullopt, "Open Notifications"},
        {Type::openCharm, " spaced ", " spaced "},
    };
    for (const Case& c : cases) {
        Announcement a = test::announcement("x");
        a.actionType = c.type;
        a.actionLabel = c.label;
        EXPECT_EQ(a.buttonTitle(), c.title) << rawValue(c.type);
    }
}

// The lengths 40 and 41, and 64 and 65, pin the longest library and charm targets. An underscore
// fits a charm target but not a library one. A library target may be empty, a charm target may
// not, and openCreate, openNotifications and none accept just an empty one.
TEST(Announcement, TargetRules) {
    struct Case {
        Type type;
        std::string target;
        bool fits;
    } cases[] = {
        {Type::openLibrary, "", true},
        {Type::openLibrary, "winter", true},
        {Type::openLibrary, "win_ter", false},
        {Type::openLibrary, std::string(40, 'a'), true},
        {Type::openLibrary, std::string(41, 'a'), false},
        {Type::openCharm, "star_charm-2", true},
        {Type::openCharm, std::string(64, 'z'), true},
        {Type::openCharm, std::string(65, 'z'), false},
        {Type::openCharm, "", false},
        {Type::openCharm, "custom:0F0E", false},
        {Type::openCreate, "", true},
        {Type::openCreate, "x", false},
        {Type::openNotifications, "", true},
        {Type::openNotifications, "x", false},
        {Type::none, "", true},
        {Type::none, "x", false},
        {Type::openUrl, "https://www.youtube.com/watch?v=1", true},
        {Type::openUrl, "https://evil.example/", false},
        {Type::openUrl, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Announcement::targetFits(c.type, c.target), c.fits) << rawValue(c.type) << " " << c.target;
    }
}
