// One frame of the rope canvas with warm caches, at 1x and 2x: median and 99th percentile.
// Run from the source tree's build: the scenes read the test pictures of tests/data/render.
#include "../tests/Views/Overlay/RopeScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace tovrel;
using namespace tovrel::test;

namespace {

void frame(benchmark::State& state, RopeScene (*make)()) {
    const RopeScene scene = make();
    const double scale = static_cast<double>(state.range(0));
    // The overlay canvas is taller than the scene's own: the rope hangs from the top of a screen.
    QImage target(static_cast<int>(scene.size.width() * scale), static_cast<int>(scene.size.height() * scale),
                  QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    const auto render = [&] {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.canvas.draw(painter, scene.size);
    };
    render(); // warm the strip and picture caches
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

} // namespace

BENCHMARK_CAPTURE(frame, goldChain, chainScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, neon, neonScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, introWeb, webScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, threeCharms, threeCharmScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES")) qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
