#pragma once

#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <optional>
#include <vector>

namespace tovrel {

struct RopeCanvasView;

// What a frame of the rope canvas must repaint. A rope that swings covers a small part of its
// panel, so a frame clears and draws only where the rope was in the last frame and is in this
// one; Qt, the X server and the compositor then touch only those pixels.
//
// The overlay keeps one per panel: each frame it asks `area` of the canvas it is about to draw,
// hands it to `advance`, and repaints (clears, then draws) the region it gets back.
class RopeDamage {
public:
    // Canvas rectangles (points, y down, within the canvas) that together hold every pixel one
    // frame of `canvas` draws on a canvas of `size` at `scale` device pixels a point: the cord in
    // pieces along its length, with its glow and shadow; beads; the charms with their shadow and
    // glow (a vector picture in bands over its kept images' ink, turned with it); connectors,
    // knots and feedback. None when the frame draws nothing; the whole canvas while the
    // introduction web, a picture rope or the AirDrop feedback is drawn, which reach anywhere.
    static std::vector<QRectF> parts(const RopeCanvasView& canvas, QSizeF size, double scale);
    // The rectangle holding all the parts.
    static QRectF bounds(const RopeCanvasView& canvas, QSizeF size, double scale);
    // The parts in whole points, rounded outwards: what a frame of `canvas` must repaint.
    static QRegion area(const RopeCanvasView& canvas, QSizeF size, double scale);

    // The region to repaint, in whole points of the canvas: `current` together with `last`
    // (whatever the last frame drew must be cleared). Rounded outwards and kept within the canvas.
    static QRegion region(const QRectF& last, const QRectF& current, QSizeF size);
    // The union of `rects`, the region QRegion's own union makes of them, in one sweep: Qt's
    // union of a frame's score of rectangles one by one costs more than the rest of the damage.
    static QRegion united(std::vector<QRect> rects);

    // This frame's region: `current` (the frame's `area`) with the last frame's, remembering
    // `current` for the next. The first frame, a frame after `reset()` and a frame on a canvas of
    // another size repaint the whole canvas.
    QRegion advance(const QRegion& current, QSizeF size);
    // Forget the last frame: after the panel was exposed, resized or its content lost.
    void reset() { last_.reset(); }

private:
    std::optional<QRegion> last_;
    QSizeF size_;
};

} // namespace tovrel
