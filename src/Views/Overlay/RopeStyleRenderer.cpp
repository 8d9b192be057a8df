/*
 * Turns a cord's look into lists of strokes and paints each list along the cord's path. The add
 * helpers only append, so the order of their calls is the drawing order, back to front, and paint
 * hands the finished list to CordRaster or, when that declines, to QPainter. drawCord gathers glow
 * and shadow of the blended look first, then each layer's strokes; a style with a picture tile
 * forces out what was gathered so far and draws itself through RopeSurface. Nothing is kept
 * between calls.
 */
#include "Views/Overlay/RopeStyleRenderer.h"

#include "Views/Overlay/CordRaster.h"
#include "Views/Overlay/FlatBrush.h"
#include "Views/Overlay/RopeSurface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace tovrel {

namespace {

// The given opacity replaces the colour's own alpha, which is not read here; a caller that wants
// it must pass it, as addBody does for the primary colour.
QColor colour(const CharmColor& c, double opacity) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(clampFinite(opacity, 0, 1, 0)));
}

using Strokes = std::vector<CordRaster::Stroke>;

// Round caps and joins, no dash: glow, shadow, body and highlight.
void addRound(Strokes& out, const CordRaster::Fill& fill, double lineWidth, QPointF shift = {}) {
    CordRaster::Stroke stroke;
    stroke.fill = fill;
    stroke.width = lineWidth;
    stroke.shift = shift;
    out.push_back(stroke);
}

void addRound(Strokes& out, const QColor& colour, double lineWidth, QPointF shift = {}) {
    addRound(out, CordRaster::Fill{colour, std::nullopt}, lineWidth, shift);
}

// Lengths in points along the path. The phase is how far into the on-off pattern the path starts,
// so a phase of half the period puts the first dash half a period along.
struct Dash {
    double on;
    double off;
    double phase;
};

// Butt caps, miter joins, the dash given in points.
void addDashed(Strokes& out, QPointF shift, const QColor& colour, double lineWidth, Dash dash) {
    // Written as negations so that NaN is turned away too. A zero gap passes and is raised to a
    // tiny positive one below.
    if (!(lineWidth > 0) || !(dash.on > 0) || !(dash.off >= 0)) return;
    CordRaster::Stroke stroke;
    stroke.fill = CordRaster::Fill{colour, std::nullopt};
    stroke.width = lineWidth;
    stroke.shift = shift;
    stroke.dash = CordRaster::Dash{dash.on, std::max(dash.off, 1e-6), dash.phase};
    out.push_back(stroke);
}

