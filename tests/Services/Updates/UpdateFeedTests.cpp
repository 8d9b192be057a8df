/*
 * Reads feed documents, mostly from fixture files, and checks which update is chosen for a given
 * running version. A reading holds either an update or an error code, plus the number of items
 * skipped as unusable. Finding nothing newer is also reported as a code, distinct from a feed that
 * cannot be read or is too large.
 */
#include "Services/Updates/UpdateErrorCode.h"
#include "Services/Updates/UpdateFeed.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tovrel;

namespace {
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(TOVREL_TEST_DATA_DIR "/update/feeds/") + name);
    // ASSERT cannot be used in a function that returns a value, so a file that fails to open is
    // reported and the test goes on with empty data.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}
} // namespace

TEST(UpdateFeed, PicksTheHighestVersionAboveTheRunningOne) {
    const auto reading = UpdateFeed::read(fixture("good.xml"), "1.0.0");
    ASSERT_TRUE(reading.update);
    EXPECT_EQ(reading.errorCode, std::nullopt);
    EXPECT_EQ(reading.update->version, "2.3.0");
    EXPECT_EQ(reading.update->shortVersion, "2.3");
    EXPECT_EQ(reading.update->url, QUrl("https://127.0.0.1/b.tar.gz"));
    EXPECT_EQ(reading.update->length, 200);
    // The size is that of the decoded signature, not of its base64 text.
    EXPECT_EQ(reading.update->signature.size(), 64);
    ASSERT_TRUE(reading.update->notes);
    EXPECT_NE(reading.update->notes->find("<li><strong>Update from the charm"), std::string::npos);
}

TEST(UpdateFeed, FixturesTable) {
    struct Case {
        const char* file;
        const char* running;
        std::optional<std::string> version;
        std::optional<int> code;
        int skipped;
    };
    // The same good feed gives 2.3.0 to anyone below it and nothing to 2.3.0 itself. Skipped items
    // are not an error of the feed: with all three unusable the answer is still "no update".
    const Case cases[] = {
        {"downgrade.xml", "1.0.0", std::nullopt, UpdateErrorCode::noUpdateFound, 0},
        {"equal.xml", "1.0", std::nullopt, UpdateErrorCode::noUpdateFound, 0},
        {"good.xml", "2.3.0", std::nullopt, UpdateErrorCode::noUpdateFound, 0},
        {"good.xml", "2.2.1", "2.3.0", std::nullopt, 0},
        // The higher item names a plain http enclosure, so the https one below it is the update.
        {"http-enclosure.xml", "1.0.0", "2.3.0", std::nullopt, 1},
        {"no-length-or-signature.xml", "1.0.0", std::nullopt, UpdateErrorCode::noUpdateFound, 3},
        {"entity.xml", "1.0.0", std::nullopt, UpdateErrorCode::feedUnreadable, 0},
    };
    for (const auto& c : cases) {
        const auto reading = UpdateFeed::read(fixture(c.file), c.running);
        // Folds the two outcomes into one optional, so a row without a version also proves that no
        // update was returned.
        EXPECT_EQ(reading.update ? std::optional(reading.update->version) : std::nullopt, c.version) << c.file;
        EXPECT_EQ(reading.errorCode, c.code) << c.file;
        EXPECT_EQ(reading.skipped, c.skipped) << c.file;
    }
}

TEST(UpdateFeed, RefusesOversizedAndNonFeedDocuments) {
    QByteArray big = fixture("good.xml");
    // Trailing blanks keep the XML well formed, so the size alone causes the refusal.
    big.append(QByteArray(UpdateFeed::maxDocumentBytes, ' '));
    EXPECT_EQ(UpdateFeed::read(big, "1.0").errorCode, UpdateErrorCode::feedTooLarge);
    EXPECT_EQ(UpdateFeed::read("<html><body>captive portal</body></html>", "1.0").errorCode,
              UpdateErrorCode::feedUnreadable);
    EXPECT_EQ(UpdateFeed::read("<rss><channel><item>", "1.0").errorCode, UpdateErrorCode::feedUnreadable);
}
