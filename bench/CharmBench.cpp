// Resolving the 161 built-in charms and measuring their anchors from the artwork, cold (fresh
// pictures, empty caches) and warm (everything cached).
#include "Models/CharmKind.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/MeasuredAnchors.h"
#include "Models/Charms/SVGArtworkSource.h"
#include "Models/Charms/SVGCharm.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"
#include "Utilities/VectorImage.h"

#include "QtBenchmarkMain.h"

#include <memory>

using namespace tovrel;

namespace {

std::vector<CharmID> allIdentities() {
    std::vector<CharmID> ids;
    for (CharmKind kind : allCases<CharmKind>())
        ids.push_back(CharmID::builtIn(kind));
    return ids;
}

// A fresh list over the bundle's artwork with nothing measured yet: no picture loaded or split.
std::vector<CharmRef> freshCharms() {
    MeasuredAnchors::reset();
    VectorImage::resetAxisRunCache();
    return CollectionCharmCatalog::charms(SVGArtworkSource::resolveDefault());
}

// What hanging a charm asks of it: its measures, beads and the split picture it draws.
void hang(const Charm& charm) {
    benchmark::DoNotOptimize(charm.metrics());
    benchmark::DoNotOptimize(charm.beads());
    benchmark::DoNotOptimize(charm.hangingArtwork());
}

// A fresh list over the bundle's artwork: 161 file checks and 161 unloaded pictures.
void buildCatalogueCharms(benchmark::State& state) {
    const auto source = SVGArtworkSource::resolveDefault();
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectionCharmCatalog::charms(source));
}
BENCHMARK(buildCatalogueCharms)->Unit(benchmark::kMicrosecond);

// Identity to charm for every kind, through the charm manager and the process-wide list.
void resolveAllWarm(benchmark::State& state) {
    const auto ids = allIdentities();
    BuiltInCharms::all();
    MemoryUserDefaults defaults;
    SettingsStore settings(defaults);
    CustomCharmStore store(std::filesystem::temp_directory_path() / "tovrel-bench-no-charms");
    CharmManager manager(settings, store);
    for (auto _ : state)
        for (const CharmID& id : ids)
            benchmark::DoNotOptimize(manager.charm(id));
    state.counters["charms"] = static_cast<double>(ids.size());
}
BENCHMARK(resolveAllWarm)->Unit(benchmark::kMicrosecond);

// Every charm hung from fresh pictures: each loads, rasterises and splits its artwork.
void hangAllCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto charms = freshCharms();
        state.ResumeTiming();
        for (const CharmRef& charm : charms)
            hang(*charm);
    }
}
BENCHMARK(hangAllCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void hangAllWarm(benchmark::State& state) {
    const auto& charms = BuiltInCharms::all();
    for (const CharmRef& charm : charms)
        hang(*charm);
    for (auto _ : state)
        for (const CharmRef& charm : charms)
            hang(*charm);
}
BENCHMARK(hangAllWarm)->Unit(benchmark::kMicrosecond);

// Every kind's anchor record measured from its artwork: the split, and up to four ink-run
// scans, with the picture loaded and split for the first time.
void measureAllAnchorsCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto charms = freshCharms();
        state.ResumeTiming();
        for (const CharmRef& charm : charms)
            benchmark::DoNotOptimize(MeasuredAnchors::entry(static_cast<const SVGCharm&>(*charm)));
    }
}
BENCHMARK(measureAllAnchorsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the pictures already split: only the ink runs are new.
void measureAllAnchorsSplit(benchmark::State& state) {
    const auto charms = freshCharms();
    for (const CharmRef& charm : charms)
        static_cast<const SVGCharm&>(*charm).regions();
    for (auto _ : state) {
        state.PauseTiming();
        MeasuredAnchors::reset();
        VectorImage::resetAxisRunCache();
        for (const CharmRef& charm : charms)
            static_cast<const SVGCharm&>(*charm).vector()->purgeInterfaceRasters();
        state.ResumeTiming();
        for (const CharmRef& charm : charms)
            benchmark::DoNotOptimize(CharmAnchors::measure(static_cast<const SVGCharm&>(*charm)));
    }
}
BENCHMARK(measureAllAnchorsSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

// Answers from the measured-anchor cache, as the canvas asks for them every frame.
void measureAllAnchorsWarm(benchmark::State& state) {
    const auto& charms = BuiltInCharms::all();
    for (const CharmRef& charm : charms)
        MeasuredAnchors::entry(static_cast<const SVGCharm&>(*charm));
    for (auto _ : state)
        for (const CharmRef& charm : charms)
            benchmark::DoNotOptimize(MeasuredAnchors::entry(static_cast<const SVGCharm&>(*charm)));
}
BENCHMARK(measureAllAnchorsWarm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    return runQtBenchmarks(argc, argv);
}
