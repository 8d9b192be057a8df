// The overlay's own frame: the shipped panel (about 1843 x 840 pixels at 2x) with three charms at
// their default sizes on the shipped rope style with the strong glow, hung by the simulation. The
// still scene is the rope at rest; the swinging one cycles through two seconds of a swing at 120
// frames a second, so every frame turns and moves the charms. Painting-thread CPU and wall time,
// median and 99th percentile, whole-panel and damaged repaints.
//
// The program scene is what the running program paints on the desktop harness of
// bench/overlay/overlay-cpu: its settings and charms, stepped by the overlay's own view model at
// 60 frames a second through the first 20 s of the start swing, on the panel it places on that
// screen, repainting the region the overlay damages, from an empty turned-image cache as after
// a start. programPaced paints the same frames a sixtieth of a second apart, as the program does;
// programPacedGivenBack starts each pass with the images' memory given back, as a swing after a
// rest does and as the program's start swing does in memory it has never touched (its page faults
// a frame and its 99th percentile are the program's; bench/overlay/beside-bench); programPart
// paints one part of them at a time; programMain is the main thread's own part of those frames.
// As in the program, each frame's region is cleared on the calling thread, not the painting one:
// the clear is reported apart (`clear_cpu_*`), and with the painting thread's CPU
// (`cpu_with_clear_*`), which is what `cpu_*` was while the painting thread also cleared.
// Before any Qt header: the layout's `slots` member would meet Qt's keyword macro.
#include "Physics/RopeSimulation.h"
#include "Models/Charms/PictureParts.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/FreedMemory.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/OverlayPlacement.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Overlay/OverlayViewModel.h"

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

// The harness's settings (bench/overlay/overlay-cpu) and its screen, 2560 x 1600 pixels at 2x.
constexpr const char* kProgramSettings = R"({"anchor": "topCenter", "horizontalOffset": 0, "verticalOffset": 0,
    "charmSize": 1, "ropeLength": 1, "startupAnimation": false, "glow": "strong",
    "charms": ["star", "heart", "diamond"], "motion": "full"})";
constexpr Rect kProgramScreen{0, 0, 1280, 800};
constexpr int kProgramSeconds = 20;

struct ProgramFrames {
    QSizeF panel;
    std::vector<RopeScene> frames;
};

// The program's rope as its overlay makes it, with the harness's settings, just started.
struct ProgramRope {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    OverlaySettings settings = OverlaySettings::decode(Json::parse(kProgramSettings));
    OverlayServices services = OverlayServices::standalone(store);
    RopeSimulation simulation{RopeConfiguration::standard(), {}, CharmMetrics::standard(), std::nullopt,
                              RopeStyle::thread, RopeTimeProfile::afternoon};
    std::unique_ptr<OverlayViewModel> model;
    QSizeF panel;

    ProgramRope() {
        store.update([&](AppSettings& s) { s.overlay = settings; });
        model = std::make_unique<OverlayViewModel>(store, services, simulation, [] { return 9; });
        const OverlayPlacement::Frame frame = OverlayPlacement::frame(
            settings, kProgramScreen, PictureParts::ropeLength(settings), RopeConfiguration::standard().maximumReachRatio);
        panel = QSizeF(std::ceil(frame.panel.width), std::ceil(frame.panel.height)); // as the panel's geometry
        model->decideIntro(settings, true);
        model->resize({panel.width(), panel.height() - (frame.panel.height - frame.canvas.height)});
        model->start();
        // The hour the harness runs at changes the swing's damping: always the morning's here.
        simulation.setTimeProfile(RopeTimeProfile::morning);
    }
};

// `rate` frames a second of the program's start swing, each the canvas its panel paints.
ProgramFrames programFrames(double rate = 60) {
    ProgramRope rope;
    ProgramFrames out{rope.panel, {}};
    for (int i = 0; i < kProgramSeconds * rate; ++i) {
        rope.model->advance(1 / rate);
        out.frames.push_back({rope.model->canvas(), rope.panel});
    }
    return out;
}

// The overlay's main thread's own part of each frame of the program scene: the view model steps
// the rope, and the root view takes the canvas, routes its cord and works out the damage.
void programMain(benchmark::State& state) {
    std::unique_ptr<ProgramRope> rope;
    RopeDamage damage;
    std::vector<double> cpu, pixels, rects;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % (kProgramSeconds * 60) == 0) {
            state.PauseTiming();
            rope = std::make_unique<ProgramRope>();
            damage.reset();
            state.ResumeTiming();
        }
        const double start = threadCpuMicros();
        rope->model->advance(1.0 / 60);
        RopeCanvasView canvas = rope->model->canvas();
        canvas.settle(rope->panel.height());
        const QRegion region = damage.advance(RopeDamage::area(canvas, rope->panel, 2), rope->panel);
        cpu.push_back(threadCpuMicros() - start);
        double area = 0;
        for (const QRect& r : region) area += static_cast<double>(r.width()) * r.height();
        pixels.push_back(area);
        rects.push_back(region.rectCount());
    }
    state.counters["cpu_median_us"] = percentile(cpu, 50);
    state.counters["cpu_p99_us"] = percentile(cpu, 99);
    // What Qt clears and the X server copies each frame, in device pixels at 2x (thousands).
    state.counters["damage_kpx_2x"] = percentile(pixels, 50) * 4 / 1000;
    // Each of its rectangles is cleared, and sent to the X server, on its own.
    state.counters["damage_rects"] = percentile(rects, 50);
}

