#pragma once

// Small rope scenes shared by the golden images and the frame benchmark.

#include "Models/CharmKind.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/SVGCharm.h"
#include "Physics/RopeCurve.h"
#include "Utilities/VectorImage.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace tovrel::test {

struct RopeScene {
    RopeCanvasView canvas;
    QSizeF size;
};

// A rope of 21 nodes from `anchor`, swung sideways by `swing` points at its end.
inline std::vector<Point> swungRope(Point anchor, double length, double swing) {
    std::vector<Point> points;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        points.push_back({anchor.x + swing * t * t, anchor.y + length * t});
    }
    return points;
}

// Charm placements on the given nodes, with their cord spans measured on the smoothed cord.
inline std::vector<CharmPlacement> placementsOn(const std::vector<Point>& points, const std::vector<int>& nodes,
                                                const std::vector<double>& radii) {
    const RopeCurve curve(points, points.back(), 4);
    std::vector<CharmPlacement> out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Point c = points[nodes[i]];
        const double reach = radii[i] * 0.9;
        const int k = curve.sampleIndex(nodes[i]);
        const double entry = curve.crossingBackward(k, c, reach);
        const double exit = i + 1 == nodes.size() ? entry : std::max(entry, curve.crossingForward(k, c, reach));
        const Point at = curve.point(entry);
        out.push_back({c, radii[i], std::atan2(c.y - at.y, c.x - at.x), 0.9, entry, exit});
    }
    return out;
}

// A built-in charm drawn from a test picture of tests/data/render: a hooked kind's row when
// `hooked`, so the splitter looks for the picture's hook, else a plain one.
inline CharmRef fixtureCharm(const std::string& file, bool hooked, double mass = 3.5) {
    const auto& rows = CollectionCharmCatalog::entries();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const CollectionCharmCatalog::Entry& e) {
        return hookedKinds().contains(e.kind) == hooked && !e.hangsByOwnCord && e.beadCount == 0 && !e.cordDrawn;
    });
    CollectionCharmCatalog::Entry entry = *row;
    entry.mass = mass;
    const auto picture = std::make_shared<VectorImage>(
        VectorImage::Source::file(std::filesystem::path(TOVREL_SOURCE_DIR) / "tests/data/render" / file));
    return std::make_shared<SVGCharm>(entry, picture);
}

// Hangs `charm` at radius `radius` on the rope's last node.
inline void hangAtEnd(RopeScene& scene, CharmRef charm, double radius) {
    RopeCanvasView& canvas = scene.canvas;
    canvas.snapshot.charms = placementsOn(canvas.snapshot.points, {20}, {radius});
    canvas.snapshot.charms.back().knotInset = charm->metrics().knotInset;
    canvas.charmSlots = {{CharmLayer(std::move(charm), std::nullopt, 1, 1)}};
}

inline RopeScene styledRope(RopeStyle style, double swing) {
    RopeScene scene;
    scene.size = {140, 280};
    scene.canvas.snapshot.points = swungRope({60, 0}, 250, swing);
    scene.canvas.ropeAppearance = appearance(style);
    scene.canvas.ropeStyleLayers = {{style, 1}};
    scene.canvas.artworkUsage = ArtworkUsage::overlay;
    return scene;
}

// A gold chain hooked into a bell's eye by its end link.
inline RopeScene chainScene() {
    RopeScene scene = styledRope(RopeStyle::goldChain, 24);
    scene.size = {150, 320};
    hangAtEnd(scene, fixtureCharm("hooked.svg", true), 44);
    return scene;
}

// A neon cord under a medallion glowing strongly.
inline RopeScene neonScene() {
    RopeScene scene = styledRope(RopeStyle::neon, -30);
    scene.size = {150, 320};
    scene.canvas.snapshot.points = swungRope({90, 0}, 250, -30);
    hangAtEnd(scene, fixtureCharm("medallion.svg", false), 40);
    scene.canvas.glow = GlowLevel::strong;
    return scene;
}

// The introduction at full growth: the web under a thread cord and its charm.
inline RopeScene webScene() {
    RopeScene scene = styledRope(RopeStyle::thread, 16);
    scene.size = {220, 320};
    scene.canvas.snapshot.points = swungRope({110, 0}, 250, 16);
    hangAtEnd(scene, fixtureCharm("medallion.svg", false), 36);
    const Point first = scene.canvas.snapshot.points[1] - scene.canvas.snapshot.points[0];
    const double spread = 1.4 * 36 < 40 ? 40 : 1.4 * 36;
    scene.canvas.snapshot.webBloom =
        WebBloom{{110, 0}, Point{110, 0} + first.normalized() * (0.55 * spread), 0, spread, 1};
    return scene;
}

// Three charms on a leather cord with their glow: a medallion, a bell and a medallion.
inline RopeScene threeCharmScene() {
    RopeScene scene = styledRope(RopeStyle::leather, 28);
    scene.size = {180, 340};
    scene.canvas.snapshot.points = swungRope({80, 0}, 300, 28);
    const std::vector<CharmRef> charms{fixtureCharm("medallion.svg", false), fixtureCharm("hooked.svg", true),
                                       fixtureCharm("medallion.svg", false)};
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {8, 14, 20}, {28, 30, 36});
    scene.canvas.charmSlots.clear();
    for (std::size_t i = 0; i < charms.size(); ++i) {
        scene.canvas.snapshot.charms[i].knotInset = charms[i]->metrics().knotInset;
        scene.canvas.charmSlots.push_back({CharmLayer(charms[i], std::nullopt, 1, 1)});
    }
    return scene;
}

} // namespace tovrel::test