// One stroke through QPainter, for a painter state the cord rasteriser does not reproduce.
void strokeWithPainter(QPainter& painter, const QPainterPath& path, const CordRaster::Stroke& s) {
    // The shift moves the path in the painter's own coordinates, so it keeps its direction
    // whichever way the cord hangs.
    const QPainterPath moved = path.translated(s.shift);
    QPen pen;
    if (const auto& dash = s.dash) {
        // Qt measures dashes in pen widths.
        pen = QPen(flatBrush(s.fill.colour), s.width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // With a pen 2 points wide, a dash of 4 points becomes 2 pen widths; the phase needs the
        // same division or the marks would slide as the width changes.
        pen.setDashPattern({dash->on / s.width, dash->off / s.width});
        pen.setDashOffset(dash->phase / s.width);
    } else {
        QBrush brush = flatBrush(s.fill.colour);
        if (const auto& g = s.fill.gradient) {
            QLinearGradient shading(g->from, g->to);
            shading.setColorAt(0, g->start);
            shading.setColorAt(1, g->end);
            brush = QBrush(shading);
        }
        pen = QPen(brush, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    pen.setMiterLimit(10);
    painter.save();
    // setOpacity replaces the current value, so the painter's own opacity is multiplied in to keep
    // a fade set by the caller.
    painter.setOpacity(painter.opacity() * s.opacity);
    painter.strokePath(moved, pen);
    painter.restore();
}

// The strokes in order: in one sweep when the rasteriser can, else one by one through QPainter.
void paint(QPainter& painter, const QPainterPath& path, const Strokes& strokes) {
    // A true result means the whole list is already painted. On false every stroke is painted
    // again from the first, in the same order.
    if (strokes.empty() || CordRaster::strokeAll(painter, path, strokes)) return;
    for (const CordRaster::Stroke& s : strokes) strokeWithPainter(painter, path, s);
}

// Declared ahead of its definition because addStrap lays the body a second time.
void addBody(Strokes& out, const Cord& cord, const RopeAppearance& appearance);

// What the texture painters are handed.
struct TextureRun {
    const Cord& cord;
    CharmPalette palette;
    double opacity = 1; // the layer's opacity is already in the painter
    double pitch = 0;   // points
    double across = 0;  // points
    double thickness = 0;
};

// Light marks sit up and to the left, deep ones down and to the right. Both patterns add up to one
// pitch, so they stay in step along the whole cord. With a pitch of 10 the light dash covers 0 to
// 4.2 and the deep one, half a pitch later, 5 to 8.4.
void addTwist(Strokes& out, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    addDashed(out, {-A, -A}, colour(r.palette.light, 0.3 * a), 0.55 * w, {0.42 * P, 0.58 * P, 0});
    addDashed(out, {A, A}, colour(r.palette.deep, 0.45 * a), 0.45 * w, {0.34 * P, 0.66 * P, 0.5 * P});
}

void addBraid(Strokes& out, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    addDashed(out, {-A, -0.6 * A}, colour(r.palette.light, 0.22 * a), 0.7 * w, {0.5 * P, 0.5 * P, 0});
    addDashed(out, {A, 0.6 * A}, colour(r.palette.deep, 0.52 * a), 0.62 * w, {0.46 * P, 0.54 * P, 0.5 * P});
    addDashed(out, {}, colour(r.palette.deep, 0.28 * a), std::max(0.12 * w, 0.6), {0.3 * P, 0.7 * P, 0});
}

// With a pitch of 10, a deep band slightly wider than the cord covers 0 to 1.6, a secondary band 5
// to 6, and the light mark 7 to 11.4. The light mark thus runs over the next deep band and must be
// added last.
void addLinks(Strokes& out, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, a = r.opacity;
    addDashed(out, {}, colour(r.palette.deep, 0.88 * a), 1.04 * w, {0.16 * P, 0.84 * P, 0});
    addDashed(out, {}, colour(r.palette.secondary, 0.7 * a), 0.9 * w, {0.1 * P, 0.9 * P, 0.5 * P});
    addDashed(out, {-0.16 * w, -0.16 * w}, colour(r.palette.light, 0.72 * a), 0.5 * r.thickness * w,
              {0.44 * P, 0.56 * P, 0.3 * P});
}

void addWeb(Strokes& out, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    for (const double side : {1.0, -1.0}) {
        addDashed(out, {side * A, side * A}, colour(r.palette.secondary, 0.62 * a), 0.4 * w,
                  {0.34 * P, 0.66 * P, side > 0 ? 0 : 0.5 * P});
    }
    addDashed(out, {}, colour(r.palette.deep, 0.55 * a), 0.86 * w, {0.1 * P, 0.9 * P, 0.25 * P});
}

void addStrap(Strokes& out, const TextureRun& r, const RopeAppearance& look, double edge) {
    const double w = r.cord.width, a = r.opacity;
    // The body again, narrower, over a dark full-width pass: the two cut edges stay dark on any
    // heading, and nothing repeats along the length as a twisted thread's marks do.
    addRound(out, colour(r.palette.deep, 0.8 * a), w);
    addBody(out, r.cord, look);
    // Relies on addBody having appended exactly one stroke, which is now the last. The edge is a
    // fraction of the width on each side: 0.15 leaves a body of 0.7 of the width.
    out.back().width = (1 - 2 * edge) * w;
    addRound(out, colour(r.palette.light, 0.3 * a), std::max(0.16 * w, 0.5), {-0.08 * w, -0.08 * w});
}

// Texture sizes are multiples of the cord width and become points here: a pitch of 2 on a cord 3
// points wide repeats every 6 points. A smooth texture adds no strokes.
void addTexture(Strokes& out, const Cord& cord, const RopeAppearance& look, double opacity) {
    const double w = cord.width;
    TextureRun run{cord, look.palette, opacity};
    std::visit(
        [&](const auto& t) {
            using K = std::decay_t<decltype(t)>;
            // The branches are chosen at compile time, so a texture kind needs only the fields
            // that its own branch reads.
            if constexpr (std::is_same_v<K, RopeTexture::Links>) {
                run.pitch = t.pitch * w;
                run.thickness = t.thickness;
                addLinks(out, run);
            } else if constexpr (!std::is_same_v<K, RopeTexture::Smooth> && !std::is_same_v<K, RopeTexture::Strap>) {
                run.pitch = t.pitch * w;
                run.across = t.offset * w;
                if constexpr (std::is_same_v<K, RopeTexture::Twist>) addTwist(out, run);
                if constexpr (std::is_same_v<K, RopeTexture::Braid>) addBraid(out, run);
                if constexpr (std::is_same_v<K, RopeTexture::Web>) addWeb(out, run);
            }
            if constexpr (std::is_same_v<K, RopeTexture::Strap>) addStrap(out, run, look, t.edge);
        },
        look.texture.value);
}

// Widest and faintest first: the three strokes overlap, so their alphas build up towards the cord
// and the light falls off outwards.
void addGlow(Strokes& out, const Cord& cord, const RopeAppearance& appearance) {
    const double g = appearance.glowStrength;
    if (!(g > 0.001)) return;
    const double w = cord.width;
    const CharmColor& primary = appearance.palette.primary;
    addRound(out, colour(primary, 0.09 * g), 5 * w);
    addRound(out, colour(primary, 0.15 * g), 3.1 * w);
    addRound(out, colour(primary, 0.24 * g), 1.9 * w);
}

// The shadow gives way as the glow rises: a glow of 0.25 leaves 0.75 of its strength, and a full
// glow leaves none.
void addShadow(Strokes& out, const Cord& cord, const RopeAppearance& appearance) {
    const double s = 1 - clampFinite(appearance.glowStrength, 0, 1, 0);
    if (!(s > 0.001)) return;
    const double w = cord.width;
    const QPointF down(0, 0.8 * w);
    addRound(out, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.1 * s)), 2.6 * w, down);
    addRound(out, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.14 * s)), 1.5 * w, down);
}

