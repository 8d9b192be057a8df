#pragma once

// One frame of the rope canvas with warm caches, painted the way the overlay paints it: serially
// on a pool thread, into a canvas of the shipped panel's size. Each benchmark reports the median
// and 99th percentile of the frame's wall time and of the CPU time of the thread that painted it
// (the calling thread works out the frame's damage and clears its region, as the overlay's main
// thread and its window's backing store do, then waits).
//
// `whole` frames clear and draw the whole panel; `damaged` frames clear only the region the rope
// covered in the last frame and covers in this one, as the overlay repaints. Either is painted
// with its region's box as the painter's clip, as the overlay's paint event sets it.
//
// `cpu_*` is the painting thread's CPU alone, the clear not included; the clear is `clear_cpu_*`
// (the process's CPU while the calling thread clears), and `cpu_with_clear_*` is the two of each
// frame together, what `cpu_*` counted when the painting thread cleared the region itself.

#include "../tests/Views/Overlay/RopeScenes.h"
#include "Models/OverlaySettings.h"
#include "Physics/RopeConfiguration.h"
#include "Platform/SerialPainting.h"
#include "QtBenchmarkMain.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/RopeDamage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <numeric>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace tovrel::bench {

using test::RopeScene;

// The overlay panel's size in points for the shipped look: 740 wide times the charm size (at
// least 1), and 420 high times the larger of 1 and the canvas scale of charm size and rope
// length; widened to the swing's reach when that is wider. At 2x about 1843 x 840 pixels.
inline QSizeF shippedPanelSize() {
    const OverlaySettings::Parameters shipped;
    const double charm = shipped.charmSize, rope = shipped.ropeLength;
    const double width = 740 * std::max(1.0, charm);
    const double height = 420 * std::max(1.0, RopeConfiguration::Layout::canvasScale(charm, rope));
    const double span = rope * 0.69 * 420;
    const double swing = 2 * (span * RopeConfiguration::standard().maximumReachRatio + 0.3 * 420 * charm);
    return {std::max(width, swing), height};
}

// What one benchmark draws of a scene: the whole frame, or a part of it.
using FramePart = void (*)(const RopeScene& scene, QPainter& painter, QSizeF canvas);

inline void wholeFrame(const RopeScene& scene, QPainter& painter, QSizeF canvas) {
    scene.canvas.draw(painter, canvas);
}

enum class Repaint { whole, damaged };

inline double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Every timed frame is painted inside this function, so an instruction count can be limited to
// the timed frames (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='tovrel::bench::measuredFrame*'); the calls it counts are the frames.
[[gnu::noinline]] inline void measuredFrame(const std::function<void()>& paint) {
    paint();
    benchmark::ClobberMemory();
}

// The clear of each timed frame's region, on the calling thread: counted apart from the frames
// (--toggle-collect='tovrel::bench::measuredClear*' counts it).
[[gnu::noinline]] inline void measuredClear(const std::function<void()>& clear) {
    clear();
    benchmark::ClobberMemory();
}

inline double processCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Page faults the calling thread has taken so far: each one that fills a fresh page of a frame's
// new memory costs about as much as blending a few thousand pixels.
inline long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

inline double percentile(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

// Paints frames one after another onto one panel-sized canvas at `scale`, as the overlay paints
// them: the frame's region cleared on the calling thread, then painted serially on the pool
// thread with the region's box as the clip.
class FramePainter {
public:
    FramePainter(double scale, Repaint repaint, FramePart part = wholeFrame, QSizeF panel = shippedPanelSize())
        : panel_(panel), repaint_(repaint), part_(part),
          target_(static_cast<int>(std::ceil(panel_.width() * scale)),
                  static_cast<int>(std::ceil(panel_.height() * scale)), QImage::Format_ARGB32_Premultiplied) {
        target_.setDevicePixelRatio(scale);
        target_.fill(Qt::transparent);
    }

    // Paints one frame, inside `measuredFrame` when `timed`; returns the painting thread's CPU
    // time in microseconds. `faults()` is then the page faults it took, and `clearCpu()` the CPU
    // the clear before it took.
    double render(const RopeScene& scene, bool timed) {
        double cpu = 0;
        // As the overlay's main thread does before it hands the frame over: the charms hung and
        // the cord routed once, for the damage and the drawing, and the region to repaint.
        RopeScene frame = scene;
        frame.canvas.settle(panel_.height());
        const QRegion region = repaint_ == Repaint::whole
                                   ? QRegion(QRectF(QPointF(0, 0), panel_).toAlignedRect())
                                   : damage_.advance(RopeDamage::area(frame.canvas, panel_, target_.devicePixelRatio()), panel_);
        // As the window's backing store clears the region on the main thread before the paint
        // event (its fills of many rows Qt may share out over its pool's threads).
        const std::function<void()> clear = [&] {
            QPainter painter(&target_);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : region) painter.fillRect(r, Qt::transparent);
        };
        const double clearStart = processCpuMicros();
        timed ? measuredClear(clear) : clear();
        clearCpu_ = processCpuMicros() - clearStart;
        const std::function<void()> paint = [&] {
            const long faults = threadPageFaults();
            const double processStart = processCpuMicros();
            const double start = threadCpuMicros();
            QPainter painter(&target_);
            // The overlay paints a change under its update region's box as the clip.
            painter.setClipRect(region.boundingRect());
            painter.setRenderHint(QPainter::Antialiasing);
            part_(frame, painter, panel_);
            painter.end();
            cpu = threadCpuMicros() - start;
            processCpu_ = processCpuMicros() - processStart;
            faults_ = threadPageFaults() - faults;
        };
        SerialPainting::run([&] { timed ? measuredFrame(paint) : paint(); });
        return cpu;
    }

    const QImage& image() const { return target_; }
    long faults() const { return faults_; }
    double clearCpu() const { return clearCpu_; }
    // The last paint's CPU on every thread of the process: the painting thread's and what Qt
    // shares out of it over its pool's threads.
    double processCpu() const { return processCpu_; }

private:
    QSizeF panel_;
    Repaint repaint_;
    FramePart part_;
    QImage target_;
    RopeDamage damage_;
    long faults_ = 0;
    double clearCpu_ = 0;
    double processCpu_ = 0;
};

