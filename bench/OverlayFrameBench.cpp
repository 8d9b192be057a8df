// The overlay's own frame: the shipped panel (about 1843 x 840 pixels at 2x) with three charms at
// their default sizes on the shipped rope style with the strong glow, hung by the simulation. The
// still scene is the rope at rest; the swinging one cycles through two seconds of a swing at 120
// frames a second, so every frame turns and moves the charms. Painting-thread CPU and wall time,
// median and 99th percentile, whole-panel and damaged repaints.
// Before any Qt header: the layout's `slots` member would meet Qt's keyword macro.
#include "Physics/RopeSimulation.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include "../tests/Views/Overlay/CharmScenes.h"
#include "FrameBench.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace tovrel;
using namespace tovrel::bench;
using namespace tovrel::test;

namespace {

Size toSize(QSizeF s) {
    return {s.width(), s.height()};
}

// The shipped charm at its size 1.38 with two more hung below it at size 1, top first.
RopeSimulation hungRope(bool swinging) {
    const OverlaySettings::Parameters shipped;
    const Size panel = toSize(shippedPanelSize());
    RopeSimulation sim;
    sim.setCharmSize(shipped.charmSize, panel);
    sim.setRopeLength(shipped.ropeLength, std::nullopt, panel);
    sim.setStyle(shipped.ropeStyle);
    const CharmMetrics standard = CharmMetrics::standard();
    sim.setCharmStack({standard.scaled(1.38), standard.scaled(1), standard.scaled(1)});
    // The top charm's two painted beads, as the beaded drop's picture holds them.
    sim.setBeads({{CharmBead{{0.3, 0.3}, 0.35, 0.2, 0}, CharmBead{{0.3, 0.3}, 0.8, 0.2, 0}}, {}, {}});
    sim.resize(panel);
    if (swinging) {
        sim.reset(); // a fresh rope swings from its start angle
    } else {
        sim.resetToHanging();
    }
    sim.start();
    return sim;
}

// One set of charms for every frame, as the overlay keeps its charms while the rope moves.
const std::vector<std::vector<CharmLayer>>& charmSlots() {
    static const std::vector<std::vector<CharmLayer>> layers{
        layerOf(beadedDrop()), layerOf(hookedCharm("hooked.svg", 4.2)), layerOf(medallion())};
    return layers;
}

RopeScene sceneOf(const RopeSimulation& sim) {
    const OverlaySettings::Parameters shipped;
    RopeScene scene;
    scene.size = shippedPanelSize();
    RopeCanvasView& canvas = scene.canvas;
    canvas.snapshot = sim.snapshot();
    canvas.ropeAppearance = appearance(shipped.ropeStyle);
    canvas.ropeStyleLayers = {{shipped.ropeStyle, 1}};
    canvas.glow = GlowLevel::strong;
    canvas.artworkUsage = ArtworkUsage::overlay;
    canvas.startsClear = true; // as the overlay paints: onto its cleared repaint region
    canvas.charmSlots = charmSlots();
    return scene;
}

std::vector<RopeScene> stillFrames() {
    RopeSimulation sim = hungRope(false);
    for (int i = 0; i < 60 * 60 && !sim.isSleeping(); ++i) sim.step(1.0 / 60);
    return {sceneOf(sim)};
}

std::vector<RopeScene> swingingFrames() {
    RopeSimulation sim = hungRope(true);
    std::vector<RopeScene> frames;
    for (int i = 0; i < 240; ++i) {
        sim.step(1.0 / 120);
        frames.push_back(sceneOf(sim));
    }
    return frames;
}

void still(benchmark::State& state) {
    static const std::vector<RopeScene> frames = stillFrames();
    paintFrames(state, frames, static_cast<Repaint>(state.range(1)));
}

void swinging(benchmark::State& state) {
    static const std::vector<RopeScene> frames = swingingFrames();
    paintFrames(state, frames, static_cast<Repaint>(state.range(1)));
}

// Clearing the whole panel and nothing else: the floor of a whole-panel repaint.
void clearOnly(benchmark::State& state) {
    static const std::vector<RopeScene> frames = stillFrames();
    paintFrames(state, frames, Repaint::whole, [](const RopeScene&, QPainter&, QSizeF) {});
}

} // namespace

BENCHMARK(still)->Apply(scalesAndRepaints);
BENCHMARK(swinging)->Apply(scalesAndRepaints);
BENCHMARK(clearOnly)->ArgNames({"scale"})->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Two ways to run besides timing, both over the swinging scene's 240 frames at 2x with damaged
// repaints, after one pass that warms the caches:
// --write-frames=FOLDER writes each frame as the overlay shows it to FOLDER/frame-NNN.png, for
//   looking at the motion slowed down;
// --count-frames paints each frame once inside `measuredFrame`, so that an instruction count
//   covers exactly these frames, the same in every build; --count-still does the same with the
//   still scene painted 240 times.
int paintCycle(int argc, char** argv, const QString& folder, bool still = false) {
    QGuiApplication app(argc, argv);
    const std::vector<RopeScene> frames =
        still ? std::vector<RopeScene>(240, stillFrames().front()) : swingingFrames();
    FramePainter painter(2, Repaint::damaged);
    for (const RopeScene& scene : frames) painter.render(scene, false);
    int index = 0;
    const DeviceImageCache& images = DeviceImageCache::shared();
    std::vector<std::uint64_t> misses;
    for (const RopeScene& scene : frames) {
        const std::uint64_t before = images.misses();
        painter.render(scene, folder.isEmpty());
        misses.push_back(images.misses() - before);
        if (folder.isEmpty()) continue;
        const QString file = QStringLiteral("%1/frame-%2.png").arg(folder).arg(index++, 3, 10, QLatin1Char('0'));
        if (!painter.image().save(file)) return 1;
    }
    // How the image cache fared, for reading the count: misses per frame and how they bunch.
    std::ranges::sort(misses);
    const double mean = std::accumulate(misses.begin(), misses.end(), 0.0) / static_cast<double>(misses.size());
    std::fprintf(stderr, "image misses per frame: mean %.2f, median %llu, p99 %llu, most %llu\n", mean,
                 static_cast<unsigned long long>(misses[misses.size() / 2]),
                 static_cast<unsigned long long>(misses[misses.size() * 99 / 100]),
                 static_cast<unsigned long long>(misses.back()));
    return 0;
}

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    const QString write = QStringLiteral("--write-frames=");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool still = arg == QStringLiteral("--count-still");
        if (arg.startsWith(write) || arg == QStringLiteral("--count-frames") || still) {
            if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES"))
                qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
            return paintCycle(argc, argv, arg.startsWith(write) ? arg.mid(write.size()) : QString(), still);
        }
    }
    return runFrameBenchmarks(argc, argv);
}
