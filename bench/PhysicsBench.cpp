// Fixed steps per second of the overlay's default rope, resting and dragged, and the worst
// frame a fast drag can cost.
#include "Physics/RopeSimulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// The overlay's defaults: charm size 1.245, rope length 0.893, on its 420-point canvas unit.
constexpr double kCharmSize = 1.245;
constexpr double kRopeLength = 0.893;

Size defaultCanvas() {
    const double scale = RopeConfiguration::Layout::canvasScale(kCharmSize, kRopeLength);
    return {420, 420 * scale};
}

std::vector<CharmBead> beads() {
    return {CharmBead{{0.3, 0.3}, 0.35, 0.2, 0}, CharmBead{{0.25, 0.35}, 0.8, 0.15, 0}};
}

RopeSimulation makeRope(RopeStyle style, RopePhysics model, int charms) {
    RopeSimulation sim;
    sim.setCharmSize(kCharmSize, defaultCanvas());
    sim.setRopeLength(kRopeLength, std::nullopt, defaultCanvas());
    sim.setStyle(style);
    sim.setRopePhysics(model);
    CharmMetrics m = CharmMetrics::standard().scaled(1.38); // the shipped stack's size
    sim.setCharmStack(std::vector<CharmMetrics>(static_cast<std::size_t>(charms), m));
    sim.setBeads({beads()});
    sim.resetToHanging();
    sim.start();
    for (int i = 0; i < 60 * 120 && !sim.isSleeping(); ++i) sim.step(1.0 / 60);
    return sim;
}

struct Case {
    RopeStyle style;
    RopePhysics model;
};

Case caseOf(const benchmark::State& state) {
    return {static_cast<RopeStyle>(state.range(0)), static_cast<RopePhysics>(state.range(1))};
}

void label(benchmark::State& state, const Case& c) {
    state.SetLabel(std::string(rawValue(c.style)) + "/" + std::string(rawValue(c.model)) + "/" +
                   std::to_string(state.range(2)) + (state.range(2) == 1 ? " charm" : " charms"));
}

// One fixed step of a rope at rest (woken each time, so it is stepped rather than skipped).
void BM_RestingStep(benchmark::State& state) {
    const Case c = caseOf(state);
    RopeSimulation sim = makeRope(c.style, c.model, static_cast<int>(state.range(2)));
    const double h = sim.configuration().fixedTimeStep;
    for (auto _ : state) {
        sim.wake();
        sim.step(h);
        benchmark::DoNotOptimize(sim.points().data());
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    label(state, c);
}

// One fixed step while the bottom charm is dragged round a loop inside its reach at 1500 pt/s.
void BM_DraggedStep(benchmark::State& state) {
    const Case c = caseOf(state);
    RopeSimulation sim = makeRope(c.style, c.model, static_cast<int>(state.range(2)));
    const double h = sim.configuration().fixedTimeStep;
    const double radius = 0.45 * sim.configuration().totalLength();
    const Point centre = sim.anchor() + Point{0, 0.6 * sim.configuration().totalLength()};
    sim.beginDrag(sim.points().back().position);
    double angle = 0;
    for (auto _ : state) {
        angle += 1500 * h / radius;
        const Point p = centre + Point{radius * std::cos(angle), 0.5 * radius * std::sin(angle)};
        sim.updateDrag(p, Point{-std::sin(angle), 0.5 * std::cos(angle)} * 1500);
        sim.step(h);
        benchmark::DoNotOptimize(sim.points().data());
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    label(state, c);
}

// A whole frame owing 0.1 s (24 steps) while the pointer flings the charm across the canvas.
void BM_WorstFrameFastDrag(benchmark::State& state) {
    const Case c = caseOf(state);
    RopeSimulation sim = makeRope(c.style, c.model, static_cast<int>(state.range(2)));
    const Size canvas = defaultCanvas();
    sim.beginDrag(sim.points().back().position);
    double worst = 0;
    int frame = 0;
    for (auto _ : state) {
        const bool left = (frame++ % 2) == 0;
        const Point p{left ? -canvas.width : 2 * canvas.width, canvas.height * (left ? 0.2 : 0.9)};
        sim.updateDrag(p, Point{left ? -6000.0 : 6000.0, 0});
        const auto start = std::chrono::steady_clock::now();
        sim.step(0.1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_us"] = worst * 1e6;
    label(state, c);
}

void styles(benchmark::internal::Benchmark* b) {
    for (int charms : {1, 3}) {
        for (RopeStyle style : allCases<RopeStyle>()) b->Args({static_cast<int>(style), 0, charms});
        b->Args({static_cast<int>(RopeStyle::thread), static_cast<int>(RopePhysics::elastic), charms});
    }
}

void worstCases(benchmark::internal::Benchmark* b) {
    for (int charms : {1, 3}) {
        for (RopePhysics model : allCases<RopePhysics>()) {
            b->Args({static_cast<int>(RopeStyle::thread), static_cast<int>(model), charms});
        }
    }
}

} // namespace

// The machine is shared: besides the mean, the fastest of the repetitions shows the cost itself.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_RestingStep)->Apply(styles)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DraggedStep)->Apply(styles)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WorstFrameFastDrag)->Apply(worstCases)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
