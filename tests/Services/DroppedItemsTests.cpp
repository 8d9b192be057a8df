/*
 * Checks how a drop becomes a list of local files. Local file URLs pass through as they are,
 * picture bytes are saved as a copy under a drops folder, and text or a web address alone gives an
 * empty list. The result arrives through a completion that runs from the event loop, so the tests
 * must pump events to receive it. Separate tests cover the naming of copies, the removal of old
 * ones and the quick check of whether a drop is acceptable.
 */
#include "Services/DroppedItems.h"
#include "Utilities/UUID.h"

#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tovrel;
using namespace tovrel::test;
namespace fs = std::filesystem;

namespace {

// Resolves the drop and runs the event loop until the completion has run (or ten seconds pass).
std::optional<std::vector<fs::path>> resolved(const QMimeData& data, const fs::path& folder) {
    std::optional<std::vector<fs::path>> result;
    int calls = 0;
    DroppedItems::resolve(data, folder, [&](std::vector<fs::path> files) {
        result = std::move(files);
        ++calls;
    });
    EXPECT_FALSE(result) << "the completion runs later, not inside resolve";
    QDeadlineTimer deadline(10'000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass after the result, so that a second run of the completion would raise the
    // count. An empty optional means the deadline passed, which differs from an empty list of
    // files.
    QCoreApplication::processEvents();
    EXPECT_LE(calls, 1);
    return result;
}

// Takes the error_code form so that a missing folder gives an empty list instead of an exception.
// Drops that copy nothing may never create the folder.
std::vector<fs::path> folderEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
        entries.push_back(item.path());
    return entries;
}

struct DropCase {
    const char* what;
    std::function<void(QMimeData&, const fs::path& scratch)> fill;
    // Files the drop gives, relative to the scratch folder; a name under "copy:" is a kept copy.
    std::vector<std::string> expected;
};

TEST(DroppedItemsTests, DropsBecomeLocalFiles) {
    // A web server that counts every connection, so a fetch would show.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString web = QString("http://127.0.0.1:%1/cat.png").arg(server.serverPort());
    const std::string png = CharmImageProcessor::encodePNG(discImage(32));

    const DropCase cases[] = {
        {"two file URLs come back as the same paths in order, nothing copied",
         [](QMimeData& d, const fs::path& scratch) {
             // b.png is listed before a.jpg, so a result sorted by name would fail.
             writeFile(scratch / "b.png", "b");
             writeFile(scratch / "a.jpg", "a");
             d.setUrls({QUrl::fromLocalFile(QString::fromStdString((scratch / "b.png").string())),
                        QUrl::fromLocalFile(QString::fromStdString((scratch / "a.jpg").string()))});
         },
         {"b.png", "a.jpg"}},
        {"a directory URL passes through where it is",
         [](QMimeData& d, const fs::path& scratch) {
             fs::create_directory(scratch / "album");
             d.setUrls({QUrl::fromLocalFile(QString::fromStdString((scratch / "album").string()))});
         },
         {"album"}},
        {"picture bytes with a hostile suggested name become one clean copy",
         [&](QMimeData& d, const fs::path&) {
             d.setData("image/png", QByteArray::fromStdString(png));
             // The kept name is cat.png: the climb out of the folder is gone and the extension
             // comes from the image/png type.
             d.setData("application/x-kde-suggestedfilename", "../cat");
         },
         {"copy:cat.png"}},
        {"a dragged browser picture is kept under the address's last segment, never fetched",
         [&](QMimeData& d, const fs::path&) {
             d.setUrls({QUrl(web)});
             d.setData("image/png", QByteArray::fromStdString(png));
         },
         {"copy:cat.png"}},
        {"a web URL alone gives nothing", [&](QMimeData& d, const fs::path&) { d.setUrls({QUrl(web)}); }, {}},
        {"a text snippet gives nothing",
         [](QMimeData& d, const fs::path&) {
             d.setText("a few words");
             d.setHtml("<b>a few words</b>");
         },
         {}},
        {"bookkeeping formats are not content",
         [](QMimeData& d, const fs::path&) {
             d.setData("TARGETS", "x");
             d.setData("application/x-qt-image", "x");
         },
         {}},
        {"nothing at all gives nothing", [](QMimeData&, const fs::path&) {}, {}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder scratch;
        const fs::path drops = scratch.path() / "cache" / "Drops";
        QMimeData data;
        c.fill(data, scratch.path());
        const auto files = resolved(data, drops);
        ASSERT_TRUE(files);
        ASSERT_EQ(files->size(), c.expected.size());
        std::size_t copies = 0;
        for (std::size_t i = 0; i < files->size(); ++i) {
            const fs::path& file = (*files)[i];
            if (c.expected[i].starts_with("copy:")) {
                ++copies;
                EXPECT_EQ(file.filename().string(), c.expected[i].substr(5));
                // A copy lies at drops/<UUID>/cat.png. The folder of its own lets two drops with
                // the same file name stay apart.
                EXPECT_EQ(file.parent_path().parent_path(), drops);
                EXPECT_TRUE(UUID::parse(file.parent_path().filename().string())) << file;
                EXPECT_EQ(readFile(file), png);
            } else {
                EXPECT_EQ(file, scratch.path() / c.expected[i]);
            }
        }
        EXPECT_EQ(folderEntries(drops).size(), copies);
        if (copies > 0) {
            struct stat info {};
            // lstat looks at the folder itself and would not follow a link. Mode 0700 keeps
            // dropped content readable by its owner only.
            ASSERT_EQ(::lstat(drops.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
    // A connection shows up as pending only once the event loop has handled it, so events run
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections()) << "no address was fetched";
}

struct NameCase {
    std::optional<std::string> suggested;
    const char* type;
    std::string name;
};

TEST(DroppedItemsTests, CopiesGetCleanNames) {
    // " cat/dog " is trimmed, its slash becomes a hyphen and .png is added from the type. Spaces
    // alone, ".." and a name with a control character fall back to "Dropped item". The 300 x's are
    // cut to 251, which with the 4 bytes of .png makes 255.
    const NameCase cases[] = {
        {" cat/dog ", "image/png", "cat-dog.png"},
        {"report.pdf", "application/pdf", "report.pdf"},
        {"   ", "image/png", "Dropped item.png"},
        {std::nullopt, "image/jpeg", "Dropped item.jpg"},
        {"..", "image/png", "Dropped item.png"},
        {"bell\x07.png", "image/png", "Dropped item.png"},
        {".hidden", "image/png", "hidden.png"},
        {"photo", "application/octet-stream", "photo"}, // a type without an extension
        {std::string(300, 'x') + ".png", "image/png", std::string(251, 'x') + ".png"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.suggested.value_or("(none)"));
        EXPECT_EQ(DroppedItems::fileName(c.suggested, c.type), c.name);
    }
}

TEST(DroppedItemsTests, LongNamesAreCutWithoutSplittingACharacter) {
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "\xC3\xA9"; // é, two bytes
    // The name is 400 bytes. With 4 of the 255 taken by .png, 251 remain, but the characters are
    // two bytes each, so 125 of them fit and the result is 254 bytes. Cutting at 251 would leave
    // half a character, which the round trip through QString below would change.
    const std::string kept = DroppedItems::fileName(name, "image/png");
    EXPECT_LE(kept.size(), 255u);
    EXPECT_TRUE(kept.ends_with("\xC3\xA9.png"));
    EXPECT_TRUE(QString::fromStdString(kept).toStdString() == kept);
}

TEST(DroppedItemsTests, OldCopiesAreRemovedWithoutFollowingLinks) {
    TemporaryFolder scratch;
    const fs::path drops = scratch.path() / "Drops";
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(drops / "A");
    writeFile(drops / "A" / "a.png", "a");
    fs::create_directory(outside);
    writeFile(outside / "keep.txt", "keep");
    fs::create_directory_symlink(outside, drops / "link");

    const auto now = std::chrono::system_clock::now();
    // Age is tested by moving the given time forward, not by changing the files. The two entries
    // that stay at 23 hours are the folder A and the link.
    DroppedItems::clearOld(drops, now + std::chrono::hours(23));
    EXPECT_EQ(folderEntries(drops).size(), 2u) << "23 hours old stays";
    DroppedItems::clearOld(drops, now + std::chrono::hours(25));
    EXPECT_TRUE(folderEntries(drops).empty()) << "25 hours old goes";
    EXPECT_TRUE(fs::exists(outside / "keep.txt")) << "the link's target stays";
    DroppedItems::clearOld(scratch.path() / "missing", now); // no folder yet: silent
}

TEST(DroppedItemsTests, AcceptsFilesAndContentButNotText) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/x.png")});
    QMimeData picture;
    picture.setData("image/webp", "x");
    QMimeData text;
    text.setText("words");
    QMimeData web;
    // Matches resolve, where a web address without picture bytes gives nothing, so such a drop is
    // turned down at once.
    web.setUrls({QUrl("https://example.invalid/x.png")});
    EXPECT_TRUE(DroppedItems::canAccept(files));
    EXPECT_TRUE(DroppedItems::canAccept(picture));
    EXPECT_FALSE(DroppedItems::canAccept(text));
    EXPECT_FALSE(DroppedItems::canAccept(web));
}

} // namespace
