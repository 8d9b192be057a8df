// One frame of the charm scenes with warm caches, at 1x and 2x on the shipped panel: median and
// 99th percentile of wall time and painting CPU. The three-charm scene carries the strong glow.
#include "../tests/Views/Overlay/CharmScenes.h"
#include "FrameBench.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace tovrel;
using namespace tovrel::bench;
using namespace tovrel::test;

BENCHMARK_CAPTURE(frame, oneCharm, oneCharmScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, threeCharmsGlow, threeCharmsScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, hookedCharm, hookedScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, pictureCharm, pictureScene)->Apply(scalesAndRepaints);

namespace {
// Only what the charms add to a frame: beads, glow, charms, connectors and knot, no cord.
void charmPasses(const RopeScene& scene, QPainter& painter, QSizeF) {
    const RopeCanvasView& canvas = scene.canvas;
    const double height = scene.size.height();
    canvas.drawBeads(painter);
    canvas.drawGlow(painter, height);
    canvas.drawCharms(painter, height);
    canvas.drawHookConnectors(painter, height);
    canvas.drawKnot(painter);
}
} // namespace

BENCHMARK_CAPTURE(frame, threeCharmsGlowCharmPassesOnly, threeCharmsScene, charmPasses)
    ->Apply(scalesAndRepaints);

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    return runFrameBenchmarks(argc, argv);
}
