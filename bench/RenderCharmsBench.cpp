// One frame of the charm scenes with warm caches, at 1x and 2x: median and 99th percentile. The
// three-charm scene carries the strong glow; at 2x it must stay well under 2 ms.
#include "FrameBench.h"
#include "../tests/Views/Overlay/CharmScenes.h"

#include <benchmark/benchmark.h>

using namespace tovrel::bench;
using namespace tovrel::test;

BENCHMARK_CAPTURE(frame, oneCharm, oneCharmScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, threeCharmsGlow, threeCharmsScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, hookedCharm, hookedScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, pictureCharm, pictureScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runFrameBenchmarks(argc, argv);
}
