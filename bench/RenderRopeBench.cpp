// One frame of the rope canvas with warm caches, at 1x and 2x: median and 99th percentile.
#include "FrameBench.h"
#include "../tests/Views/Overlay/RopeScenes.h"

#include <benchmark/benchmark.h>

using namespace tovrel::bench;
using namespace tovrel::test;

BENCHMARK_CAPTURE(frame, goldChain, chainScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, neon, neonScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, introWeb, webScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, threeCharms, threeCharmScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runFrameBenchmarks(argc, argv);
}
