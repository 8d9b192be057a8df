// Rasterising charm artwork, raster-cache hits and the artwork splitter.
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/CharmArtworkSplitter.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/ResourceFolder.h"
#include "Utilities/VectorImage.h"

#include "QtBenchmarkMain.h"

#include <memory>

using namespace tovrel;

namespace {

// Times the layers of work behind a charm picture: rendering the SVG, answering a repeated request
// from the cache, and analysing the pixels for beads and body. Each benchmark builds its own
// VectorImage from the one test file located here, so no benchmark relies on a picture object left
// by another. The render, cache and splitter benchmarks make one raster before their timed loop,
// so a file that fails to render is reported as an error instead of being timed. The main function
// installs the shared resource folder first and then hands over to the common Qt runner.
std::filesystem::path charmFile() {
    return std::filesystem::path(TOVREL_SOURCE_DIR) / "tests/data/raster/charm.svg";
}

// A miss every time: the raster is dropped before the next request.
void rasteriseCharm(benchmark::State& state) {
    VectorImage picture(VectorImage::Source::file(charmFile()));
    const int side = static_cast<int>(state.range(0));
    // This first render is counted too, so 100 iterations that each miss leave the renders counter
    // at 101.
    if (!picture.raster(side, false)) {
        state.SkipWithError("charm.svg did not render");
        return;
    }
    for (auto _ : state) {
        picture.purgeInterfaceRasters();
        benchmark::DoNotOptimize(picture.raster(side, false));
    }
    state.counters["renders"] = picture.renderCount();
}
BENCHMARK(rasteriseCharm)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

void rasterCacheHit(benchmark::State& state) {
    VectorImage picture(VectorImage::Source::file(charmFile()));
    const CharmPalette palette = CharmPalette::derived({0.8, 0.5, 0.2, 1});
    const auto tint = VectorTint::make(palette);
    const Rect region{0.1, 0.2, 0.8, 0.6};
    if (!picture.raster(region, 256, 192, false, tint, ArtworkUsage::overlay)) {
        state.SkipWithError("charm.svg did not render");
        return;
    }
    // Repeats the priming call argument for argument; if a request missed, the counter below would
    // climb above 1.
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.raster(region, 256, 192, false, tint, ArtworkUsage::overlay));
    state.counters["renders"] = picture.renderCount(); // stays 1: hits never render
}
BENCHMARK(rasterCacheHit)->Unit(benchmark::kNanosecond);

// The splitter's row analysis (profile, solid runs, beads, body) over a 512 px raster.
void splitterOn512(benchmark::State& state) {
    VectorImage picture(VectorImage::Source::file(charmFile()));
    const auto image = picture.raster(512, false);
    const auto content = picture.unitContentRect();
    // A null image becomes nullopt without being dereferenced, so the single check below covers a
    // failed render and a failed conversion alike.
    const auto bitmap = image ? RGBABitmapImage::bitmap(*image) : std::nullopt;
    if (!bitmap || !content) {
        state.SkipWithError("charm.svg did not render");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CharmArtworkSplitter::bodyAndBeads(*bitmap, content->width, 2, 3, true));
}
BENCHMARK(splitterOn512)->Unit(benchmark::kMicrosecond);

// A whole split of a fresh picture: load, 320 px raster, top window, knot and hook search.
void wholeSplit(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop so that each iteration starts without rasters or regions kept by
        // an earlier picture.
        VectorImage picture(VectorImage::Source::file(charmFile()));
        benchmark::DoNotOptimize(picture.regions(2, 3, true, true));
    }
}
BENCHMARK(wholeSplit)->Unit(benchmark::kMillisecond);

void bitmapFromImage512(benchmark::State& state) {
    VectorImage picture(VectorImage::Source::file(charmFile()));
    // Rendered once outside the loop, which leaves only the pixel conversion in the measured time.
    const auto image = picture.raster(512, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(RGBABitmapImage::bitmap(*image));
}
BENCHMARK(bitmapFromImage512)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    return runQtBenchmarks(argc, argv);
}
