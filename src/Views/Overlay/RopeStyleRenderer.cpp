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

QColor colour(const CharmColor& c, double opacity) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(clampFinite(opacity, 0, 1, 0)));
}

// Round caps and joins, no dash: glow, shadow, body and highlight.
void roundStroke(QPainter& painter, const QPainterPath& path, const CordRaster::Fill& fill,
                 double lineWidth) {
    if (CordRaster::strokeRound(painter, path, fill, lineWidth)) return;
    QBrush brush = flatBrush(fill.colour);
    if (const auto& g = fill.gradient) {
        QLinearGradient shading(g->from, g->to);
        shading.setColorAt(0, g->start);
        shading.setColorAt(1, g->end);
        brush = QBrush(shading);
    }
    QPen pen(brush, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

void roundStroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double lineWidth) {
    roundStroke(painter, path, CordRaster::Fill{colour, std::nullopt}, lineWidth);
}

struct Dash {
    double on;
    double off;
    double phase;
};

// Butt caps, miter joins, the dash given in points (Qt measures dashes in pen widths).
void strokeDashed(QPainter& painter, const QPainterPath& path, const QColor& colour, double lineWidth,
                  Dash dash) {
    if (!(lineWidth > 0) || !(dash.on > 0) || !(dash.off >= 0)) return;
    if (CordRaster::strokeDashed(painter, path, colour, lineWidth,
                                 {dash.on, std::max(dash.off, 1e-6), dash.phase}))
        return;
    QPen pen(flatBrush(colour), lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({dash.on / lineWidth, std::max(dash.off, 1e-6) / lineWidth});
    pen.setDashOffset(dash.phase / lineWidth);
    painter.strokePath(path, pen);
}

QPainterPath shifted(const QPainterPath& path, double dx, double dy) {
    return path.translated(dx, dy);
}

// What the texture painters are handed.
struct TextureRun {
    const Cord& cord;
    CharmPalette palette;
    double opacity = 1; // the layer's opacity is already in the painter
    double pitch = 0;   // points
    double across = 0;  // points
    double thickness = 0;
};

void drawTwist(QPainter& p, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    strokeDashed(p, shifted(r.cord.path, -A, -A), colour(r.palette.light, 0.3 * a), 0.55 * w,
                 {0.42 * P, 0.58 * P, 0});
    strokeDashed(p, shifted(r.cord.path, A, A), colour(r.palette.deep, 0.45 * a), 0.45 * w,
                 {0.34 * P, 0.66 * P, 0.5 * P});
}

void drawBraid(QPainter& p, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    strokeDashed(p, shifted(r.cord.path, -A, -0.6 * A), colour(r.palette.light, 0.22 * a), 0.7 * w,
                 {0.5 * P, 0.5 * P, 0});
    strokeDashed(p, shifted(r.cord.path, A, 0.6 * A), colour(r.palette.deep, 0.52 * a), 0.62 * w,
                 {0.46 * P, 0.54 * P, 0.5 * P});
    strokeDashed(p, r.cord.path, colour(r.palette.deep, 0.28 * a), std::max(0.12 * w, 0.6),
                 {0.3 * P, 0.7 * P, 0});
}

void drawLinks(QPainter& p, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, a = r.opacity;
    strokeDashed(p, r.cord.path, colour(r.palette.deep, 0.88 * a), 1.04 * w, {0.16 * P, 0.84 * P, 0});
    strokeDashed(p, r.cord.path, colour(r.palette.secondary, 0.7 * a), 0.9 * w, {0.1 * P, 0.9 * P, 0.5 * P});
    strokeDashed(p, shifted(r.cord.path, -0.16 * w, -0.16 * w), colour(r.palette.light, 0.72 * a),
                 0.5 * r.thickness * w, {0.44 * P, 0.56 * P, 0.3 * P});
}

void drawWeb(QPainter& p, const TextureRun& r) {
    const double w = r.cord.width, P = r.pitch, A = r.across, a = r.opacity;
    for (const double side : {1.0, -1.0}) {
        strokeDashed(p, shifted(r.cord.path, side * A, side * A), colour(r.palette.secondary, 0.62 * a),
                     0.4 * w, {0.34 * P, 0.66 * P, side > 0 ? 0 : 0.5 * P});
    }
    strokeDashed(p, r.cord.path, colour(r.palette.deep, 0.55 * a), 0.86 * w, {0.1 * P, 0.9 * P, 0.25 * P});
}

void drawTexture(const Cord& cord, QPainter& painter, const RopeAppearance& look, double opacity) {
    const double w = cord.width;
    TextureRun run{cord, look.palette, opacity};
    std::visit(
        [&](const auto& t) {
            using K = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<K, RopeTexture::Links>) {
                run.pitch = t.pitch * w;
                run.thickness = t.thickness;
                drawLinks(painter, run);
            } else if constexpr (!std::is_same_v<K, RopeTexture::Smooth>) {
                run.pitch = t.pitch * w;
                run.across = t.offset * w;
                if constexpr (std::is_same_v<K, RopeTexture::Twist>) drawTwist(painter, run);
                if constexpr (std::is_same_v<K, RopeTexture::Braid>) drawBraid(painter, run);
                if constexpr (std::is_same_v<K, RopeTexture::Web>) drawWeb(painter, run);
            }
        },
        look.texture.value);
}

} // namespace

