/*
 * Scores the detector against charms rendered on the spot, so no hand-drawn masks are needed. A
 * layer is drawn, optionally given a shadow, painted over a backdrop and passed through JPEG; the
 * detector gets that flattened picture, and iou then compares its masks with the untouched layer.
 * The shared picture size ties these steps together, since layers, shadows and masks are matched
 * pixel by pixel. The remaining tests cover pictures that bring their own alpha, backdrops without
 * a charm, repeatability, and input that cannot be analysed.
 */
#include "Platform/OpenCVSubjectDetector.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Views/Overlay/CharmRenderer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <string>

using namespace tovrel;

// Detection measured on composites made here from our own charm renders, whose alpha is the
// truth: over plain, gradient, textured and busy backgrounds at 2048 × 1536, saved as JPEG.
namespace {

// Layers, shadows and the pixel loops in iou all use this size, so a picture of another size would
// no longer line up with its truth.
constexpr QSize kPicture{2048, 1536};
constexpr double kShadowOpacity = 0.45;
constexpr int kJpegQuality = 90;

// A charm drawn alone on a transparent picture: centred, or standing on the bottom edge.
QImage charmLayer(CharmKind kind, bool touchesBottom) {
    QImage layer(kPicture, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, stray alpha around the charm
    // would count as truth.
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawingContext context{painter};
    const double radius = 430;
    // With a height of 1536 the standing charm is centred at 1536 - 430 * 0.92 = 1140.4, which
    // brings its lower part to the bottom edge, and the other one at about 706.6, a little above
    // the middle.
    const double y = touchesBottom ? kPicture.height() - radius * 0.92 : kPicture.height() * 0.46;
    CharmRenderer::draw(*BuiltInCharms::charm(kind), context, {kPicture.width() * 0.52, y}, radius, 1);
    return layer;
}

// The charm's alpha, blurred and dropped down-right, as a black shadow.
QImage shadowOf(const QImage& layer) {
    // Shrinking to 128 × 96 and smoothly enlarging again spreads each edge over many pixels, which
    // is a cheap wide blur.
    QImage alpha = layer.scaled(kPicture / 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(kPicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage shadow(kPicture, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.drawImage(QPoint(60, 70), alpha);
    // SourceIn keeps the blurred alpha already painted and replaces its colour, so the charm has
    // to be drawn before the mode changes. Where the charm was opaque the black ends at alpha 114,
    // the whole part of 255 * 0.45, and it fades out along the blurred edge.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), QColor(0, 0, 0, static_cast<int>(255 * kShadowOpacity)));
    return shadow;
}

// Any name other than the two painted ones is read as a photograph from the studio test data.
// Loading replaces the image together with its size, so those photographs have to match kPicture
// for iou to line up.
QImage background(const std::string& kind) {
    QImage image(kPicture, QImage::Format_RGB32);
    if (kind == "plain") {
        image.fill(QColor(232, 228, 218));
    } else if (kind == "gradient") {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, kPicture.width(), kPicture.height());
        gradient.setColorAt(0, QColor(74, 112, 158));
        gradient.setColorAt(1, QColor(196, 208, 224));
        painter.fillRect(image.rect(), gradient);
    } else {
        image.load(QString::fromStdString(test::dataPath("studio/" + kind + ".jpg").string()));
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Encodes and decodes in memory, so the detector meets compression noise and gets no alpha to lean
// on, as JPEG stores none.
QImage throughJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", kJpegQuality);
    QImage decoded;
    decoded.loadFromData(bytes, "JPEG");
    return decoded;
}

QImage composite(const std::string& backdrop, const QImage& layer, bool shadowed) {
    QImage picture = background(backdrop);
    QPainter painter(&picture);
    // The shadow goes down first so that the charm covers it and it shows only beside the charm.
    if (shadowed) painter.drawImage(0, 0, shadowOf(layer));
    painter.drawImage(0, 0, layer);
    painter.end();
    return throughJpeg(picture);
}

// Intersection over union of (union of the soft masks > 0.5) and (alpha > 127).
double iou(const std::vector<QImage>& masks, const QImage& truth) {
    // The layer is stored premultiplied; the conversion gives plain 32-bit pixels that qAlpha can
    // read one by one.
    const QImage alpha = truth.convertToFormat(QImage::Format_ARGB32);
    long long both = 0, either = 0;
    for (int y = 0; y < kPicture.height(); ++y) {
        const QRgb* t = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < kPicture.width(); ++x) {
            bool found = false;
            // One byte is read per pixel, so the masks must be 8-bit and at least as large as
            // kPicture. Several masks count as one region, so a charm split into parts is not
            // penalised for the split.
            for (const QImage& mask : masks) found = found || mask.constScanLine(y)[x] > 127;
            const bool real = qAlpha(t[x]) > 127;
            both += found && real;
            either += found || real;
        }
    }
    // The cast applies before the division, so 90 shared pixels out of 100 give 0.9 and not an
    // integer 0. If neither side marks a pixel the result is 0, which also avoids dividing by
    // zero.
    return either ? static_cast<double>(both) / either : 0;
}

struct Case {
    std::string backdrop;
    bool shadowed;
    bool touchesBottom;
    // A floor of 0 can never fail, because iou is never negative; such rows are there for the
    // printed figures.
    double floor; // asserted IoU; the measured values stand in the closing table
};

} // namespace

TEST(SubjectDetectorTests, FindsOurCharmsOverEachBackground) {
    // Floors sit below what was measured, so a noisy case cannot flap; the busy backgrounds
    // are measured, not held to a floor (the gate may answer "no subject" there).
    const Case cases[] = {
        {"plain", false, false, 0.9},        {"plain", true, false, 0.9},
        {"plain", false, true, 0.9},         {"plain", true, true, 0.9},
        {"gradient", false, false, 0.9},     {"gradient", true, false, 0.9},
        {"gradient", false, true, 0.9},      {"gradient", true, true, 0.9},
        {"onestandsout", false, false, 0.88}, {"onestandsout", true, false, 0.88},
        {"onestandsout", false, true, 0.88}, {"onestandsout", true, true, 0.88},
        {"fallenleaf", false, false, 0},     {"fallenleaf", true, true, 0},
        {"colorfulcups", false, false, 0},   {"colorfulcups", true, false, 0},
        {"colorfulcups", false, true, 0},    {"colorfulcups", true, true, 0},
    };
    OpenCVSubjectDetector detector;
    const QImage centred = charmLayer(CharmKind::heart, false);
    const QImage standing = charmLayer(CharmKind::daruma, true);
    for (const Case& c : cases) {
        const QImage& layer = c.touchesBottom ? standing : centred;
        const std::optional<std::vector<QImage>> masks = detector.instanceMasks(composite(c.backdrop, layer, c.shadowed));
        // An absent result means the detection failed; an empty list is a valid answer meaning no
        // subject, and it scores 0 below.
        ASSERT_TRUE(masks);
        // The truth is the layer without its shadow, so a mask that takes in the shadow enlarges
        // the union and lowers the score.
        const double measured = masks->empty() ? 0 : iou(*masks, layer);
        std::printf("| %-12s | %-6s | %-7s | %zu | %.3f |\n", c.backdrop.c_str(), c.shadowed ? "shadow" : "none",
                    c.touchesBottom ? "bottom" : "centred", masks->size(), measured);
        EXPECT_GE(measured, c.floor) << c.backdrop << (c.shadowed ? " shadowed" : "") << (c.touchesBottom ? " bottom" : "");
    }
}

// The layer is passed with its alpha intact, so separate opaque areas should come back as separate
// masks. The square covers 40,000 pixels and the speck 36, and the star is expected ahead of the
// smaller square.
TEST(SubjectDetectorTests, APictureWithAlphaGivesItsComponents) {
    OpenCVSubjectDetector detector;
    QImage layer = charmLayer(CharmKind::star, false);
    QPainter painter(&layer);
    painter.fillRect(QRect(60, 60, 200, 200), QColor(20, 160, 90)); // a second, smaller subject
    painter.fillRect(QRect(1900, 20, 6, 6), QColor(20, 160, 90));   // a speck, dropped
    painter.end();
    const auto masks = detector.instanceMasks(layer);
    ASSERT_TRUE(masks);
    ASSERT_EQ(masks->size(), 2u);
    // The layer now also holds the square and the speck, so the star is drawn afresh to serve as
    // the truth for the first mask.
    EXPECT_GT(iou({masks->front()}, charmLayer(CharmKind::star, false)), 0.98);
    // The point (150, 150) lies inside the square, which spans 60 to 259 both ways: set in the
    // second mask and clear in the first shows that the two were kept apart.
    EXPECT_EQ(masks->at(1).pixelColor(150, 150).red(), 255);
    EXPECT_EQ(masks->at(0).pixelColor(150, 150).red(), 0);
}

TEST(SubjectDetectorTests, EmptyPicturesHaveNoSubject) {
    OpenCVSubjectDetector detector;
    for (const char* backdrop : {"plain", "gradient", "onestandsout", "fallenleaf", "colorfulcups"}) {
        const auto masks = detector.instanceMasks(throughJpeg(background(backdrop)));
        ASSERT_TRUE(masks);
        std::printf("| %-12s | empty | %zu |\n", backdrop, masks->size());
        // Just the two painted backdrops must come back empty; the photographs hold objects of
        // their own, so their counts are printed without a check.
        if (std::string(backdrop) == "plain" || std::string(backdrop) == "gradient") {
            EXPECT_TRUE(masks->empty()) << backdrop;
        }
    }
}

TEST(SubjectDetectorTests, DetectionIsDeterministic) {
    OpenCVSubjectDetector detector;
    // A busy backdrop with a shadow gives the detector much to decide, so any variation between
    // runs has a chance to show.
    const QImage picture = composite("colorfulcups", charmLayer(CharmKind::heart, false), true);
    const auto first = detector.instanceMasks(picture);
    const auto second = detector.instanceMasks(picture);
    ASSERT_TRUE(first && second);
    // Compares the number of masks, their order and their exact pixels, with no tolerance.
    EXPECT_EQ(*first, *second);
}

TEST(SubjectDetectorTests, ATinyOrEmptyPictureFailsQuietly) {
    OpenCVSubjectDetector detector;
    // Both pictures must give an absent result, unlike a usable picture without a subject, which
    // gives an empty list.
    EXPECT_FALSE(detector.instanceMasks(QImage()));
    QImage tiny(4, 4, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    EXPECT_FALSE(detector.instanceMasks(tiny));
}
