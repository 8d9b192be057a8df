/*
 * Renders rope scenes to images and either compares them with stored PNGs or overwrites those
 * PNGs, depending on one environment variable. A list of named scene functions is run through at
 * both scales, each result going to the comparison under a name that includes its scale. Small
 * differences are tolerated in two steps, first per pixel and then by the share of pixels that
 * exceed the limit.
 */
#pragma once

// Golden images of canvas scenes: rendered, compared with a small tolerance, and written anew
// with TOVREL_UPDATE_GOLDENS=1 (look at every one before committing it).

#include "DrawingTestSupport.h"
#include "RopeScenes.h"
#include "support/TestSupport.h"

#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace tovrel::test {

inline bool updating() {
    // Unset, empty and exactly "0" mean no; other values, even "false", mean yes. The null test
    // must come first, because a std::string cannot be built from null.
    const char* value = std::getenv("TOVREL_UPDATE_GOLDENS");
    return value && *value && std::string(value) != "0";
}

inline QImage renderScene(const RopeScene& scene, double scale) {
    QImage image = blankCanvas(static_cast<int>(scene.size.width()), static_cast<int>(scene.size.height()), scale);
    // The canvas carries its scale as device pixel ratio, so the scene draws in points at 1x and
    // 2x alike.
    paint(image, [&](QPainter& p) { scene.canvas.draw(p, scene.size); });
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Channels may differ by a little (antialiasing, rounding), and a few pixels by more.
inline void expectMatchesGolden(const QImage& image, const std::string& name) {
    const std::filesystem::path file = dataPath("golden/" + name + ".png");
    if (updating()) {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
        // Nothing is compared in this mode, so a run that updates passes whenever the files can be
        // saved.
        return;
    }
    QImage golden = QImageReader(QString::fromStdString(file.string())).read();
    // A missing or unreadable file gives a null image. The assertion leaves only this function, so
    // the caller goes on to its next scene.
    ASSERT_FALSE(golden.isNull()) << file;
    // The rows are read as QRgb below, so both images need the same 32-bit premultiplied layout.
    golden = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Must hold before the loop, which uses the width and height of `image` to index the golden's
    // rows too.
    ASSERT_EQ(golden.size(), image.size()) << name;
    int off = 0, maxDelta = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            maxDelta = std::max(maxDelta, d);
            if (d > 6) ++off;
        }
    }
    // One pixel in 500 may be off by more than 6, by however much: 80 of them in a 200 × 200
    // image. The division rounds down, so an image under 500 pixels allows none.
    EXPECT_LE(off, image.width() * image.height() / 500) << name << ": largest difference " << maxDelta;
}

struct GoldenCase {
    const char* name;
    RopeScene (*scene)();
};

// Each scene at 1x and 2x against "<name>@<scale>x.png".
inline void expectScenesMatchGoldens(std::initializer_list<GoldenCase> cases) {
    for (const GoldenCase& c : cases) {
        // An int on purpose of the name: std::to_string gives "1", where a double would give
        // "1.000000" and miss the file.
        for (const int scale : {1, 2})
            expectMatchesGolden(renderScene(c.scene(), scale), std::string(c.name) + "@" + std::to_string(scale) + "x");
    }
}

} // namespace tovrel::test
