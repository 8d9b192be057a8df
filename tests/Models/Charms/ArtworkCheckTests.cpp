// The shipped artwork, checked charm by charm against its catalogue row through the charm
// model's own code: it loads and renders without a renderer warning, and the splitter finds
// in it what the row and the hooked kinds promise.
#include "Models/CharmKind.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/PictureParts.h"
#include "Models/Charms/SVGCharm.h"
#include "Services/SVGSanitizer.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/VectorImage.h"
#include "support/QtMessageCapture.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace tovrel;
using tovrel::test::QtMessageCapture;

namespace {


std::filesystem::path sourceArtwork() {
    return std::filesystem::path(TOVREL_SOURCE_DIR) / "resources" / "Charms";
}

const SVGCharm& svgCharm(CharmKind kind) {
    const auto* charm = dynamic_cast<const SVGCharm*>(BuiltInCharms::charm(kind).get());
    if (!charm) throw std::logic_error("not an SVG charm");
    return *charm;
}

// The root element's width, height and viewBox, as written.
struct Canvas {
    QString width, height, viewBox;
};

Canvas canvasOf(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            return {a.value("width").toString(), a.value("height").toString(), a.value("viewBox").toString()};
        }
    }
    return {};
}

std::string kindName(const testing::TestParamInfo<CharmKind>& info) {
    return std::to_string(caseNumber(info.param)) + "_" + std::string(rawValue(info.param));
}

class ArtworkCheck : public testing::TestWithParam<CharmKind> {};

TEST_P(ArtworkCheck, LoadsAndRendersWithoutWarnings) {
    const CharmKind kind = GetParam();
    const SVGCharm& charm = svgCharm(kind);
    ASSERT_TRUE(charm.vector()) << "no artwork file for " << rawValue(kind);
    const std::filesystem::path file = charm.vector()->source().path;

    // Whole-number width and height equal to the viewBox, so the picture fills its canvas.
    const Canvas canvas = canvasOf(file);
    bool wide = false, high = false;
    const int w = canvas.width.toInt(&wide), h = canvas.height.toInt(&high);
    ASSERT_TRUE(wide && high) << "width/height not whole numbers: " << canvas.width.toStdString() << " × "
                              << canvas.height.toStdString();
    EXPECT_EQ(canvas.viewBox.simplified().toStdString(),
              "0 0 " + std::to_string(w) + " " + std::to_string(h));

    // Nothing in it that the sanitiser for outside pictures would take out or refuse.
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto sanitized = SVGSanitizer::sanitize(text);
    ASSERT_TRUE(std::holds_alternative<SanitizedSVG>(sanitized)) << "refused by the sanitiser";
    const auto& removed = std::get<SanitizedSVG>(sanitized).removed;
    EXPECT_TRUE(removed.empty()) << "the sanitiser removes " << removed.front();

    // A fresh picture over the same file, so that loading happens inside the capture.
    const VectorImage picture(VectorImage::Source::file(file));
    QtMessageCapture messages;
    ASSERT_TRUE(picture.naturalSize()) << "does not load";
    const auto large = picture.raster(320, false);
    const auto dark = picture.raster(320, true);
    const auto small = picture.raster(std::nullopt, 40, 40, false, std::nullopt, ArtworkUsage::overlay);
    ASSERT_TRUE(large && dark && small) << "does not render";
    const auto lines = messages.lines();
    EXPECT_TRUE(lines.empty()) << "renderer said: " << lines.front();

    // A transparent background: the top corners, beside the attachment, are clear.
    const auto bitmap = RGBABitmapImage::bitmap(*large);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->alpha(0, 0), 0);
    EXPECT_EQ(bitmap->alpha(bitmap->width - 1, 0), 0);
}

