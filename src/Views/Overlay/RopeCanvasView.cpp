#include "Views/Overlay/RopeCanvasView.h"

#include "Views/Overlay/DirectBlit.h"
#include "Views/Overlay/HookedCharm.h"
#include "Views/Overlay/PaintLayer.h"
#include "Views/Overlay/PictureRopeRenderer.h"
#include "Views/Overlay/RopeStripGeometry.h"
#include "Views/Overlay/RopeStyleRenderer.h"
#include "Views/Overlay/WebBloomRenderer.h"

#include <QPainter>
#include <cmath>
#include <mutex>

namespace tovrel {

struct CharmLayer::Kept {
    std::once_flag asked;
    Hanging hanging;
};

CharmLayer::CharmLayer(CharmRef c, std::optional<CharmArtwork> art, double o, double s)
    : charm(std::move(c)),
      artwork(art ? std::move(*art) : (charm ? charm->hangingArtwork() : CharmArtwork(QPainterPath(), {}))),
      opacity(o), scale(s), kept_(std::make_shared<Kept>()) {}

const CharmLayer::Hanging& CharmLayer::hanging() const {
    std::call_once(kept_->asked, [this] {
        if (!charm) return;
        Hanging& h = kept_->hanging;
        h.hook = hookedConnector(charm.get());
        h.cord = {charm->cordInset(), charm->ropeMeetsInset(), charm->ropeMeetsDepth(), charm->ropeLeavesOffset()};
        h.picture = dynamic_cast<const PicturePart*>(charm.get());
    });
    return kept_->hanging;
}

double RopeCanvasView::cordWidth() const {
    return RopeStyleRenderer::width(ropeAppearance, snapshot.charmRadius());
}

bool RopeCanvasView::isChained() const {
    return !ropeStyleLayers.empty() && isChain(ropeStyleLayers.back().style);
}

RopeCurve RopeCanvasView::cordCurve() const {
    return RopeCurve(snapshot.points, snapshot.charmCenter(), 4);
}

const CharmLayer* RopeCanvasView::frontLayer(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(charmSlots.size()) || charmSlots[slot].empty()) return nullptr;
    return &charmSlots[slot].back();
}

const PicturePart* RopeCanvasView::pictureRope(int slot) const {
    const CharmLayer* front = frontLayer(slot);
    return front ? front->hanging().picture : nullptr;
}

void RopeCanvasView::draw(QPainter& painter, QSizeF size) const {
    if (snapshot.points.size() < 2) return;
    if (snapshot.webBloom) WebBloomRenderer::draw(*snapshot.webBloom, painter);

    // The cord layer is an isolated offscreen buffer, so erasing behind charms removes cord only:
    // never the web beneath it or the desktop. It covers the cord's reach, not the whole canvas.
    // On a clear target at full strength there is nothing beneath to keep, and the cord is drawn
    // and erased in place, as the buffer would have given it.
    const std::shared_ptr<const PathAndStarts> kept = routed();
    const PathAndStarts& route = *kept;
    if (startsClear && !snapshot.webBloom && painter.opacity() >= 1 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        drawRope(painter, size.height(), route);
        painter.restore();
    } else {
        const double r = cordReach();
        const QRectF reach =
            hasPictureRope() ? QRectF(QPointF(0, 0), size) : route.path.boundingRect().adjusted(-r, -r, r, r);
        PaintLayer layer(painter, reach.intersected(QRectF(QPointF(0, 0), size)));
        if (QPainter* cord = layer.painter()) {
            cord->setRenderHint(QPainter::Antialiasing);
            drawRope(*cord, size.height(), route);
            layer.composite(1);
        }
    }

    const double height = size.height();
    drawBeads(painter);
    {
        // The glows, the charms over them and their hooks' fronts are blended row by row, each
        // line of the frame brought in once for all of them. Every draw here but the chains' end
        // links (which apply the blends held before them) is a kept image's blend.
        DirectBlit::Batch layers(painter);
        drawGlow(painter, height);
        drawCharms(painter, height);
        drawHookConnectors(painter, height);
    }
    drawKnot(painter);
    drawActivity(painter);
    drawAirDropFeedback(painter, size);
}

double RopeCanvasView::cordReach() const {
    // Glow, shadow, texture, strips and end links all stay within three widths of the line.
    return 3 * cordWidth() + 2;
}

void RopeCanvasView::drawRope(QPainter& painter, double canvasHeight) const {
    drawRope(painter, canvasHeight, *routed());
}

void RopeCanvasView::drawRope(QPainter& painter, double canvasHeight, const PathAndStarts& route) const {
    drawCord(route.path, route.starts, snapshot.charmCenter(), painter);
    drawPictureRopes(painter);
    // Nothing the cord draws lies farther from its centre line than the cord layer reaches.
    // Picture ropes hang anywhere, so with one the erase covers every charm whole.
    const CordExtent extent{route.path, cordReach()};
    eraseRopeBehindCharms(painter, canvasHeight, hasPictureRope() ? nullptr : &extent);
}

bool RopeCanvasView::hasPictureRope() const {
    for (std::size_t i = 0; i < snapshot.charms.size(); ++i) {
        if (pictureRope(static_cast<int>(i))) return true;
    }
    return false;
}

