#pragma once

#include "Models/CharmMetrics.h"
#include "Services/CharmImageError.h"
#include "Utilities/CharmPalette.h"

#include <QImage>
#include <QStringList>
#include <cstddef>
#include <filesystem>
#include <string>

namespace tovrel {

// Which pictures the program accepts and how one becomes charm material. Every operation is a
// pure function, callable from any thread; failures throw CharmImageError.
namespace CharmImageProcessor {

inline constexpr int kMaximumRasterSide = 2048;              // pixels, longer side of a loaded raster
inline constexpr std::size_t kMaximumSVGBytes = 2'097'152;   // bytes of an SVG file
inline constexpr int kSVGRasterSide = 1024;                  // pixels, longer side of a drawn SVG
inline constexpr int kSquareSide = 512;                      // pixels, the charm square
// Pixels a raster may claim in its header: what Qt's reader will allocate (256 MiB at 4 bytes).
inline constexpr long long kMaximumSourcePixels = 64LL * 1024 * 1024;

struct Analysis {
    CharmMetrics metrics;
    CharmPalette palette;
};

// The supported MIME types, in order: PNG, JPEG, WebP, HEIC, HEIF, SVG.
const QStringList& supportedTypes();

// By the file name alone (its extension, any letter case); never touches the file.
bool isSupported(const std::filesystem::path& file);

// Any supported picture file: SVG by its extension, rasters by their content; a raster comes
// back at most 2048 px on its longer side, oriented and in sRGB.
QImage load(const std::filesystem::path& file);
// An SVG file of at most 2 MiB, sanitised, drawn 1024 px on its longer side.
QImage loadSVG(const std::filesystem::path& file);

// The visible content centred in the 512 × 512 square, its longer side `fill` of the square
// (at least 0.3).
QImage fitToSquare(const QImage& image, double fill);
Analysis analyze(const QImage& image);
std::string encodePNG(const QImage& image);
QImage floodFillBackground(const QImage& image, int tolerance);
// More than 2 % of the pixels are (nearly) transparent.
bool hasMeaningfulAlpha(const QImage& image);

} // namespace CharmImageProcessor

} // namespace tovrel
