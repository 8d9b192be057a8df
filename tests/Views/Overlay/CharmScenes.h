#pragma once

// Small charm scenes shared by the golden images and the frame benchmark. Every picture is a
// fixture of tests/data/render, so later artwork changes do not move them.

#include "CharmDrawingSupport.h"
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/PicturePart.h"
#include "RopeScenes.h"

#include <memory>
#include <vector>

namespace tovrel::test {

// The cord below a charm leaves it at its bottom edge.
inline CharmRef medallion() {
    return std::make_shared<ArtworkCharm>(CharmArtwork(renderFixture("medallion.svg"), Rect{0, 0, 1, 1}))
        ->leavingAt({0, 0.94});
}

// A drop with two beads painted above its body: a pearl and a jade bead.
inline CharmRef beadedDrop() {
    return std::make_shared<ArtworkCharm>(CharmArtwork(renderFixture("beaded.svg"), Rect{0.22, 0.34, 0.56, 0.66},
                                                       {Rect{0.44, 0.04, 0.12, 0.12}, Rect{0.44, 0.18, 0.12, 0.12}}))
        ->leavingAt({0, 0.96});
}

inline std::vector<CharmLayer> layerOf(CharmRef charm) {
    return {CharmLayer(std::move(charm), std::nullopt, 1, 1)};
}

inline RopeScene charmRope(RopeStyle style, QSizeF size, Point anchor, double length, double swing) {
    RopeScene scene;
    scene.size = size;
    scene.canvas.artworkUsage = ArtworkUsage::overlay;
    scene.canvas.snapshot.points = swungRope(anchor, length, swing);
    scene.canvas.ropeAppearance = appearance(style);
    scene.canvas.ropeStyleLayers = {{style, 1}};
    return scene;
}

// Beads of a charm's two painted beads, threaded on the cord just above its knot.
inline void threadBeads(RopeScene& scene, int owner, double beadSide) {
    const CharmPlacement& p = scene.canvas.snapshot.charms[static_cast<std::size_t>(owner)];
    const double lowest = p.cordEntry - 9 - beadSide / 2;
    const Size size{beadSide, beadSide};
    const RopeCurve curve = scene.canvas.cordCurve();
    // Top bead first, as the charm lists them.
    for (const double arc : {lowest - beadSide, lowest})
        scene.canvas.snapshot.beads.push_back({curve.point(arc), curve.angle(arc), size, owner, arc});
}

// One medallion on a thread cord, swung a little, with the soft glow.
inline RopeScene oneCharmScene() {
    RopeScene scene = charmRope(RopeStyle::thread, {160, 260}, {70, 0}, 200, 16);
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {20}, {40});
    scene.canvas.charmSlots = {layerOf(medallion())};
    return scene;
}

// Three charms, the lower two carrying beads, with the strong glow.
inline RopeScene threeCharmsScene() {
    RopeScene scene = charmRope(RopeStyle::thread, {180, 340}, {80, 0}, 290, 22);
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {6, 12, 20}, {22, 28, 34});
    scene.canvas.charmSlots = {layerOf(medallion()), layerOf(beadedDrop()), layerOf(beadedDrop())};
    threadBeads(scene, 1, 0.364 * 28);
    threadBeads(scene, 2, 0.364 * 34);
    scene.canvas.glow = GlowLevel::strong;
    return scene;
}

// A heavy bell hung by a ring and cap on a temple thread (gold finish).
inline RopeScene hookedScene() {
    RopeScene scene = charmRope(RopeStyle::templeThread, {160, 280}, {80, 0}, 210, -14);
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {20}, {42});
    scene.canvas.charmSlots = {layerOf(hookedCharm("hooked.svg", 4.2))};
    return scene;
}

// The two figures of a picture charm, each hanging by the rope drawn in the picture above it.
inline RopeScene pictureScene() {
    RopeScene scene = charmRope(RopeStyle::thread, {160, 340}, {80, 0}, 300, 10);
    const auto picture = renderFixture("picture.svg");
    // The 120 × 480 picture sits centred in the unit square: x offset 180 pixels of 480.
    const auto unit = [](double pixels) { return pixels / 480; };
    CharmMetrics metrics = CharmMetrics::standard();
    metrics.knotInset = 1;
    const CharmRef base = std::make_shared<CircleCharm>();
    const auto star = std::make_shared<PicturePart>(
        base, picture, Rect{unit(200), unit(150), unit(80), unit(76)},
        PictureRope{0, unit(150), unit(216), unit(264), unit(2), unit(140)}, metrics, 40, Size{120, 480});
    const auto moon = std::make_shared<PicturePart>(
        base, picture, Rect{unit(214), unit(298), unit(62), unit(80)},
        PictureRope{unit(226), unit(298), unit(216), unit(264), unit(230), unit(290)}, metrics, 40, Size{120, 480});
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {11, 20}, {30, 30});
    scene.canvas.charmSlots = {layerOf(star), layerOf(moon)};
    return scene;
}

} // namespace tovrel::test
