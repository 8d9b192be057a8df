// STAND-IN: the rope side of the canvas, just enough to draw a frame around the charm passes:
// a plain stroked cord in its own layer, the style table's palettes and widths, no strips.
// Replaced by the real canvas when it lands.
#include "Views/Overlay/PaintLayer.h"
#include "Views/Overlay/StandIns/RopeCanvasView.h"

#include <QPainterPath>
#include <algorithm>
#include <array>

namespace tovrel::standin {

// Without an artwork of its own the layer takes the charm's hanging one, so `c` must then not be
// null. The fallback reads the member `charm`, as `c` has already been moved from; this relies on
// `charm` being declared before `artwork`.
CharmLayer::CharmLayer(std::shared_ptr<const Charm> c, std::optional<CharmArtwork> a, double o, double s)
    : charm(std::move(c)), artwork(a ? std::move(*a) : charm->hangingArtwork()), opacity(o), scale(s) {}

namespace {
CharmPalette rgb(std::array<double, 12> v) {
    return {{v[0], v[1], v[2], 1}, {v[3], v[4], v[5], 1}, {v[6], v[7], v[8], 1}, {v[9], v[10], v[11], 1}};
}
} // namespace

// The table is built on the first call and kept, so the returned reference stays valid. The
// style's numeric value is the index, unchecked: it must lie in 0 to 8, and a tenth style needs a
// larger array as well as a `set` line. With `tint` set, `beadTint` is a copy of the style's
// palette; otherwise it is empty.
const RopeAppearance& appearance(RopeStyle style) {
    static const std::array<RopeAppearance, 9> table = [] {
        std::array<RopeAppearance, 9> t;
        const auto set = [&](RopeStyle s, CharmPalette p, double scale, double minimum, double glow, bool tint) {
            t[static_cast<std::size_t>(s)] = {p, scale, minimum, glow, tint ? std::optional(p) : std::nullopt};
        };
        set(RopeStyle::thread, rgb({.47, .34, .11, .31, .22, .06, .16, .11, .03, .78, .62, .30}), 0.046, 1.5, 0, false);
        set(RopeStyle::leather, rgb({.36, .22, .13, .25, .15, .08, .11, .06, .03, .63, .45, .30}), 0.058, 1.7, 0, true);
        set(RopeStyle::goldChain, rgb({.72, .55, .19, .50, .36, .10, .24, .16, .04, .97, .86, .53}), 0.088, 2.2, 0, false);
        set(RopeStyle::silverChain, rgb({.69, .72, .77, .47, .50, .55, .21, .23, .27, .97, .98, 1}), 0.082, 2.1, 0, true);
        set(RopeStyle::neon, rgb({.29, .92, 1, .16, .60, .95, .05, .16, .40, .88, 1, 1}), 0.04, 1.4, 1, true);
        set(RopeStyle::spiderThread, rgb({.94, .95, .97, .74, .77, .82, .33, .36, .42, 1, 1, 1}), 0.038, 1.55, 0.26, true);
        set(RopeStyle::midnightCord, rgb({.16, .18, .29, .09, .10, .18, .03, .03, .07, .42, .46, .62}), 0.068, 1.9, 0, true);
        set(RopeStyle::templeThread, rgb({.87, .51, .09, .66, .20, .07, .29, .07, .03, 1, .82, .38}), 0.052, 1.6, 0, true);
        set(RopeStyle::silverCord, rgb({.80, .83, .88, .58, .62, .69, .26, .28, .33, 1, 1, 1}), 0.054, 1.7, 0, true);
        return t;
    }();
    return table[static_cast<std::size_t>(style)];
}

void RopeSurface::drawEndLink(RopeStyle, Point, double, double, double, QPainter&) {}

// The width grows with the charm radius down to a floor. With the thread's 0.046 and 1.5, a radius
// of 50 gives 2.3, while a radius of 20 gives 0.92 and so 1.5.
double RopeCanvasView::cordWidth() const {
    return std::max(ropeAppearance.minimumWidth, snapshot.charmRadius() * ropeAppearance.widthScale);
}

// The last style layer decides, and an empty list counts as not chained. `ropeAppearance` is a
// separate field, so whoever changes the style must set both.
bool RopeCanvasView::isChained() const {
    return !ropeStyleLayers.empty() && isChain(ropeStyleLayers.back().style);
}

RopeCurve RopeCanvasView::cordCurve() const {
    return RopeCurve(snapshot.points, snapshot.charmCenter(), 4);
}

CharmPalette RopeCanvasView::cordPalette() const {
    return ropeAppearance.palette;
}

std::vector<BeadPlacement> RopeCanvasView::beadPlacements() const {
    return snapshot.beads;
}

// With fewer than two rope points nothing is drawn, beads and charms included.
void RopeCanvasView::draw(QPainter& painter, QSizeF size) const {
    if (snapshot.points.size() < 2) return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    {
        PaintLayer cord(painter, QRectF(QPointF(0, 0), size));
        // Without a layer painter the cord is skipped, but the passes below still run.
        if (QPainter* p = cord.painter()) {
            const RopeCurve curve = cordCurve();
            QPainterPath path;
            const auto points = curve.polyline(curve.length());
            for (std::size_t i = 0; i < points.size(); ++i)
                i == 0 ? path.moveTo(points[i].x, points[i].y) : path.lineTo(points[i].x, points[i].y);
            const CharmColor c = cordPalette().primary;
            p->strokePath(path, QPen(QColor::fromRgbF(c.red, c.green, c.blue), cordWidth(), Qt::SolidLine,
                                     Qt::RoundCap, Qt::RoundJoin));
            // This works on the layer before it is composited, so it touches the cord and not what
            // `painter` already holds.
            eraseRopeBehindCharms(*p, size.height());
            cord.composite(1);
        }
    }
    // Later passes paint over earlier ones, so their order is the stacking order.
    drawBeads(painter);
    drawGlow(painter, size.height());
    drawCharms(painter, size.height());
    drawHookConnectors(painter, size.height());
    drawKnot(painter);
    drawActivity(painter);
    drawAirDropFeedback(painter, size);
}

} // namespace tovrel::standin