double RopeStyleRenderer::width(const RopeAppearance& appearance, double charmRadius) {
    return std::max(appearance.minimumWidth, charmRadius * appearance.widthScale);
}

void RopeStyleRenderer::drawCord(const Cord& cord, QPainter& painter, const RopeAppearance& appearance,
                                 const std::vector<RopeStyleLayer>& layers) {
    drawGlow(cord, painter, appearance);
    drawShadow(cord, painter, appearance);
    for (const RopeStyleLayer& layer : layers) {
        if (!(layer.opacity > 0.001)) continue;
        if (RopeSurface::tile(layer.style)) {
            RopeSurface::draw(cord, layer.style, layer.opacity, painter);
            continue;
        }
        painter.save();
        painter.setOpacity(painter.opacity() * layer.opacity);
        RopeAppearance look = appearance;
        const RopeAppearance& own = tovrel::appearance(layer.style);
        look.palette = own.palette;
        look.texture = own.texture;
        look.glowStrength = own.glowStrength;
        drawBody(cord, painter, look);
        if (cord.width > 1.4) drawTexture(cord, painter, look, 1);
        drawHighlight(cord, painter, look);
        painter.restore();
    }
}

void RopeStyleRenderer::drawGlow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    const double g = appearance.glowStrength;
    if (!(g > 0.001)) return;
    const double w = cord.width;
    const CharmColor& primary = appearance.palette.primary;
    roundStroke(painter, cord.path, colour(primary, 0.09 * g), 5 * w);
    roundStroke(painter, cord.path, colour(primary, 0.15 * g), 3.1 * w);
    roundStroke(painter, cord.path, colour(primary, 0.24 * g), 1.9 * w);
}

void RopeStyleRenderer::drawShadow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    const double s = 1 - clampFinite(appearance.glowStrength, 0, 1, 0);
    if (!(s > 0.001)) return;
    const double w = cord.width;
    const QPainterPath down = shifted(cord.path, 0, 0.8 * w);
    roundStroke(painter, down, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.1 * s)), 2.6 * w);
    roundStroke(painter, down, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.14 * s)), 1.5 * w);
}

void RopeStyleRenderer::drawBody(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    const CordRaster::Gradient shading{QPointF(cord.anchor.x, cord.anchor.y), QPointF(cord.end.x, cord.end.y),
                                       colour(appearance.palette.secondary, 0.55),
                                       colour(appearance.palette.primary, appearance.palette.primary.alpha)};
    roundStroke(painter, cord.path, CordRaster::Fill{shading.end, shading}, cord.width);
}

void RopeStyleRenderer::drawHighlight(const Cord& cord, QPainter& painter, const RopeAppearance& appearance) {
    const double w = cord.width;
    if (appearance.glowStrength > 0.001) {
        roundStroke(painter, cord.path, colour(appearance.palette.light, 0.92), std::max(0.36 * w, 0.8));
    } else {
        roundStroke(painter, shifted(cord.path, -0.18 * w, -0.18 * w), colour(appearance.palette.light, 0.38),
                    std::max(0.3 * w, 0.75));
    }
}

} // namespace tovrel
