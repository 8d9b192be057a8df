/*
 * Covers the picture itself: how regions map to pixels, how a picture is fitted, what fails, and
 * how rasters, analyses and the loaded document are kept and dropped. Most tests tell a cache hit
 * from a miss by renderCount, which purging does not reset, and use the number returned by
 * purgeInterfaceRasters to learn what was stored. Files are rewritten between requests to tell
 * whether a picture draws from memory or reads its source again. Colours are probed well inside
 * flat areas or exactly at computed edges.
 */
#include "RasterTestSupport.h"

#include "Utilities/FixedResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Utilities/VectorImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace tovrel;
using namespace tovrel::test;

namespace {
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// Fixes the light look and no tint, so that requests made through it differ by region, size and
// usage alone.
std::optional<QImage> plain(const VectorImage& picture, std::optional<Rect> region, int w, int h,
                            ArtworkUsage usage = ArtworkUsage::interface) {
    return picture.raster(region, w, h, false, std::nullopt, usage);
}
} // namespace

TEST(VectorImageTests, RegionsOfTheUnitSquareAreDrawnTheRightWayUp) {
    auto picture = rasterFixture("quadrants.svg");
    // Each region lies inside one quadrant, with y growing downwards. The last one spans 0.55 to
    // 0.95 across and 0.7 to 0.8 down, so it must be yellow throughout.
    struct Case {
        Rect region;
        Rgba colour;
    } cases[] = {
        {{0, 0, 0.5, 0.5}, kRed},        {{0.5, 0, 0.5, 0.5}, kGreen},  {{0, 0.5, 0.5, 0.5}, kBlue},
        {{0.5, 0.5, 0.5, 0.5}, kYellow}, {{0.05, 0.1, 0.3, 0.2}, kRed}, {{0.55, 0.7, 0.4, 0.1}, kYellow},
    };
    for (const auto& c : cases) {
        const auto image = plain(*picture, c.region, 16, 16);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(16, 16));
        // The middle and three points near the corners: a picture drawn mirrored, shifted or at
        // the wrong scale would bring in a neighbouring colour at one of them.
        for (auto [x, y] : {std::pair{1, 1}, {8, 8}, {14, 14}, {1, 14}})
            EXPECT_EQ(pixelAt(*image, x, y), c.colour)
                << c.region.x << "," << c.region.y << " at " << x << "," << y;
    }
    // The same check without a region: at side 32 the quadrant centres are at 8 and 24.
    const auto whole = picture->raster(32, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(pixelAt(*whole, 8, 8), kRed);
    EXPECT_EQ(pixelAt(*whole, 24, 8), kGreen);
    EXPECT_EQ(pixelAt(*whole, 8, 24), kBlue);
    EXPECT_EQ(pixelAt(*whole, 24, 24), kYellow);
}

