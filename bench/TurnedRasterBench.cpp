// Making a turned charm image, as the overlay's image cache makes one in a swing's first
// seconds: a charm's sprite (its artwork with a clear margin, 220 × 220) resampled at 0.9 of its
// size through a turn, onto an image just large enough, with the ink of each row found. With the
// source's hull, only the pixels whose samples can reach its ink are worked out. A mask (an erase
// behind a charm) is made as its alphas alone.
#include "Utilities/VectorImage.h"
#include "Views/Overlay/TurnedRaster.h"

#include "QtBenchmarkMain.h"

#include <QPainter>
#include <cmath>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

const char* const kCharms[] = {"Star.svg", "Heart.svg", "Diamond.svg"};

QImage sprite(const char* file) {
    const VectorImage picture(
        VectorImage::Source::file(std::string(TOVREL_SOURCE_DIR) + "/resources/Charms/" + file));
    const auto raster = picture.raster(204, false);
    if (!raster) return {};
    QImage image(220, 220, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(8, 8, raster->convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return image;
}

// Calls `make(transform, width, height)` at each iteration: the source turned about its centre at
// the turns of a swing's first second, a few degrees apart, onto an image just large enough.
template <typename Make> void eachTurn(benchmark::State& state, const QImage& source, const Make& make) {
    double degrees = -40;
    for (auto _ : state) {
        degrees = degrees >= 40 ? -40 : degrees + 3.7;
        QTransform turn;
        turn.rotate(degrees);
        const QTransform local = QTransform::fromTranslate(-source.width() / 2.0, -source.height() / 2.0) *
                                 QTransform::fromScale(0.9, 0.9) * turn;
        const QRectF box = local.mapRect(QRectF(source.rect()));
        const int left = static_cast<int>(std::floor(box.left())) - 1;
        const int top = static_cast<int>(std::floor(box.top())) - 1;
        const int width = static_cast<int>(std::ceil(box.right())) + 1 - left;
        const int height = static_cast<int>(std::ceil(box.bottom())) + 1 - top;
        make(local * QTransform::fromTranslate(-left, -top), width, height);
    }
}

void turnedSprite(benchmark::State& state) {
    const QImage source = sprite(kCharms[state.range(0)]);
    if (source.isNull()) {
        state.SkipWithError("the charm did not render");
        return;
    }
    const bool withHull = state.range(1) != 0;
    const TurnedRaster::InkHull hull = TurnedRaster::InkHull::of(source);
    std::vector<std::uint32_t> pixels;
    DirectBlit::Ink ink;
    eachTurn(state, source, [&](const QTransform& transform, int width, int height) {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        TurnedRaster::resample(source, transform, pixels.data(), width, height, qsizetype{4} * width,
                               DirectBlit::Kernel::Fastest, &ink, withHull ? &hull : nullptr);
        benchmark::DoNotOptimize(pixels.data());
    });
}

void turnedMask(benchmark::State& state) {
    const QImage source = sprite(kCharms[state.range(0)]);
    if (source.isNull()) {
        state.SkipWithError("the charm did not render");
        return;
    }
    const TurnedRaster::InkHull hull = TurnedRaster::InkHull::of(source);
    std::vector<uchar> alphas;
    DirectBlit::Ink ink;
    eachTurn(state, source, [&](const QTransform& transform, int width, int height) {
        alphas.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        TurnedRaster::resampleAlphas(source, transform, alphas.data(), width, height, width,
                                     DirectBlit::Kernel::Fastest, &ink, &hull);
        benchmark::DoNotOptimize(alphas.data());
    });
}

} // namespace

BENCHMARK(turnedSprite)
    ->ArgNames({"charm", "hull"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(turnedMask)->ArgName("charm")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