// Paints `frames` in turn, over and over, on a panel-sized canvas at the benchmark's scale
// (its first argument). Every frame is painted once before timing, so caches are warm;
// `beforePass` runs untimed before each timed pass through the frames. A non-zero `interval`
// starts the frames that far apart, as the program's display link does, so each frame finds the
// caches as a frame after a wait finds them rather than as the frame just before left them.
inline void paintFrames(benchmark::State& state, const std::vector<RopeScene>& frames, Repaint repaint,
                        FramePart part = wholeFrame, QSizeF panel = shippedPanelSize(),
                        const std::function<void()>& beforePass = {},
                        std::chrono::microseconds interval = std::chrono::microseconds(0)) {
    FramePainter painter(static_cast<double>(state.range(0)), repaint, part, panel);
    const auto render = [&](const RopeScene& scene, bool timed) { return painter.render(scene, timed); };
    for (const RopeScene& scene : frames) render(scene, false);
    std::vector<double> wall, paint, faults, clears, withClears, everyThread;
    std::size_t next = 0;
    const DeviceImageCache& images = DeviceImageCache::shared();
    const std::uint64_t hits = images.hits(), misses = images.misses();
    auto due = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (next == 0 && beforePass) {
            state.PauseTiming();
            beforePass();
            state.ResumeTiming();
        }
        if (interval.count() > 0) {
            due = std::max(due + interval, std::chrono::steady_clock::now());
            std::this_thread::sleep_until(due);
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpu = render(frames[next], true);
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        paint.push_back(cpu);
        everyThread.push_back(painter.processCpu());
        clears.push_back(painter.clearCpu());
        withClears.push_back(cpu + painter.clearCpu());
        faults.push_back(static_cast<double>(painter.faults()));
        next = (next + 1) % frames.size();
    }
    state.counters["wall_median_us"] = percentile(wall, 50);
    state.counters["wall_p99_us"] = percentile(wall, 99);
    state.counters["cpu_median_us"] = percentile(paint, 50);
    state.counters["cpu_p99_us"] = percentile(paint, 99);
    state.counters["all_threads_cpu_median_us"] = percentile(everyThread, 50);
    state.counters["all_threads_cpu_p99_us"] = percentile(everyThread, 99);
    state.counters["clear_cpu_median_us"] = percentile(clears, 50);
    state.counters["clear_cpu_p99_us"] = percentile(clears, 99);
    state.counters["cpu_with_clear_median_us"] = percentile(withClears, 50);
    state.counters["cpu_with_clear_p99_us"] = percentile(withClears, 99);
    // The painting thread's page faults a frame: the mean, and the 99th percentile's frame.
    state.counters["faults_mean"] =
        faults.empty() ? 0 : std::accumulate(faults.begin(), faults.end(), 0.0) / static_cast<double>(faults.size());
    state.counters["faults_p99"] = percentile(faults, 99);
    // How often a turned or scaled image was blitted from the cache, and what the cache holds.
    const double served = static_cast<double>(images.hits() - hits), made = static_cast<double>(images.misses() - misses);
    state.counters["image_hits_pct"] = served + made > 0 ? 100 * served / (served + made) : 100;
    state.counters["image_cache_MB"] = static_cast<double>(images.bytes()) / (1 << 20);
}

// One still scene of the test scenes, hung in the top left of the panel.
inline void frame(benchmark::State& state, RopeScene (*make)(), FramePart part = wholeFrame) {
    paintFrames(state, {make()}, static_cast<Repaint>(state.range(1)), part);
}

// The arguments of a frame benchmark: 1x and 2x, whole and damaged repaints.
inline void scalesAndRepaints(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "damaged"});
    // The calling thread only waits for the painting one: run for a stretch of wall time.
    b->UseRealTime();
    for (const int scale : {1, 2})
        for (const int damaged : {0, 1}) b->Args({scale, damaged});
    b->Unit(benchmark::kMicrosecond);
}

// The benchmark program's whole run: offscreen, with the build tree's resources.
inline int runFrameBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES"))
        qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
    return runQtBenchmarks(argc, argv);
}

} // namespace tovrel::bench
