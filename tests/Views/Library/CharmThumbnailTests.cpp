#include "LibraryTestSupport.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmThumbnail.h"
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/CharmView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

constexpr double kSide = CharmThumbnail::mountSide;
constexpr double kRatio = 2;
constexpr int kPixels = 212;

// Runs the event loop until `done` holds, at most five seconds.
template <typename Done> bool waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The whole charm drawn at the card's size on this thread, as a card showed it before.
QImage drawnAtOnce(const Charm& charm, bool keepsImages = true) {
    QImage image(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CharmView::paint(painter, charm, QSizeF(kPixels, kPixels), CharmThumbnail::mountInset, false, keepsImages);
    return image;
}

// Pixels of which a channel differs by more than `tolerance`; every pixel when the sizes differ.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 0) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size()) return std::max(x.width() * x.height(), y.width() * y.height());
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int largest = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                          std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            if (largest > tolerance) ++count;
        }
    }
    return count;
}

// The whole artwork drawn into the card's circle, as the rope draws an unsplit charm.
QImage drawnWhole(const Charm& charm, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    DrawingContext context{painter, false, ArtworkUsage::interface, false};
    const auto c = CharmView::circle(QSizeF(pixels, pixels), CharmThumbnail::mountInset);
    CharmRenderer::draw(charm, context, c.center, c.radius, 1);
    return image;
}

// Columns holding a mostly opaque pixel, leftmost to rightmost; -1 for an empty picture.
int inkWidth(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int minX = image.width(), maxX = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    return maxX - minX;
}

// What the grid's viewport shows now, on white.
QImage paintedView(CharmLibraryGrid& grid) {
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    grid.viewport()->render(&painter);
    return frame;
}

struct Rig {
    LibraryRig library{{}, 0};
    CustomCharmEntry entry = library.addCustom("Mine");
    CharmID id = CharmID::custom(entry.id);
    int arrivals = 0;

    CharmThumbnail::FileLookup file() {
        return [this] { return library.store->pictureFile(entry.id); };
    }
};

TEST(CharmThumbnailTests, AUsersCharmArrivesAtTheCardsSizeWithoutTheStoreKeepingItsPicture) {
    Rig rig;
    CharmThumbnail thumbnails([&](const CharmID&) { ++rig.arrivals; });
    EXPECT_TRUE(thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false).isNull()) << "made on another thread";
    EXPECT_TRUE(thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false).isNull());
    EXPECT_EQ(thumbnails.pending(), 1u) << "asked for once";
    ASSERT_TRUE(waitFor([&] { return rig.arrivals > 0; }));
    const CharmThumbnail::Picture pixmap = thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(rig.arrivals, 1);
    EXPECT_EQ(pixmap.size(), QSize(kPixels, kPixels));
    EXPECT_EQ(pixmap.pixmap.devicePixelRatio(), kRatio);
    // Only the part of the card's square around the disc is kept.
    const QSize kept = pixmap.pixmap.size();
    EXPECT_EQ(thumbnails.bytes(), static_cast<std::size_t>(kept.width()) * kept.height() * 4);
    EXPECT_LT(thumbnails.bytes(), std::size_t{kPixels} * kPixels * 4 * 3 / 4);
    EXPECT_EQ(rig.library.store->purgeBitmaps({}), 0) << "the full picture was never kept";

    // Drawn from the picture read small, it looks as the whole picture drawn small did: only
    // some pixels along the disc's edge, smoothed a little otherwise, differ noticeably.
    const auto charm = rig.library.store->charm(rig.entry.id);
    ASSERT_TRUE(charm);
    EXPECT_LE(differingPixels(pixmap.toImage(), drawnAtOnce(*charm), 24), kPixels * kPixels / 200);
}

