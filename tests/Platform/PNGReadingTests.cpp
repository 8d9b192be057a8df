#include "Platform/PNGReading.h"

#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace tovrel;

namespace {

// Whether an image-format plugin is loaded in this process.
bool anImageFormatPluginIsLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}

// In a process of its own: 0 when the PNG was read without loading a plugin; 2 when it did not
// read; 3 when a plugin came with it; 4 when the look for plugins cannot see them.
[[noreturn]] void readAndReport(const QString& path) {
    QImageReader reader(path);
    const QImage picture = readingPNGOnly(reader).read();
    if (picture.isNull()) std::_Exit(2);
    if (anImageFormatPluginIsLoaded()) std::_Exit(3);
    // A reader left to find the format does load them, where there are any: the look above sees them.
    QImageReader plain(path, "png");
    (void)plain.read();
    const bool installed = QImageReader::supportedImageFormats().contains("gif");
    std::_Exit(anImageFormatPluginIsLoaded() == installed ? 0 : 4);
}

} // namespace

// Run in a fresh process, where no other test has loaded the plugins before.
TEST(PNGReadingTests, APictureOfOurOwnIsReadWithoutLoadingAnyImagePlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = QStringLiteral(TOVREL_TEST_DATA_DIR "/golden/picture-charm@1x.png");
    EXPECT_EXIT(readAndReport(path), testing::ExitedWithCode(0), "");
}