void RopeCanvasView::drawCord(const QPainterPath& path, const std::vector<double>& starts, Point end,
                              QPainter& painter) const {
    Cord cord{path, cordWidth(), snapshot.anchor(), end, {}, starts};
    if (isChained()) {
        for (std::size_t s = 0; s < snapshot.charms.size(); ++s) {
            const CharmLayer* front = frontLayer(static_cast<int>(s));
            if (!front) continue;
            if (const HungLayer h = hungLayer(static_cast<int>(s), snapshot.charms[s], *front, 0); h.hook) {
                cord.hookEnds.push_back(h.ropeEnd);
            }
        }
    }
    RopeStyleRenderer::drawCord(cord, painter, ropeAppearance, ropeStyleLayers);
}

std::vector<CordRouting::SlotRoute> RopeCanvasView::slotRoutes() const {
    std::vector<CordRouting::SlotRoute> routes;
    const std::size_t count = std::min(snapshot.charms.size(), charmSlots.size());
    routes.reserve(count);
    for (std::size_t s = 0; s < count; ++s) {
        const int slot = static_cast<int>(s);
        CordRouting::SlotRoute route;
        const CharmLayer* front = frontLayer(slot);
        route.hasLayers = front != nullptr;
        route.bringsOwnCord = hangsByOwnCord(slot) || pictureRope(slot) != nullptr;
        if (front && front->charm) route.front = front->hanging().cord;
        if (front) {
            const HungLayer h = hungLayer(slot, snapshot.charms[s], *front, 0);
            if (h.hook) route.connector = CordRouting::ConnectorEnd{h.ropeEnd, h.ropeDirection};
            route.hang = h.hang;
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<RopeCanvasView::CordStretch> RopeCanvasView::cordStretches() const {
    if (snapshot.points.size() < 2) return {};
    return CordRouting::cordStretches(cordCurve(), snapshot.charms, slotRoutes(), cordWidth());
}

void RopeCanvasView::settle(double canvasHeight) {
    hung = std::make_shared<const HungCharms>(hangCharms(canvasHeight));
    route = std::make_shared<const RopeCanvasPath>(ropePathAndStarts());
}

std::shared_ptr<const RopeCanvasView::PathAndStarts> RopeCanvasView::routed() const {
    return route ? route : std::make_shared<const PathAndStarts>(ropePathAndStarts());
}

RopeCanvasView::PathAndStarts RopeCanvasView::ropePathAndStarts() const {
    const RopeCurve curve = cordCurve();
    const std::vector<CordStretch> stretches =
        snapshot.points.size() < 2
            ? std::vector<CordStretch>{}
            : CordRouting::cordStretches(curve, snapshot.charms, slotRoutes(), cordWidth());
    CordRouting::PathAndStarts route = CordRouting::ropePathAndStarts(snapshot, curve, stretches);
    PathAndStarts out;
    // Room for every point before the simplification: the path grows without moving.
    std::size_t room = 0;
    for (const std::vector<Point>& subpath : route.subpaths) room += subpath.size();
    out.path.reserve(static_cast<int>(room));
    for (const std::vector<Point>& subpath : route.subpaths) {
        // Points within a twentieth of a point of the line through their neighbours change
        // nothing on screen, but every vertex costs the stroker a join.
        const std::vector<Point> points = RopeStripGeometry::simplified(subpath, 0.05);
        out.path.moveTo(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            out.path.lineTo(points[i].x, points[i].y);
    }
    out.starts = std::move(route.starts);
    return out;
}

std::vector<BeadPlacement> RopeCanvasView::beadPlacements() const {
    return CordRouting::beadPlacements(snapshot.beads, cordStretches());
}

Point RopeCanvasView::attachment(const CharmPlacement& p, double scale, FigureEnd end) const {
    const Point along = Point{std::cos(p.angle), std::sin(p.angle)} * (p.knotInset * p.radius * scale);
    return end == FigureEnd::top ? p.center - along : p.center + along;
}

void RopeCanvasView::drawPictureRopes(QPainter& painter) const {
    const RopeCurve curve = cordCurve();
    for (std::size_t i = 0; i < snapshot.charms.size(); ++i) {
        const int slot = static_cast<int>(i);
        const PicturePart* part = pictureRope(slot);
        if (!part || !(part->halfPixels() > 0)) continue;
        const CharmPlacement& p = snapshot.charms[i];
        const double s0 = i == 0 ? 0 : snapshot.charms[i - 1].cordExit;
        const double s1 = clampFinite(p.cordEntry, 0, curve.length(), 0);
        if (s0 >= s1) continue;
        std::vector<Point> points = curve.polyline(s0, s1);
        const CharmLayer& front = *frontLayer(slot);
        const double R = p.radius * front.scale;
        points.push_back(attachment(p, front.scale, FigureEnd::top));
        const PicturePart* above = i > 0 ? pictureRope(slot - 1) : nullptr;
        if (above) {
            points.front() =
                attachment(snapshot.charms[i - 1], frontLayer(slot - 1)->scale, FigureEnd::bottom);
        }
        PictureRopeRenderer::draw(*part, PictureRopeRenderer::Path(points), R / part->halfPixels(),
                                  front.opacity, painter, above);
    }
}

} // namespace tovrel
