// One frame of the rope scenes with warm caches, at 1x and 2x on the shipped panel: median and
// 99th percentile of wall time and painting CPU.
#include "../tests/Views/Overlay/RopeScenes.h"
#include "FrameBench.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace tovrel::bench;
using namespace tovrel::test;

BENCHMARK_CAPTURE(frame, goldChain, chainScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, neon, neonScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, introWeb, webScene)->Apply(scalesAndRepaints);
BENCHMARK_CAPTURE(frame, threeCharms, threeCharmScene)->Apply(scalesAndRepaints);

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    return runFrameBenchmarks(argc, argv);
}