// The gradient runs on the straight line from anchor to end, not along the path, so a sagging cord
// is shaded by position. The end colour is also given as the flat colour of the fill.
void addBody(Strokes& out, const Cord& cord, const RopeAppearance& appearance) {
    const CordRaster::Gradient shading{QPointF(cord.anchor.x, cord.anchor.y), QPointF(cord.end.x, cord.end.y),
                                       colour(appearance.palette.secondary, 0.55),
                                       colour(appearance.palette.primary, appearance.palette.primary.alpha)};
    addRound(out, CordRaster::Fill{shading.end, shading}, cord.width);
}

// A lighter rim round the body, so a cord darker than the desktop still shows its outline.
void addEdge(Strokes& out, const Cord& cord, const RopeAppearance& appearance) {
    const double e = appearance.edgeStrength;
    if (!(e > 0.001)) return;
    const double w = cord.width;
    // Must be added before the body, which covers all but the rim. The rim is at least 0.6 points
    // a side: a width of 3 gives 4.2 in all, a width of 10 gives 12.8.
    addRound(out, colour(appearance.palette.light, 0.85 * e), w + 2 * std::max(0.14 * w, 0.6));
}

// A glowing cord gets a bright, nearly opaque core on its centre line; any other gets a thinner,
// fainter line shifted up and to the left, as if lit from there.
void addHighlight(Strokes& out, const Cord& cord, const RopeAppearance& appearance) {
    const double w = cord.width;
    if (appearance.glowStrength > 0.001) {
        addRound(out, colour(appearance.palette.light, 0.92), std::max(0.36 * w, 0.8));
    } else {
        addRound(out, colour(appearance.palette.light, 0.38), std::max(0.3 * w, 0.75), {-0.18 * w, -0.18 * w});
    }
}

} // namespace