// Everything drawn lies inside the viewBox. The renderer clips at the canvas, so a drawing that
// reaches beyond it shows cut flat there: the file is drawn again on a canvas widened by a margin
// on every side, and the margin must stay empty. Four pixels to the unit, so that a stroke's end
// half a unit over the edge is well past the pixel allowed for antialiasing.
TEST_P(ArtworkCheck, DrawsNothingOutsideItsViewBox) {
    const CharmKind kind = GetParam();
    const SVGCharm& charm = svgCharm(kind);
    ASSERT_TRUE(charm.vector());
    const std::filesystem::path file = charm.vector()->source().path;
    const Canvas canvas = canvasOf(file);
    const int w = canvas.width.toInt(), h = canvas.height.toInt();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const int m = std::max(w, h) / 4;

    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto widen = [&](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        ASSERT_LT(at, text.find('>')) << from << " outside the root element";
        text.replace(at, from.size(), to);
    };
    widen("viewBox=\"" + canvas.viewBox.toStdString() + "\"",
          "viewBox=\"" + std::to_string(-m) + " " + std::to_string(-m) + " " + std::to_string(w + 2 * m) + " " +
              std::to_string(h + 2 * m) + "\"");
    widen("width=\"" + canvas.width.toStdString() + "\"", "width=\"" + std::to_string(w + 2 * m) + "\"");
    widen("height=\"" + canvas.height.toStdString() + "\"", "height=\"" + std::to_string(h + 2 * m) + "\"");
    const auto widened = std::filesystem::path(testing::TempDir()) / ("widened-" + std::string(rawValue(kind)) + ".svg");
    std::ofstream(widened, std::ios::binary) << text;

    const VectorImage picture(VectorImage::Source::file(widened));
    const auto content = picture.unitContentRect();
    ASSERT_TRUE(content);
    // At most 2400 pixels on the longer side, for the one very tall canvas.
    const double scale = std::min(4.0, 2400.0 / (std::max(w, h) + 2 * m));
    const int width = static_cast<int>(std::lround((w + 2 * m) * scale));
    const int height = static_cast<int>(std::lround((h + 2 * m) * scale));
    const auto image = picture.raster(*content, width, height, false, std::nullopt, ArtworkUsage::interface);
    std::filesystem::remove(widened);
    ASSERT_TRUE(image);
    const auto bitmap = RGBABitmapImage::bitmap(*image);
    ASSERT_TRUE(bitmap);
    // The canvas in pixels, one pixel wider on each side for its antialiased edge.
    const double left = m * scale - 1, top = m * scale - 1;
    const double right = (m + w) * scale + 1, bottom = (m + h) * scale + 1;
    int outside = 0, firstX = -1, firstY = -1;
    double farthest = 0; // in units beyond the canvas's edge
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            if (x + 0.5 >= left && x + 0.5 <= right && y + 0.5 >= top && y + 0.5 <= bottom) continue;
            if (bitmap->alpha(x, y) <= 16) continue;
            if (outside++ == 0) firstX = x, firstY = y;
            const double cx = x + 0.5, cy = y + 0.5;
            // To the pixel's outer side.
            const double beyond = std::max({m * scale - cx, cx - (m + w) * scale, m * scale - cy, cy - (m + h) * scale});
            farthest = std::max(farthest, (beyond + 0.5) / scale);
        }
    EXPECT_EQ(outside, 0) << "ink beyond the viewBox, first at (" << std::lround(firstX / scale - m) << ", "
                          << std::lround(firstY / scale - m) << ") of the " << w << " × " << h
                          << " canvas, up to " << std::fixed << std::setprecision(1) << farthest << " units over";
}

TEST_P(ArtworkCheck, SplitsAsItsRowSays) {
    const CharmKind kind = GetParam();
    const SVGCharm& charm = svgCharm(kind);
    ASSERT_TRUE(charm.vector());
    const auto regions = charm.regions();
    ASSERT_TRUE(regions) << "the splitter finds no body";
    EXPECT_EQ(static_cast<std::int64_t>(regions->beads.size()), charm.beadCount()) << "beads found";
    for (const Rect& bead : regions->beads)
        EXPECT_LT(bead.maxY(), regions->body.minY() + 1e-9) << "a bead below the body's top";

    // A hook exactly for the hooked kinds, a knot for the others.
    if (hookedKinds().contains(kind)) {
        ASSERT_TRUE(regions->hook) << "no hook found in a hooked charm";
        EXPECT_NEAR(regions->hook->centreX, regions->body.midX(), 0.03) << "hook off the centre line";
        EXPECT_TRUE(charm.connector());
    } else {
        EXPECT_FALSE(regions->hook);
        EXPECT_FALSE(charm.connector());
    }
    ASSERT_TRUE(regions->knotY) << "no knot";
    if (charm.hangsByOwnCord()) return; // its layout places it
    // The knot sits on the ink of the vertical centre line, where the cord will meet it.
    const auto axis = charm.vector()->axisInkRun(regions->body);
    ASSERT_TRUE(axis) << "no ink on the centre line";
    EXPECT_LE(axis->top, *regions->knotY + 0.005) << "the knot lies below the centre line's first ink";
    // A cord stub is at most 0.025 deep; a hook's knot lies halfway down a bar of at most 0.05.
    const double deepest = regions->hook ? 0.05 : 0.03;
    EXPECT_LE(*regions->knotY - axis->top, deepest) << "the knot lies off the centre line's ink";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ArtworkCheck, testing::ValuesIn(allCases<CharmKind>()), kindName);

