/*
 * Helpers for tests that draw SVG pictures: they build a document as text, write it into a
 * temporary folder, wrap the file in a VectorImage and read single pixels back. pictureOf joins
 * the writing and wrapping steps, while rasterFixture starts from a stored picture instead.
 */
#pragma once

#include "Utilities/VectorImage.h"
#include "support/TestSupport.h"

#include <QImage>
#include <array>
#include <fstream>
#include <memory>
#include <string>

namespace tovrel::test {

using Rgba = std::array<int, 4>;

// A picture from tests/data/raster.
inline std::shared_ptr<VectorImage> rasterFixture(const std::string& name) {
    return std::make_shared<VectorImage>(VectorImage::Source::file(dataPath("raster/" + name)));
}

// An SVG document of the given viewBox size around `body`.
inline std::string svgDocument(double width, double height, const std::string& body) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">" + body + "</svg>";
}

inline std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a reader.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

inline std::shared_ptr<VectorImage> pictureOf(const TemporaryFolder& folder, const std::string& name,
                                              const std::string& svg) {
    return std::make_shared<VectorImage>(VectorImage::Source::file(writeFile(folder.path() / name, svg)));
}

// Premultiplied R, G, B, A of a pixel of any image.
inline Rgba pixelAt(const QImage& image, int x, int y) {
    // The converted image must stay in a variable, since the scan line pointer below points into
    // its memory. This format fixes the byte order as R, G, B, A on every platform.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* p = rgba.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace tovrel::test