TEST(CharmThumbnailTests, ACharmWhosePictureIsGoneShowsTheDefaultCircle) {
    Rig rig;
    std::filesystem::remove(rig.library.store->directory() / rig.entry.imageFileName);
    CharmThumbnail thumbnails([&](const CharmID&) { ++rig.arrivals; });
    thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false);
    ASSERT_TRUE(waitFor([&] { return rig.arrivals > 0; }));
    const CharmThumbnail::Picture pixmap = thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false);
    EXPECT_EQ(differingPixels(pixmap.toImage(), drawnAtOnce(CircleCharm(), false)), 0);

    // And one the store no longer lists.
    CharmThumbnail other([&](const CharmID&) { ++rig.arrivals; });
    const CharmID unknown = CharmID::custom(UUID::random());
    other.pixmap(unknown, [] { return std::optional<CharmThumbnail::PictureFile>(); }, kSide, kRatio, false);
    ASSERT_TRUE(waitFor([&] { return rig.arrivals > 1; }));
    EXPECT_EQ(differingPixels(other.pixmap(unknown, {}, kSide, kRatio, false).toImage(), drawnAtOnce(CircleCharm(), false)), 0);
}

TEST(CharmThumbnailTests, KeepsThePicturesMadeAsideMostRecentlyDrawnFirstWithinItsBytes) {
    LibraryRig library({}, 3);
    const auto& entries = library.store->entries();
    int arrivals = 0;
    // What a user's card picture keeps, the part of its square around the charm; the three are alike.
    const std::size_t one = [&] {
        CharmThumbnail probe([&](const CharmID&) { ++arrivals; });
        const UUID id = entries[0].id;
        probe.pixmap(CharmID::custom(id), [&, id] { return library.store->pictureFile(id); }, kSide, kRatio, false);
        EXPECT_TRUE(waitFor([&] { return arrivals == 1; }));
        arrivals = 0;
        return probe.bytes();
    }();
    ASSERT_GT(one, 0u);
    CharmThumbnail thumbnails([&](const CharmID&) { ++arrivals; }, 2 * one + one / 2, 1);
    // A picture made at once (a collection card's), the oldest of all, is outside the bound.
    const CharmID atOnce = CharmID::builtIn(kindAt(0));
    ASSERT_FALSE(thumbnails.pixmap(atOnce, *library.manager->charm(atOnce), kSide, kRatio, false).isNull());
    // A built-in charm's card picture comes from the other thread as a user's does, the same
    // picture as one made at once, and is bounded with them.
    const CharmID builtIn = CharmID::builtIn(kindAt(1));
    const auto later = [&] { return thumbnails.pixmapLater(builtIn, library.manager->charm(builtIn), kSide, kRatio, false); };
    EXPECT_TRUE(later().isNull());
    ASSERT_TRUE(waitFor([&] { return arrivals == 1; }));
    CharmThumbnail fixed;
    EXPECT_EQ(differingPixels(later().toImage(), fixed.pixmap(builtIn, *library.manager->charm(builtIn), kSide, kRatio, false).toImage()), 0);
    auto ask = [&](std::size_t i) {
        const UUID id = entries[i].id;
        return thumbnails.pixmap(CharmID::custom(id), [&, id] { return library.store->pictureFile(id); }, kSide, kRatio,
                                 false);
    };
    for (std::size_t i = 0; i < 2; ++i) {
        ask(i);
        ASSERT_TRUE(waitFor([&] { return arrivals == static_cast<int>(i) + 2; }));
    }
    EXPECT_EQ(thumbnails.size(), 3u) << "the built-in charm's card picture, the oldest bounded, went";
    EXPECT_FALSE(ask(0).isNull()) << "drawn again: now the most recent";
    ask(2);
    ASSERT_TRUE(waitFor([&] { return arrivals == 4; }));
    EXPECT_EQ(thumbnails.size(), 3u);
    EXPECT_LE(thumbnails.bytes(), std::size_t{kPixels} * kPixels * 4 + 2 * one + one / 2) << "the one made at once, whole, and the bound";
    EXPECT_FALSE(ask(0).isNull());
    EXPECT_FALSE(ask(2).isNull());
    EXPECT_TRUE(ask(1).isNull()) << "the least recently drawn went, and is asked for again";
    EXPECT_EQ(thumbnails.size(), 3u) << "the one made at once stayed";
    EXPECT_TRUE(later().isNull()) << "asked for again";

    // However small the bound in bytes, it keeps the fewest it was given.
    CharmThumbnail few([&](const CharmID&) { ++arrivals; }, 1, 2);
    for (std::size_t i = 0; i < 3; ++i) {
        const int before = arrivals;
        const UUID id = entries[i].id;
        few.pixmap(CharmID::custom(id), [&, id] { return library.store->pictureFile(id); }, kSide, kRatio, false);
        ASSERT_TRUE(waitFor([&] { return arrivals > before && few.pending() == 0; }));
    }
    EXPECT_EQ(few.size(), 2u);
    EXPECT_EQ(few.bytes(), 2 * one);
}

