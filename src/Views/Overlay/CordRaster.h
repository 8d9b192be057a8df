#pragma once

#include <QColor>
#include <QPointF>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace tovrel {

// Rasterises the cord's strokes straight into the raster image a painter draws on. A cord is a
// few long, thin polylines, and Qt's general scan converter spends most of a frame's time on
// them; here each pixel near the line takes its coverage from its distance to the nearest
// segment, which for a round-capped, round-joined stroke is exactly the union of capsules.
//
// It draws only when the painter's state is one it reproduces (antialiased source-over onto an
// ARGB32 premultiplied image, no clip or one that holds all it draws, a uniform scale and
// translation) and a path of straight segments; otherwise it draws nothing and returns false,
// and the caller strokes with QPainter.
namespace CordRaster {

// A two-colour linear gradient, padded beyond its ends; points are in user coordinates.
struct Gradient {
    QPointF from;
    QPointF to;
    QColor start;
    QColor end;
};

// What a stroke is filled with: one colour, or a gradient when present.
struct Fill {
    QColor colour;
    std::optional<Gradient> gradient;
};

// A dash pattern in points: `on` drawn, `off` skipped, the pattern advanced by `phase` at the
// start of every subpath.
struct Dash {
    double on = 0;
    double off = 0;
    double phase = 0;
};

// One stroke of a cord: round caps and joins, or dashed when `dash` is given, along the centre
// line moved by `shift`; `width` and `shift` in points, `opacity` on top of the painter's.
struct Stroke {
    Fill fill;
    double width = 0;
    QPointF shift;
    double opacity = 1;
    std::optional<Dash> dash;
};

// The code that works out the pixels: the widest the processor runs (eight at a time where it
// has AVX2, else four), four at a time (what processors without AVX2 run, to the bit what eight
// draw), or one at a time (what processors without vector instructions run, kept for comparing).
enum class Kernel { Fastest, Four, Portable };

// The strokes of one centre line in order, as if drawn one after another, in one sweep over the
// rows: round strokes along the same shift share each pixel's distance to the line. Draws nothing
// and returns false when any of them cannot be reproduced.
bool strokeAll(QPainter& painter, const QPainterPath& path, const std::vector<Stroke>& strokes,
               Kernel kernel = Kernel::Fastest);
// Round caps and round joins; `width` in points.
bool strokeRound(QPainter& painter, const QPainterPath& path, const Fill& fill, double width);
// Butt caps at the dash ends, joins mitred within a dash; `width` in points.
bool strokeDashed(QPainter& painter, const QPainterPath& path, const QColor& colour, double width,
                  const Dash& dash);

} // namespace CordRaster

} // namespace tovrel
