#pragma once

#include "Models/RopeStyle.h"
#include "Views/Overlay/RopeCord.h"
#include "Views/Overlay/RopeStripGeometry.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace tovrel {

// Rope styles drawn from a picture: one PNG per style in the resources' "Ropes" folder, named by
// the style's raw value, showing one vertical repeat of the rope. Main thread only.
namespace RopeSurface {

using EndLink = RopeStripGeometry::EndLink;

struct Tile {
    QImage strip;             // the picture repeated down to at least 4096 rows, premultiplied
    double height = 0;        // one repeat, pixels
    double width = 0;         // the picture's width, pixels
    double ropeWidth = 0;     // measured average rope width, pixels; above 1
    std::optional<EndLink> link; // chain styles only

    RopeStripGeometry::TileMetrics metrics() const {
        return {height, ropeWidth, static_cast<double>(strip.height()), link};
    }
};

// Style → tile, misses included, filled on first use and never evicted.
class TileCache {
public:
    using Loader = std::function<std::optional<Tile>(RopeStyle)>;
    explicit TileCache(Loader loader) : loader_(std::move(loader)) {}

    const Tile* tile(RopeStyle style);

private:
    Loader loader_;
    std::map<RopeStyle, std::optional<Tile>> entries_;
};

// The process-wide strips, through the cache.
const Tile* tile(RopeStyle style);

// Reads and measures the style's picture from the application's resources, uncached.
std::optional<Tile> load(RopeStyle style);
std::optional<Tile> load(RopeStyle style, const std::filesystem::path& resources);
// Measures a decoded picture and repeats it into a strip; `chain` asks for the end link.
std::optional<Tile> make(const QImage& picture, bool chain);

// Lays the style's strip along the cord, piece by straight piece.
void draw(const Cord& cord, RopeStyle style, double opacity, QPainter& painter);

// The stretch of an end link between two distances along its axis from the rope end (negative
// above it), so the rows that pass behind a charm's bar can be drawn before the charm.
struct LinkSpan {
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
};

// A chain's last link hooked in at `ropeEnd`, its local y axis turned to `ropeDirection`.
void drawEndLink(RopeStyle style, Point ropeEnd, double ropeDirection, double width, double opacity,
                 QPainter& painter, LinkSpan span = {});

// The path's subpaths as point lists; control points are ignored.
std::vector<std::vector<Point>> stretches(const QPainterPath& path);

} // namespace RopeSurface

} // namespace tovrel
