#pragma once

// One frame of the rope canvas with warm caches: median and 99th percentile per scene and scale.
// Frames are painted the way the overlay paints them, serially on a pool thread.

#include "../tests/Views/Overlay/RopeScenes.h"
#include "Platform/SerialPainting.h"
#include "QtBenchmarkMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace tovrel::bench {

using test::RopeScene;

// What one benchmark draws of a scene: the whole frame, or a part of it.
using FramePart = void (*)(const RopeScene& scene, QPainter& painter);

inline void wholeFrame(const RopeScene& scene, QPainter& painter) {
    scene.canvas.draw(painter, scene.size);
}

inline void frame(benchmark::State& state, RopeScene (*make)(), FramePart part = wholeFrame) {
    const RopeScene scene = make();
    const double scale = static_cast<double>(state.range(0));
    // The overlay canvas is taller than the scene's own: the rope hangs from the top of a screen.
    QImage target(static_cast<int>(scene.size.width() * scale), static_cast<int>(scene.size.height() * scale),
                  QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    const auto render = [&] {
        SerialPainting::run([&] {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.setRenderHint(QPainter::Antialiasing);
            part(scene, painter);
        });
    };
    render(); // warm the strip and picture caches
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

// The benchmark program's whole run: offscreen, with the build tree's resources.
inline int runFrameBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES"))
        qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
    return runQtBenchmarks(argc, argv);
}

} // namespace tovrel::bench