// A card's picture made aside stays in the pages it was made into, which go back to the system
// when the bound lets it go; a pixmap that converted it would hold a copy in the heap instead.
TEST(CharmThumbnailTests, ACardPictureMadeAsideIsKeptInPagesOfItsOwn) {
    LibraryRig library({}, 1);
    int arrivals = 0;
    CharmThumbnail thumbnails([&](const CharmID&) { ++arrivals; });
    const CharmID builtIn = CharmID::builtIn(kindAt(1)); // its shipped preview, read as straight alpha
    const CharmID custom = CharmID::custom(library.store->entries()[0].id);
    const auto builtInPicture = [&] {
        return thumbnails.pixmapLater(builtIn, library.manager->charm(builtIn), kSide, kRatio, false);
    };
    const auto customPicture = [&] {
        return thumbnails.pixmap(custom, [&] { return library.store->pictureFile(*custom.customID()); }, kSide, kRatio,
                                 false);
    };
    builtInPicture();
    customPicture();
    ASSERT_TRUE(waitFor([&] { return arrivals == 2; }));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (const CharmThumbnail::Picture& picture : {builtInPicture(), customPicture()}) {
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(picture.pixmap.toImage().constBits()) % page, 0u);
    }
}

// A picture made aside keeps only the part of its square around the charm; drawn, it paints
// what the whole square painted, pixel for pixel, wherever the card puts it: on a whole or a half
// point, at 2x and 1x, and scaled for a hovered card.
TEST(CharmThumbnailTests, APictureKeepsLessThanItsSquareAndDrawsAsTheWholeSquareDid) {
    LibraryRig library({}, 0);
    const CharmID id = CharmID::builtIn(kindAt(1));
    for (const double ratio : {2.0, 1.0}) {
        SCOPED_TRACE(ratio);
        int arrivals = 0;
        CharmThumbnail thumbnails([&](const CharmID&) { ++arrivals; });
        const auto later = [&] { return thumbnails.pixmapLater(id, library.manager->charm(id), kSide, ratio, false); };
        later();
        ASSERT_TRUE(waitFor([&] { return arrivals == 1; }));
        const CharmThumbnail::Picture picture = later();
        CharmThumbnail fixed;
        const QPixmap whole = fixed.pixmap(id, *library.manager->charm(id), kSide, ratio, false);
        ASSERT_EQ(picture.size(), whole.size());
        EXPECT_LT(picture.pixmap.width() * picture.pixmap.height(), whole.width() * whole.height() * 9 / 10);

        struct Place {
            QPointF at;
            double scale;
        };
        for (const Place& place : {Place{{10, 7}, 1}, Place{{10.5, 7.5}, 1}, Place{{3.25, 9}, 1.03}}) {
            SCOPED_TRACE(place.at.x() * 100 + place.scale);
            const auto paint = [&](const std::function<void(QPainter&)>& draw) {
                QImage card(QSize(140, 140) * ratio, QImage::Format_ARGB32_Premultiplied);
                card.setDevicePixelRatio(ratio);
                card.fill(QColor(90, 120, 160, 200));
                QPainter painter(&card);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                painter.translate(70, 70);
                painter.scale(place.scale, place.scale);
                painter.translate(-70, -70);
                draw(painter);
                return card;
            };
            const QImage expected = paint([&](QPainter& p) { p.drawPixmap(place.at, whole); });
            const QImage drawn = paint([&](QPainter& p) { picture.draw(p, place.at); });
            EXPECT_EQ(differingPixels(drawn, expected, place.scale == 1 ? 0 : 1), 0);
        }
    }
}

