#pragma once

#include "Utilities/Geometry.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tovrel {

// The measuring behind picture ropes: polylines by arc length, the drawn rope's centre line and
// the slicing of a rope band, without drawing.
namespace PictureRopeGeometry {

// A polyline with its arc lengths; no point closer than 0.01 to the one before.
struct Path {
    std::vector<Point> points;
    std::vector<double> cumulative;

    Path() = default;
    explicit Path(const std::vector<Point>& points);
    double length() const { return cumulative.empty() ? 0.0 : cumulative.back(); }
    int segment(double s) const;
    Point point(double s) const;
    // Direction at an arc length less π/2, so a picture's down axis follows the path.
    double angle(double s) const;
};

// An image's alpha bytes, row by row.
struct AlphaRows {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    // Alpha-weighted mean x of the rows [from, to) (pixels under 31 ignored); none without ink.
    std::optional<double> centroid(int from, int to) const;
    // The columns [first, end) of the unbroken run of ink in `row` that holds the column nearest
    // `centre` within `reach`; none when no ink is that close.
    std::optional<std::pair<int, int>> runAround(int row, double centre, double reach) const;
};

// How far above a figure's box bottom its own ink ends, in rows of a one-column image of the box
// on its axis (top down): a drawn rope that reaches the bottom is not the figure. 0 without ink
// or when the gap is deeper than a third of the box.
int gapBelowFigure(const std::vector<std::uint8_t>& column);

// One (middle row, rope centre) sample of a slice, in band pixels.
struct Sample {
    double middle = 0;
    double centre = 0;
};

// The drawn rope's centre line, x = slope × y + intercept in band pixels.
struct RopeLine {
    double intercept = 0;
    double slope = 0;
    bool isFitted = false;

    RopeLine() = default;
    // A least-squares fit that drops outliers, up to four passes.
    explicit RopeLine(std::vector<Sample> samples);
    // Ordinary least squares; false (line unchanged) when every middle is the same.
    bool fit(const std::vector<Sample>& samples);
    std::optional<double> centre(double y) const;
};

// One 6-row slice of a band H picture pixels tall, with its rows in the raster at twice the density.
struct Slice {
    double top = 0;
    double height = 0;
    int firstRasterRow = 0;
    int endRasterRow = 0; // one past the last
};
std::vector<Slice> slices(double bandHeight);

} // namespace PictureRopeGeometry

} // namespace tovrel