// A radius of 20 with a scale of 0.05 gives 1 point, so a minimum of 2 would win.
double RopeStyleRenderer::width(const RopeAppearance& appearance, double charmRadius) {
    return std::max(appearance.minimumWidth, charmRadius * appearance.widthScale);
}

void RopeStyleRenderer::drawCord(const Cord& cord, QPainter& painter, const RopeAppearance& appearance,
                                 const std::vector<RopeStyleLayer>& layers) {
    // Every vector stroke of the cord in drawing order, painted together; a strip layer paints
    // what was gathered before it first.
    Strokes strokes;
    addGlow(strokes, cord, appearance);
    addShadow(strokes, cord, appearance);
    for (const RopeStyleLayer& layer : layers) {
        // Checked before the tile lookup, so a layer too faint to see does not cause its picture
        // to be loaded.
        if (!(layer.opacity > 0.001)) continue;
        if (RopeSurface::tile(layer.style)) {
            // The strip goes straight to the painter, so strokes gathered for lower layers must be
            // painted now or they would end up over it. Clearing the list keeps them from being
            // painted twice.
            paint(painter, cord.path, strokes);
            strokes.clear();
            RopeSurface::draw(cord, layer.style, layer.opacity, painter);
            continue;
        }
        RopeAppearance look = appearance;
        // The qualifier is needed because the parameter `appearance` hides the function of that
        // name.
        const RopeAppearance& own = tovrel::appearance(layer.style);
        look.palette = own.palette;
        look.texture = own.texture;
        look.glowStrength = own.glowStrength;
        look.edgeStrength = own.edgeStrength;
        // An index, since appending may move the vector's storage. It keeps this layer's opacity
        // off the glow, the shadow and the layers beneath.
        const std::size_t first = strokes.size();
        addEdge(strokes, cord, look);
        addBody(strokes, cord, look);
        // Textures are left off cords of 1.4 points or less. They are built at full opacity
        // because the loop below applies the layer's opacity to each stroke once.
        if (cord.width > 1.4) addTexture(strokes, cord, look, 1);
        addHighlight(strokes, cord, look);
        // The layer's opacity, as a copy of the context at that opacity would give it.
        for (std::size_t i = first; i < strokes.size(); ++i) strokes[i].opacity *= layer.opacity;
    }
    // Paints what followed the last strip layer; the list may be empty, and paint then does
    // nothing.
    paint(painter, cord.path, strokes);
}

void RopeStyleRenderer::drawGlow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    Strokes strokes;
    addGlow(strokes, cord, appearance);
    paint(painter, cord.path, strokes);
}

void RopeStyleRenderer::drawShadow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    Strokes strokes;
    addShadow(strokes, cord, appearance);
    paint(painter, cord.path, strokes);
}

// Only the shaded body, without rim, texture or highlight.
void RopeStyleRenderer::drawBody(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    Strokes strokes;
    addBody(strokes, cord, appearance);
    paint(painter, cord.path, strokes);
}

void RopeStyleRenderer::drawHighlight(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    Strokes strokes;
    addHighlight(strokes, cord, appearance);
    paint(painter, cord.path, strokes);
}

} // namespace tovrel