TEST(ArtworkFiles, EveryFileBelongsToOneRow) {
    std::set<std::string> named;
    for (const auto& row : CollectionCharmCatalog::entries())
        EXPECT_TRUE(named.insert(row.sourceFileName).second) << row.sourceFileName << " named twice";
    std::set<std::string> found, folders;
    for (const auto& item : std::filesystem::recursive_directory_iterator(sourceArtwork())) {
        const auto relative = std::filesystem::relative(item.path(), sourceArtwork());
        if (item.is_directory())
            folders.insert(relative.string());
        else if (item.path().extension() == ".svg")
            found.insert(relative.string());
    }
    EXPECT_EQ(found, named);
    EXPECT_EQ(folders.size(), 18u);
}

// Kind 22 draws its own thin cord, from the canvas's top down into the body, on the centre line.
TEST(ArtworkFiles, SilkDanglerDrawsItsCordOnTheAxis) {
    const SVGCharm& charm = svgCharm(CharmKind::silkDangler);
    ASSERT_TRUE(charm.cordDrawn());
    const auto regions = charm.regions();
    ASSERT_TRUE(regions);
    const auto content = charm.vector()->unitContentRect();
    ASSERT_TRUE(content);
    const Rect& body = regions->body;
    ASSERT_GT(body.minY() - content->minY(), 0.1) << "no stretch of cord above the body";
    const Rect above{body.minX(), content->minY(), body.width, body.minY() - content->minY()};
    const auto cord = charm.vector()->axisInkRun(above);
    ASSERT_TRUE(cord) << "no cord on the centre line";
    EXPECT_LT(cord->top - content->minY(), 0.01) << "the cord starts below the canvas's top";
    EXPECT_GT(cord->bottom, body.minY() - 0.005) << "the cord does not reach the body";
    // The hanging picture starts at the body: no margin above a drawn cord.
    EXPECT_DOUBLE_EQ(charm.drawRegion(body).minY(), body.minY());
}

// Kind 70 is laid out on its exact canvas: two figures in their boxes, a drawn rope down each
// figure's axis, and nothing else.
TEST(ArtworkFiles, SpiderDuoFiguresAreWhereTheLayoutPutsThem) {
    const CharmRef charm = BuiltInCharms::charm(CharmKind::spiderDuo);
    const auto layout = PictureParts::layout(*charm);
    ASSERT_TRUE(layout);
    const auto& picture = dynamic_cast<const SVGCharm&>(*charm).vector();
    ASSERT_TRUE(picture);
    const auto size = picture->naturalSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, layout->canvas);

    const auto content = picture->unitContentRect();
    ASSERT_TRUE(content);
    const auto image = picture->raster(*content, 382, 1910, false, std::nullopt, ArtworkUsage::interface);
    ASSERT_TRUE(image);
    const auto bitmap = RGBABitmapImage::bitmap(*image);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 382);

    auto inside = [&](int x, int y) {
        for (const auto& f : layout->figures) {
            if (x >= f.left - 1 && x <= f.right + 1 && y >= f.top - 1 && y <= f.bottom + 1) return true;
            if (std::abs(x + 0.5 - f.axis) <= 24 && y >= f.ropeTop && y <= f.top) return true;
        }
        return false;
    };
    int stray = 0;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            if (bitmap->alpha(x, y) > 8 && !inside(x, y)) ++stray;
    EXPECT_EQ(stray, 0) << "ink outside the figures and their ropes";

    for (const auto& f : layout->figures) {
        SCOPED_TRACE("figure at y " + std::to_string(f.top));
        // The figure fills its box: ink reaches near every side.
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        for (int y = static_cast<int>(f.top); y < static_cast<int>(f.bottom); ++y)
            for (int x = static_cast<int>(f.left); x < static_cast<int>(f.right); ++x)
                if (bitmap->alpha(x, y) > 8) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        EXPECT_LE(minX - f.left, 12);
        EXPECT_LE(f.right - 1 - maxX, 12);
        EXPECT_LE(minY - f.top, 12);
        EXPECT_LE(f.bottom - 1 - maxY, 12);
        // The drawn rope runs unbroken through the strip the rope drawing cuts out above the
        // figure (48 pixels on its axis), and meets the figure on the axis.
        auto inked = [&](int y, double from, double to) {
            for (int x = static_cast<int>(from); x <= static_cast<int>(to); ++x)
                if (x >= 0 && x < bitmap->width && bitmap->alpha(x, y) > 40) return true;
            return false;
        };
        int gap = 0;
        for (int y = static_cast<int>(f.ropeTop) + 2; y < static_cast<int>(f.top); ++y)
            gap += !inked(y, f.axis - 24, f.axis + 23);
        EXPECT_TRUE(inked(static_cast<int>(f.top) - 2, f.axis - 4, f.axis + 4))
            << "the rope meets the figure off its axis";
        EXPECT_EQ(gap, 0) << "rows without rope in the strip";
    }
}

} // namespace
