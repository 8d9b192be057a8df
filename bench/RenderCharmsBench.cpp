// One frame of the charm scenes with warm caches, at 1x and 2x: median and 99th percentile. The
// three-charm scene carries the strong glow; at 2x it must stay well under 2 ms.
#include "FrameBench.h"
#include "../tests/Views/Overlay/CharmScenes.h"

#include <benchmark/benchmark.h>

using namespace tovrel;
using namespace tovrel::bench;
using namespace tovrel::test;

BENCHMARK_CAPTURE(frame, oneCharm, oneCharmScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, threeCharmsGlow, threeCharmsScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, hookedCharm, hookedScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, pictureCharm, pictureScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

namespace {
// Only what the charms add to a frame: beads, glow, charms, connectors and knot, no cord.
void charmPasses(const RopeScene& scene, QPainter& painter) {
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
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runFrameBenchmarks(argc, argv);
}