const ProgramFrames& programSwing() {
    static const ProgramFrames frames = programFrames();
    return frames;
}

// Each timed pass starts as the program does, with no turned image kept.
void program(benchmark::State& state) {
    const ProgramFrames& frames = programSwing();
    paintFrames(state, frames.frames, Repaint::damaged, wholeFrame, frames.panel, [] { DeviceImageCache::shared().clear(); });
}

// The same frames a sixtieth of a second apart, as the program paints them: between two frames
// the painting thread waits, and what it kept in the processor's caches may be gone.
void programPaced(benchmark::State& state) {
    const ProgramFrames& frames = programSwing();
    paintFrames(state, frames.frames, Repaint::damaged, wholeFrame, frames.panel, [] { DeviceImageCache::shared().clear(); },
                std::chrono::microseconds(1'000'000 / 60));
}

// As programPaced, each pass starting as the program's swing after a rest starts: the memory the
// images held given back, so the images made afresh land in pages the painting thread must
// fault in, as in the program.
void programPacedGivenBack(benchmark::State& state) {
    const ProgramFrames& frames = programSwing();
    paintFrames(
        state, frames.frames, Repaint::damaged, wholeFrame, frames.panel,
        [] {
            DeviceImageCache::shared().clear();
            FreedMemory::giveBack();
        },
        std::chrono::microseconds(1'000'000 / 60));
}

// One part of each program frame on its own, over the same clear of the frame's region, paced
// or back to back: what each part costs, and how much more it costs after a wait. Part 0 paints
// nothing (its `clear_cpu_*` is the clear's, its `cpu_*` the painter's set-up); 1 is the cord with
// the erase behind the charms, 2 the glows, 3 the charms with their beads and connectors, 4 the
// whole frame.
void cordPart(const RopeScene& scene, QPainter& painter, QSizeF canvas) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.canvas.drawRope(painter, canvas.height());
    painter.restore();
}

void glowPart(const RopeScene& scene, QPainter& painter, QSizeF canvas) {
    scene.canvas.drawGlow(painter, canvas.height());
}

void charmsPart(const RopeScene& scene, QPainter& painter, QSizeF canvas) {
    scene.canvas.drawBeads(painter);
    scene.canvas.drawCharms(painter, canvas.height());
    scene.canvas.drawHookConnectors(painter, canvas.height());
}

void programPart(benchmark::State& state) {
    static constexpr FramePart parts[] = {[](const RopeScene&, QPainter&, QSizeF) {}, cordPart, glowPart, charmsPart,
                                          wholeFrame};
    const ProgramFrames& frames = programSwing();
    const auto interval = state.range(2) ? std::chrono::microseconds(1'000'000 / 60) : std::chrono::microseconds(0);
    paintFrames(state, frames.frames, Repaint::damaged, parts[state.range(1)], frames.panel,
                [] { DeviceImageCache::shared().clear(); }, interval);
}

void programParts(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "part", "paced"});
    for (const int paced : {0, 1})
        for (int part = 0; part <= 4; ++part) b->Args({2, part, paced});
    b->Iterations(kProgramSeconds * 60)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void still(benchmark::State& state) {
    static const std::vector<RopeScene> frames = stillFrames();
    paintFrames(state, frames, static_cast<Repaint>(state.range(1)));
}

void swinging(benchmark::State& state) {
    static const std::vector<RopeScene> frames = swingingFrames();
    paintFrames(state, frames, static_cast<Repaint>(state.range(1)));
}

// Clearing the whole panel and nothing else: the floor of a whole-panel repaint (`clear_cpu_*`).
void clearOnly(benchmark::State& state) {
    static const std::vector<RopeScene> frames = stillFrames();
    paintFrames(state, frames, Repaint::whole, [](const RopeScene&, QPainter&, QSizeF) {});
}

