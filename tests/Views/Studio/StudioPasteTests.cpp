/*
 * Checks how clipboard data becomes the path of a picture file. Copied files are returned where
 * they lie, while bitmaps and raw PNG bytes are written to one fixed file below the folder passed
 * in, here a temporary one. Some tests load the resulting path again, since choosing a path and
 * decoding it are separate steps. Data with no usable picture gives an empty result.
 */
#include "Views/Studio/StudioPaste.h"

#include "Services/CharmImageError.h"
#include "Services/CharmImageProcessor.h"

#include "../../Services/CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <sys/stat.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

QUrl fileURL(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(StudioPasteTests, ACopiedPictureFileIsPastedItself) {
    TemporaryFolder folder;
    writeFile(folder.path() / "notes.txt", "hello");
    writeFile(folder.path() / "moth.png", pngBytes(discImage(40)).toStdString());
    writeFile(folder.path() / "logo.svg", "<svg/>");
    QMimeData data;
    // The text file comes first on purpose: it must be passed over without ending the search.
    data.setUrls({fileURL(folder.path() / "notes.txt"), fileURL(folder.path() / "moth.png")});
    EXPECT_EQ(StudioPaste::imageURL(&data, folder.path()), folder.path() / "moth.png");

    QMimeData svg;
    svg.setUrls({fileURL(folder.path() / "logo.svg")});
    EXPECT_EQ(StudioPaste::imageURL(&svg, folder.path()), folder.path() / "logo.svg");

    QMimeData gnome;
    // This format carries the operation on its first line and the file URLs after it. No ordinary
    // URL list is set, so the path can come from this entry alone.
    gnome.setData("x-special/gnome-copied-files", QByteArray("copy\n") + fileURL(folder.path() / "moth.png").toEncoded());
    EXPECT_EQ(StudioPaste::imageURL(&gnome, folder.path()), folder.path() / "moth.png");
}

TEST(StudioPasteTests, AFileNamedLikeAPictureIsPassedOnAndLoadRefusesIt) {
    TemporaryFolder folder;
    writeFile(folder.path() / "fake.png", "plain text, not a picture");
    QMimeData data;
    data.setUrls({fileURL(folder.path() / "fake.png")});
    const auto url = StudioPaste::imageURL(&data, folder.path());
    // The file is chosen without its content being checked; load() does that and throws. The
    // assertion also guards the dereference below.
    ASSERT_EQ(url, folder.path() / "fake.png");
    EXPECT_THROW(CharmImageProcessor::load(*url), CharmImageError);
}

TEST(StudioPasteTests, ACopiedBitmapIsWrittenToThePrivatePasteFile) {
    TemporaryFolder folder;
    QMimeData data;
    data.setImageData(discImage(32));
    const auto url = StudioPaste::imageURL(&data, folder.path());
    const auto expected = folder.path() / "TovrelPaste" / "Pasted image.png";
    ASSERT_EQ(url, expected);
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "TovrelPaste").c_str(), &info), 0);
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(CharmImageProcessor::load(expected).size(), QSize(32, 32));

    // A second paste replaces the same file; raw PNG bytes and no-picture files also count.
    QMimeData raw;
    // This file is never created and is no picture by name, so the PNG bytes must be used instead.
    raw.setUrls({fileURL(folder.path() / "none.txt")});
    raw.setData("image/png", pngBytes(discImage(20)));
    EXPECT_EQ(StudioPaste::imageURL(&raw, folder.path()), expected);
    // A size of 20 instead of the earlier 32 proves that the content was replaced.
    EXPECT_EQ(CharmImageProcessor::load(expected).size(), QSize(20, 20));
}

TEST(StudioPasteTests, NothingUsableGivesNone) {
    TemporaryFolder folder;
    QMimeData text;
    text.setText("just words");
    EXPECT_FALSE(StudioPaste::imageURL(&text, folder.path()));
    EXPECT_FALSE(StudioPaste::imageURL(nullptr, folder.path()));
    QMimeData remote;
    // Named like a picture, but not a local file, so there is no path to give.
    remote.setUrls({QUrl("https://example.invalid/cat.png")});
    EXPECT_FALSE(StudioPaste::imageURL(&remote, folder.path()));

    // A plain file where the folder should be.
    writeFile(folder.path() / "TovrelPaste", "in the way");
    // The bitmap itself is fine; the folder for it cannot be made, and that must give an empty
    // result, not an exception.
    QMimeData bitmap;
    bitmap.setImageData(discImage(16));
    EXPECT_FALSE(StudioPaste::imageURL(&bitmap, folder.path()));
}