TEST(CharmThumbnailTests, ClearingDropsThePicturesOnTheirWay) {
    Rig rig;
    CharmThumbnail thumbnails([&](const CharmID&) { ++rig.arrivals; });
    thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false);
    thumbnails.clear();
    EXPECT_EQ(thumbnails.pending(), 0u);
    // A later ask is served; the one from before the clear never lands.
    thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, true);
    ASSERT_TRUE(waitFor([&] { return rig.arrivals > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.arrivals, 1);
    EXPECT_EQ(thumbnails.size(), 1u);
    EXPECT_TRUE(thumbnails.pixmap(rig.id, rig.file(), kSide, kRatio, false).isNull());
}

TEST(CharmThumbnailTests, TheGridPaintsAUsersCharmOnceItArrived) {
    LibraryRig library({}, 2);
    CharmLibraryViewModel& model = library.start();
    CharmLibraryGrid grid(model);
    grid.resize(760, 600);
    grid.show();
    // The user's charms come last: scroll to them.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    auto paint = [&] { return paintedView(grid); };
    const QImage before = paint();
    EXPECT_GE(grid.pendingThumbnails(), 2u) << "the user's two and the built-in charms in view";
    ASSERT_TRUE(waitFor([&] { return grid.pendingThumbnails() == 0; }));
    EXPECT_NE(paint(), before) << "their pictures are drawn now";
    EXPECT_EQ(library.store->purgeBitmaps({}), 0);
    grid.reclaimThumbnails();
    EXPECT_EQ(grid.thumbnailBytes(), 0u);
}

// A grid taller than the bound in bytes holds still keeps every picture it shows: none in view
// pushes another out, so once they have arrived a repaint asks for none again.
TEST(CharmThumbnailTests, AGridKeepsThePicturesOfEveryCardItShows) {
    LibraryRig library({}, 0);
    CharmLibraryViewModel& model = library.start();
    CharmLibraryGrid grid(model);
    grid.resize(760, 6000);
    grid.show();
    paintedView(grid);
    const auto side = static_cast<std::size_t>(std::lround(kSide * grid.devicePixelRatioF()));
    ASSERT_GT(grid.pendingThumbnails() * side * side * 4, CharmThumbnail::kByteLimit) << "the view outgrows the bound";
    ASSERT_TRUE(waitFor([&] { return grid.pendingThumbnails() == 0; }));
    paintedView(grid);
    EXPECT_EQ(grid.pendingThumbnails(), 0u);
}

// Whole, the two-figure picture is a thread in a card; its thumbnail shows a figure across the
// card, while an ordinary charm's is its whole artwork as before.
TEST(CharmThumbnailTests, APictureOfSeveralFiguresFillsItsCardAndAnOrdinaryCharmIsWhole) {
    for (const auto& [side, ratio] : {std::pair{48.0, 1.0}, std::pair{kSide, kRatio}}) {
        SCOPED_TRACE(side * ratio);
        const int pixels = static_cast<int>(side * ratio);
        CharmThumbnail thumbnails;
        const auto spiders = BuiltInCharms::charm(CharmKind::spiderDuo);
        ASSERT_TRUE(spiders && spiders->hangsByOwnCord());
        const QImage card = thumbnails.pixmap(spiders->id(), *spiders, side, ratio, false).toImage();
        ASSERT_EQ(card.width(), pixels);
        EXPECT_LT(inkWidth(drawnWhole(*spiders, pixels)), pixels / 4) << "the whole picture was a sliver";
        EXPECT_GE(inkWidth(card), pixels * 2 / 5);
        EXPECT_GT(qAlpha(card.pixel(pixels / 2, pixels / 2)), 200);

        const auto moon = BuiltInCharms::charm(CharmKind::webMoon);
        ASSERT_TRUE(moon && !moon->hangsByOwnCord());
        const QImage plain = thumbnails.pixmap(moon->id(), *moon, side, ratio, false).toImage();
        const QImage whole = drawnWhole(*moon, pixels);
        EXPECT_NEAR(inkWidth(plain), inkWidth(whole), 2);
        EXPECT_LE(differingPixels(plain, whole, 48), pixels * pixels / 50);
    }
}

} // namespace
