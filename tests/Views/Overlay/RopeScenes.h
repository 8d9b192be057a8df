#pragma once

// Small rope scenes shared by the golden images and the frame benchmark.

#include "Physics/RopeCurve.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <cmath>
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

inline RopeScene styledRope(RopeStyle style, double swing) {
    RopeScene scene;
    scene.size = {140, 280};
    scene.canvas.snapshot.points = swungRope({60, 0}, 250, swing);
    scene.canvas.ropeAppearance = appearance(style);
    scene.canvas.ropeStyleLayers = {{style, 1}};
    return scene;
}

// The cord as wide as under a bottom charm of radius `radius`.
inline void widenFor(RopeScene& scene, double radius) {
    RopeAppearance& look = scene.canvas.ropeAppearance;
    look.minimumWidth = std::max(look.minimumWidth, radius * look.widthScale);
}

inline RopeScene chainScene() {
    RopeScene scene = styledRope(RopeStyle::goldChain, 30);
    widenFor(scene, 50);
    return scene;
}

inline RopeScene neonScene() {
    RopeScene scene = styledRope(RopeStyle::neon, -35);
    scene.canvas.snapshot.points = swungRope({80, 0}, 250, -35);
    widenFor(scene, 60);
    return scene;
}

// The introduction at full growth: the web under a thread cord.
inline RopeScene webScene() {
    RopeScene scene = styledRope(RopeStyle::thread, 20);
    scene.size = {220, 280};
    scene.canvas.snapshot.points = swungRope({110, 0}, 250, 20);
    scene.canvas.snapshot.webBloom = WebBloom{{110, 0}, {110 + 0.5, 0.55 * 70}, 0, 70, 1};
    widenFor(scene, 45);
    return scene;
}

} // namespace tovrel::test