// The program scene's passes at 1x and 2x: each pass is its 1200 frames.
void programScales(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale"})->Arg(1)->Arg(2)->Iterations(kProgramSeconds * 60)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(still)->Apply(scalesAndRepaints);
BENCHMARK(swinging)->Apply(scalesAndRepaints);
BENCHMARK(program)->Apply(programScales);
BENCHMARK(programPaced)->Apply(programScales);
BENCHMARK(programPacedGivenBack)->Apply(programScales);
BENCHMARK(programPart)->Apply(programParts);
BENCHMARK(programMain)->Iterations(kProgramSeconds * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(clearOnly)->ArgNames({"scale"})->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Two ways to run besides timing, both over the swinging scene's 240 frames at 2x with damaged
// repaints, after one pass that warms the caches:
// --write-frames=FOLDER writes each frame as the overlay shows it to FOLDER/frame-NNN.png, for
//   looking at the motion slowed down (--write-program=FOLDER: the program scene's frames);
// --count-frames paints each frame once inside `measuredFrame`, so that an instruction count
//   covers exactly these frames, the same in every build (their clears, on the calling thread, are
//   counted apart by `measuredClear`); --count-still does the same with the still scene painted
//   240 times, and --count-program[=RATE] with the program scene (at RATE frames a second, 60
//   unless given) from an empty turned-image cache. With --cold as well, a
//   buffer larger than the processor's caches is written between frames, so that a cache
//   simulation counts the lines each frame brings in afresh, as a frame after a wait does.
int paintCycle(int argc, char** argv, const QString& folder, const QString& scene, bool cold) {
    QGuiApplication app(argc, argv);
    ProgramFrames cycle;
    if (scene == QStringLiteral("still")) {
        cycle = {shippedPanelSize(), std::vector<RopeScene>(240, stillFrames().front())};
    } else if (scene.startsWith(QStringLiteral("program"))) {
        const double rate = scene.size() > 8 ? scene.mid(8).toDouble() : 60;
        if (!(rate > 0)) return 2;
        cycle = programFrames(rate);
        std::fprintf(stderr, "panel %.0f x %.0f points, %zu frames\n", cycle.panel.width(), cycle.panel.height(),
                     cycle.frames.size());
    } else {
        cycle = {shippedPanelSize(), swingingFrames()};
    }
    const std::vector<RopeScene>& frames = cycle.frames;
    FramePainter painter(2, Repaint::damaged, wholeFrame, cycle.panel);
    for (const RopeScene& scene : frames) painter.render(scene, false);
    DeviceImageCache& images = DeviceImageCache::shared();
    if (scene.startsWith(QStringLiteral("program"))) {
        images.clear();
        FreedMemory::giveBack(); // as after a rest, so the page faults counted are the program's
    }
    int index = 0;
    std::vector<std::uint64_t> misses;
    std::vector<char> flush(cold ? std::size_t{64} << 20 : 0);
    long faults = 0, faultsMaking = 0;
    for (const RopeScene& scene : frames) {
        for (std::size_t i = 0; i < flush.size(); i += 64) flush[i] = static_cast<char>(flush[i] + 1);
        const std::uint64_t before = images.misses();
        painter.render(scene, folder.isEmpty());
        misses.push_back(images.misses() - before);
        faults += painter.faults();
        if (misses.back() > 0) faultsMaking += painter.faults();
        if (folder.isEmpty()) continue;
        const QString file = QStringLiteral("%1/frame-%2.png").arg(folder).arg(index++, 3, 10, QLatin1Char('0'));
        if (!painter.image().save(file)) return 1;
    }
    // How the image cache fared, for reading the count: misses per frame and how they bunch.
    std::ranges::sort(misses);
    const double mean = std::accumulate(misses.begin(), misses.end(), 0.0) / static_cast<double>(misses.size());
    std::fprintf(stderr, "image misses per frame: mean %.2f, median %llu, p99 %llu, most %llu; kept %.1f MB\n", mean,
                 static_cast<unsigned long long>(misses[misses.size() / 2]),
                 static_cast<unsigned long long>(misses[misses.size() * 99 / 100]),
                 static_cast<unsigned long long>(misses.back()), static_cast<double>(images.bytes()) / (1 << 20));
    std::fprintf(stderr, "painting thread's page faults: %.2f a frame, %ld of %ld in frames that made an image\n",
                 static_cast<double>(faults) / static_cast<double>(frames.size()), faultsMaking, faults);
    return 0;
}

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    const QString write = QStringLiteral("--write-frames="), count = QStringLiteral("--count-");
    const QString writeProgram = QStringLiteral("--write-program=");
    bool cold = false;
    for (int i = 1; i < argc; ++i) cold = cold || QString::fromLocal8Bit(argv[i]) == QStringLiteral("--cold");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(writeProgram)) {
            if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES"))
                qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
            return paintCycle(argc, argv, arg.mid(writeProgram.size()), QStringLiteral("program"), false);
        }
        if (arg.startsWith(write) || arg.startsWith(count)) {
            if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES"))
                qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
            const QString scene = arg.startsWith(count) ? arg.mid(count.size()) : QString();
            if (!scene.isEmpty() && scene != QStringLiteral("frames") && scene != QStringLiteral("still") &&
                !scene.startsWith(QStringLiteral("program")))
                return 2;
            return paintCycle(argc, argv, arg.startsWith(write) ? arg.mid(write.size()) : QString(), scene, cold);
        }
    }
    return runFrameBenchmarks(argc, argv);
}