TEST(VectorImageTests, APictureIsFittedCentredIntoTheUnitSquare) {
    TemporaryFolder folder;
    auto wide = pictureOf(folder, "wide.svg",
                          svgDocument(200, 100, R"(<rect width="200" height="100" fill="#f00"/>)"));
    EXPECT_EQ(wide->naturalSize(), (Size{200, 100}));
    // The longer side fills the square: 100 / 200 = 0.5 high, with (1 − 0.5) / 2 = 0.25 left free
    // above and below.
    EXPECT_EQ(wide->unitContentRect(), (Rect{0, 0.25, 1, 0.5}));
    const auto image = wide->raster(64, false);
    ASSERT_TRUE(image);
    // At side 64 the picture covers rows 16 to 47, from 0.25 × 64 up to 0.75 × 64. The probes
    // stand on both sides of each edge, so a shift of one row is noticed.
    struct Probe {
        int y;
        Rgba colour;
    } probes[] = {{8, kClear}, {15, kClear}, {16, kRed}, {32, kRed}, {47, kRed}, {48, kClear}};
    for (const auto& p : probes)
        EXPECT_EQ(pixelAt(*image, 20, p.y), p.colour) << p.y;
    // The left half of the picture fills a region of the same shape.
    const auto half = plain(*wide, Rect{0, 0.25, 0.5, 0.5}, 8, 8);
    // Opposite corners are red, so the region is filled without clear margins and without being
    // stretched to the whole picture.
    EXPECT_EQ(pixelAt(*half, 0, 0), kRed);
    EXPECT_EQ(pixelAt(*half, 7, 7), kRed);

    auto tall =
        pictureOf(folder, "tall.svg", svgDocument(50.25, 100.5, R"(<rect width="50.25" height="100.5"/>)"));
    EXPECT_EQ(tall->naturalSize(), (Size{50.25, 100.5})); // from the viewBox, not rounded
    // 50.25 / 100.5 = 0.5, so the free space is now split between left and right.
    EXPECT_EQ(tall->unitContentRect(), (Rect{0.25, 0, 0.5, 1}));
}

TEST(VectorImageTests, PicturesThatDoNotLoadGiveNothing) {
    TemporaryFolder folder;
    // The path is named before the file exists, so the first load must fail.
    const std::filesystem::path missing = folder.path() / "later.svg";
    VectorImage picture(VectorImage::Source::file(missing));
    EXPECT_FALSE(picture.naturalSize());
    EXPECT_FALSE(picture.raster(32, false));
    // The failure is remembered: a file that appears afterwards is not read.
    writeFile(missing, svgDocument(10, 10, R"(<rect width="10" height="10"/>)"));
    EXPECT_FALSE(picture.raster(32, false));
    EXPECT_FALSE(picture.unitContentRect());
    EXPECT_FALSE(picture.regions(0, 0, false, false));
    // Nothing was ever loaded, so there is nothing to unload.
    EXPECT_FALSE(picture.unloadDocument());

    // Three ways to fail: text that is no XML, a viewBox without width, and an empty file. Each
    // gets a new picture, as one that failed does not try again.
    for (const char* text :
         {"not svg at all", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 10\"/>", ""}) {
        auto bad = pictureOf(folder, "bad.svg", text);
        EXPECT_FALSE(bad->raster(16, false)) << text;
        EXPECT_FALSE(bad->naturalSize()) << text;
    }
    EXPECT_EQ(VectorImage(VectorImage::Source::named("a")).source(), VectorImage::Source::named("a"));
    // The same text as a name and as a path are different sources, because the kind takes part in
    // the comparison.
    EXPECT_NE(VectorImage::Source::named("a"), VectorImage::Source::file("a"));
}

TEST(VectorImageTests, BadSizesAndRegionsGiveNoneWithoutRendering) {
    auto picture = rasterFixture("quadrants.svg");
    const double nan = std::nan("");
    // Covers zero and negative sizes, regions without area, and coordinates that are not finite.
    // None of them may reach the renderer, where a NaN would also make a poor cache key.
    struct Case {
        std::optional<Rect> region;
        int w, h;
    } cases[] = {
        {std::nullopt, 0, 16},
        {std::nullopt, 16, 0},
        {std::nullopt, -4, -4},
        {Rect{0, 0, 0, 1}, 16, 16},
        {Rect{0, 0, 1, -0.5}, 16, 16},
        {Rect{nan, 0, 1, 1}, 16, 16},
        {Rect{0, 0, INFINITY, 1}, 16, 16},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(plain(*picture, c.region, c.w, c.h));
        // The derived images have to refuse the same input as the plain raster they are made from.
        EXPECT_FALSE(picture->shadowRaster(c.region, c.w, c.h, false, VectorImage::kShadowOpacity,
                                           ArtworkUsage::interface));
        EXPECT_FALSE(picture->occlusionRaster(c.region, c.w, c.h, false, ArtworkUsage::interface));
    }
    EXPECT_FALSE(
        picture->glowRaster(std::nullopt, 0, 10, false, {0.1, 1, {1, 0, 0, 1}}, ArtworkUsage::interface));
    // No render and nothing stored: the refusal comes before any work and leaves no entry that
    // would take up room in the cache.
    EXPECT_EQ(picture->renderCount(), 0);
    EXPECT_EQ(picture->purgeInterfaceRasters(), 0);
}

TEST(VectorImageTests, CacheHitsAreLookupsAndEvictionIsFirstInFirstOut) {
    auto picture = rasterFixture("quadrants.svg");
    // Kept to the end of the test, so that its pixel address cannot be reused by another image and
    // the comparison below means what it says.
    const auto first = plain(*picture, std::nullopt, 1, 4);
    for (int w = 2; w <= 24; ++w)
        ASSERT_TRUE(plain(*picture, std::nullopt, w, 4));
    // Widths 1 to 24 are 24 different keys, which fill the cache exactly to its limit.
    EXPECT_EQ(picture->renderCount(), 24);

    // A hit hands out the stored image and renders nothing.
    const auto hit = plain(*picture, std::nullopt, 1, 4);
    EXPECT_EQ(picture->renderCount(), 24);
    EXPECT_EQ(hit->constBits(), first->constBits());

    // The 25th store evicts the first stored, although it was just hit.
    ASSERT_TRUE(plain(*picture, std::nullopt, 25, 4));
    // The cache now holds widths 2 to 25. Width 2 is therefore a hit, while width 1 has to be
    // rendered again and in turn pushes out width 2, the oldest.
    EXPECT_TRUE(plain(*picture, std::nullopt, 2, 4));
    EXPECT_EQ(picture->renderCount(), 25);
    EXPECT_TRUE(plain(*picture, std::nullopt, 1, 4));
    EXPECT_EQ(picture->renderCount(), 26);
    // Re-storing the first evicted the second.
    EXPECT_TRUE(plain(*picture, std::nullopt, 2, 4));
    EXPECT_EQ(picture->renderCount(), 27);

    // Widths 30 to 69 are 40 keys, more than fit, so the cache stays full and the purge reports
    // exactly the limit.
    for (int i = 0; i < 60; ++i)
        plain(*picture, std::nullopt, 30 + i % 40, 3);
    EXPECT_EQ(picture->purgeInterfaceRasters(), static_cast<int>(VectorImage::kRasterLimit));
}

TEST(VectorImageTests, KeysQuantiseRegionsAndSeparateEveryOption) {
    auto picture = rasterFixture("quadrants.svg");
    // One request after another against the same cache, so the order matters: a step that expects
    // a hit relies on an earlier step having stored its key.
    struct Step {
        const char* name;
        // Keys count coordinates in steps of 0.00001. So 0.000004 is 0.4 steps and becomes 0, and
        // 0.999996 becomes 1, while 0.00001 is one whole step. No region at all is kept apart from
        // the full unit square, although both draw the same.
        std::optional<Rect> region;
        bool dark;
        std::optional<VectorTint> tint;
        ArtworkUsage usage;
        // Whether the step must miss the cache and render.
        bool renders;
    } steps[] = {
        {"whole square", std::nullopt, false, std::nullopt, ArtworkUsage::interface, true},
        {"the unit square is another key", Rect{0, 0, 1, 1}, false, std::nullopt, ArtworkUsage::interface,
         true},
        {"within 0.000005 is the same key", Rect{0.000004, 0, 0.999996, 1}, false, std::nullopt,
         ArtworkUsage::interface, false},
        {"0.00001 apart is not", Rect{0.00001, 0, 1, 1}, false, std::nullopt, ArtworkUsage::interface, true},
        {"dark", std::nullopt, true, std::nullopt, ArtworkUsage::interface, true},
        {"a tint without palette", std::nullopt, false, VectorTint{std::nullopt, 0.88},
         ArtworkUsage::interface, true},
        {"overlay", std::nullopt, false, std::nullopt, ArtworkUsage::overlay, true},
        {"overlay again", std::nullopt, false, std::nullopt, ArtworkUsage::overlay, false},
    };
    int renders = 0;
    const QImage reference = *plain(*picture, std::nullopt, 8, 8);
    // The reference has the same key as the first step, which would be a hit without this purge.
    // Its render stays counted, hence the + 1 below.
    picture->purgeInterfaceRasters();
    for (const auto& s : steps) {
        const auto image = picture->raster(s.region, 8, 8, s.dark, s.tint, s.usage);
        ASSERT_TRUE(image) << s.name;
        renders += s.renders ? 1 : 0;
        EXPECT_EQ(picture->renderCount(), renders + 1) << s.name;
        // None of these changes a pixel: the renderer has no dark variant, a tint needs a palette.
        if (!s.region || s.region->x < 0.00001) {
            // The step moved by 0.00001 is left out of this comparison, since it really draws a
            // slightly different region.
            EXPECT_EQ(*image, reference) << s.name;
        }
    }
    // Without a palette there is nothing to tint with, so no tint is made.
    EXPECT_FALSE(VectorTint::make(std::nullopt));
}

TEST(VectorImageTests, TintRecoloursTowardsThePalette) {
    TemporaryFolder folder;
    auto black =
        pictureOf(folder, "black.svg", svgDocument(10, 10, R"(<rect width="10" height="10" fill="#000"/>)"));
    // The third entry, pure blue, is the deep colour that dark pixels are drawn towards.
    const CharmPalette palette{{1, 0, 0, 1}, {0.5, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    const auto tint = VectorTint::make(palette);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->strength, 0.88);
    // The picture is black, so any blue in the result comes from the tint: 0.88 × 255 = 224.4,
    // which gives 224. The alpha stays at 255.
    const auto image = black->raster(std::nullopt, 8, 8, false, tint, ArtworkUsage::overlay);
    ASSERT_TRUE(image);
    // Black has luminance 0: 88 % of the way to the deep colour.
    EXPECT_EQ(pixelAt(*image, 4, 4), (Rgba{0, 0, 224, 255}));
}

TEST(VectorImageTests, PurgingAndUnloadingKeepWhatTheOverlayDrawsFrom) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "swap.svg";
    // Pictures that differ in colour alone, so a pixel tells which version of the file was read.
    auto colour = [](const char* fill) {
        return svgDocument(10, 10, std::string("<rect width=\"10\" height=\"10\" fill=\"") + fill + "\"/>");
    };
    writeFile(path, colour("#f00"));
    VectorImage picture(VectorImage::Source::file(path));
    EXPECT_FALSE(picture.unloadDocument()); // nothing loaded yet

    ASSERT_TRUE(plain(picture, std::nullopt, 4, 4, ArtworkUsage::overlay));
    // The one stored raster belongs to the overlay, and a purge leaves those alone.
    EXPECT_EQ(picture.purgeInterfaceRasters(), 0);
    // As long as an overlay raster is kept, the document stays loaded, so later overlay drawing
    // does not depend on the file.
    EXPECT_FALSE(picture.unloadDocument());
    writeFile(path, colour("#00f"));
    // 5 × 5 is a new key and has to be rendered. Red shows that it came from the document in
    // memory and not from the file, which is blue by now.
    EXPECT_EQ(pixelAt(*plain(picture, std::nullopt, 5, 5), 2, 2), kRed); // still the loaded picture
    // Just the 5 × 5 interface raster goes; the overlay's 4 × 4 is not counted.
    EXPECT_EQ(picture.purgeInterfaceRasters(), 1);
    EXPECT_FALSE(picture.unloadDocument()); // the overlay raster stays

    VectorImage other(VectorImage::Source::file(path));
    ASSERT_TRUE(plain(other, std::nullopt, 4, 4));
    ASSERT_TRUE(other.raster(6, false));
    // The short form of raster counts as interface usage too, so both rasters go and nothing holds
    // the document any longer.
    EXPECT_EQ(other.purgeInterfaceRasters(), 2);
    EXPECT_TRUE(other.unloadDocument());
    // The second call has nothing left to unload.
    EXPECT_FALSE(other.unloadDocument());
    writeFile(path, colour("#0f0"));
    // The 4 × 4 raster was purged and the document unloaded, so this request reads the file again
    // and sees the green version.
    EXPECT_EQ(pixelAt(*plain(other, std::nullopt, 4, 4), 2, 2), kGreen); // loaded again
    EXPECT_EQ(other.naturalSize(), (Size{10, 10}));
}

TEST(VectorImageTests, RegionsAreCachedMissesToo) {
    auto picture = rasterFixture("beaded.svg");
    const auto found = picture->regions(2, 3, true, false);
    ASSERT_TRUE(found);
    // The analysis may render for itself, so later checks compare with this count and not with a
    // fixed number.
    const int renders = picture->renderCount();
    EXPECT_EQ(picture->regions(2, 3, true, false), found);
    EXPECT_EQ(picture->renderCount(), renders);
    // Analyses are kept apart from rasters. After the purge an answer can no longer come from
    // stored rasters, so an unchanged count means the result itself was remembered.
    picture->purgeInterfaceRasters();
    EXPECT_FALSE(picture->regions(2, 9, true, false)); // too few solid runs
    const int afterMiss = picture->renderCount();
    // The first failing request had to look at pixels before it could say no.
    EXPECT_GT(afterMiss, renders);
    picture->purgeInterfaceRasters();
    // Both the missing result and the found one now come back without rendering, although the
    // rasters were purged again.
    EXPECT_FALSE(picture->regions(2, 9, true, false));
    EXPECT_EQ(picture->regions(2, 3, true, false), found);
    EXPECT_EQ(picture->renderCount(), afterMiss);
}

TEST(VectorImageTests, AReadingForAnAnalysisIsServedFromTheCacheButNeverStored) {
    auto picture = rasterFixture("beaded.svg");
    // The split reads two large rasters; once its regions are kept, nothing of them stays.
    ASSERT_TRUE(picture->regions(2, 3, true, false));
    EXPECT_EQ(picture->purgeInterfaceRasters(), 0);

    const auto passing = picture->passingRaster(std::nullopt, 8, 8);
    ASSERT_TRUE(passing);
    const int renders = picture->renderCount();
    // The passing raster was rendered but not stored, so the purge finds nothing.
    EXPECT_EQ(picture->purgeInterfaceRasters(), 0);
    ASSERT_TRUE(plain(*picture, std::nullopt, 8, 8));
    // The same key has to be rendered once more for a normal request, and this time it is stored.
    EXPECT_EQ(picture->renderCount(), renders + 1);
    // With the plain raster in the cache, the passing request gets that very image: same address,
    // no further render.
    EXPECT_EQ(picture->passingRaster(std::nullopt, 8, 8)->constBits(), plain(*picture, std::nullopt, 8, 8)->constBits());
    EXPECT_EQ(picture->renderCount(), renders + 1);
    EXPECT_EQ(*picture->passingRaster(std::nullopt, 8, 8), *passing);
}

TEST(VectorImageTests, SerialNumbersAreUnique) {
    // Equal sources do not share a number: it belongs to the object.
    VectorImage a(VectorImage::Source::named("x")), b(VectorImage::Source::named("x"));
    EXPECT_NE(a.serial(), b.serial());
    auto c = std::make_unique<VectorImage>(VectorImage::Source::named("x"));
    const auto serial = c->serial();
    // Destroyed before the next one is made, since a new object may land at the same address. A
    // number derived from the address would then come back; this one must not.
    c.reset();
    EXPECT_NE(VectorImage(VectorImage::Source::named("x")).serial(), serial);
}

TEST(VectorImageTests, NamedPicturesAreFoundInTheResources) {
    TemporaryFolder folder;
    writeFile(folder.path() / "dot.svg", svgDocument(4, 4, R"(<rect width="4" height="4" fill="#00f"/>)"));
    const auto previous = ResourceFolder::setShared(std::make_shared<FixedResourceFolder>(folder.path()));
    VectorImage bare(VectorImage::Source::named("dot")), full(VectorImage::Source::named("dot.svg"));
    // Both spellings lead to dot.svg: the ending is added when the name lacks it.
    const auto a = bare.raster(4, false), b = full.raster(4, false);
    // The folder is shared by the whole process, so it is put back before the first ASSERT. A
    // failing ASSERT leaves the test at once and would otherwise pass the temporary folder on to
    // later tests.
    ResourceFolder::setShared(previous);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pixelAt(*a, 2, 2), kBlue);
    EXPECT_EQ(*a, *b);
}
