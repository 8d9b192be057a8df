#pragma once

#include "Utilities/Geometry.h"
#include "Utilities/RGBABitmap.h"

#include <optional>
#include <vector>

namespace tovrel {

// The measuring and laying-out of a rope strip picture, without drawing.
namespace RopeStripGeometry {

// Where one complete end link lies in a chain picture, in picture rows counted over two repeats.
struct EndLink {
    double eyeRow = 0;     // placed exactly on the charm's hook point
    double linkTop = 0;    // just after a face-on link's side rails; the hooked strip stops here
    double linkBottom = 0; // one row past the first open row in the next face-on link
    double halfWidth = 0;  // half the edge-on link's width less half a pixel

    friend constexpr bool operator==(const EndLink&, const EndLink&) = default;
};

// What the layout needs to know of a tile.
struct TileMetrics {
    double height = 0;      // one repeat, pixels
    double ropeWidth = 0;   // measured average rope width, pixels
    double stripHeight = 0; // the repeated strip, pixels
    std::optional<EndLink> link;
};

// One straight piece of strip: in a frame turned by `angle` about `origin`, local y runs along
// the segment; the piece covers y = −overlap … length and shows strip row `row` at y = 0.
struct Piece {
    Point origin;
    double angle = 0;   // radians
    double length = 0;  // points
    double overlap = 0; // points drawn back before the start
    double row = 0;     // strip row at the start, pixels

    friend bool operator==(const Piece&, const Piece&) = default;
};

// Average of (last − first + 1) over all rows of the columns with alpha above 128.
double ropeWidth(const RGBABitmap& picture);
std::optional<EndLink> endLink(const RGBABitmap& picture, double ropeWidth);

// Douglas–Peucker with tolerance 0.25 points.
std::vector<Point> straightRuns(const std::vector<Point>& points);
// The same with any tolerance (points).
std::vector<Point> simplified(const std::vector<Point>& points, double tolerance);

// The pieces that lay the strip along the stretches of a cord of `cordWidth` points.
std::vector<Piece> pieces(const std::vector<std::vector<Point>>& stretches, const std::vector<double>& stretchStarts,
                          const std::vector<Point>& hookEnds, const TileMetrics& tile, double cordWidth);

// The longest piece, (strip − one repeat − 2) × k less the largest back overlap, so the drawn
// strip always reaches the piece's end whatever its row offset and overlap.
double longestPiece(const TileMetrics& tile, double k, double cordWidth);

} // namespace RopeStripGeometry

} // namespace tovrel
