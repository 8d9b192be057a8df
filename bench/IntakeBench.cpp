// Getting a picture in: a camera-sized photo loaded (decoded no larger than 2048 px), a cut-out
// made into a charm (fit, analyse, encode), the store loading a folder of charms at start, and a
// user-made charm resolved on every frame of the overlay. All on the calling thread, which is
// the only one doing the work.
#include "Platform/ExecutableResourceFolder.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"

#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"

#include "QtBenchmarkMain.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

fs::path scratch() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("tovrel-intake-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(220, 180, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

fs::path photoFile(const char* format) {
    const fs::path path = scratch() / (std::string("photo.") + format);
    if (!fs::exists(path)) QImageWriter(QString::fromStdString(path.string()), format).write(photo(4000, 3000));
    return path;
}

// A 4000 × 3000 photo as the intake reads it.
void loadPhoto(benchmark::State& state, const char* format) {
    const fs::path file = photoFile(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(CharmImageProcessor::load(file));
}
BENCHMARK_CAPTURE(loadPhoto, jpeg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPhoto, png, "png")->Unit(benchmark::kMillisecond);

// What the studio does with a finished 2048 × 1536 cut-out.
void makeCharm(benchmark::State& state) {
    QImage cutOut(2048, 1536, QImage::Format_ARGB32_Premultiplied);
    cutOut.fill(Qt::transparent);
    QPainter(&cutOut).drawImage(QRect(512, 256, 1024, 1024), photo(1024, 1024));
    for (auto _ : state) {
        const QImage square = CharmImageProcessor::fitToSquare(cutOut, 0.8);
        benchmark::DoNotOptimize(CharmImageProcessor::analyze(square));
        benchmark::DoNotOptimize(CharmImageProcessor::encodePNG(square));
    }
}
BENCHMARK(makeCharm)->Unit(benchmark::kMillisecond);

fs::path storeWith(int charms) {
    const fs::path folder = scratch() / ("store-" + std::to_string(charms));
    if (fs::exists(folder)) return folder;
    CustomCharmStore store(folder);
    const QImage square = CharmImageProcessor::fitToSquare(photo(512, 512), 0.8);
    const auto analysis = CharmImageProcessor::analyze(square);
    const ProcessedCharmImage image{CharmImageProcessor::encodePNG(square), 512, analysis.metrics, analysis.palette};
    for (int i = 0; i < charms; ++i)
        store.add(image, "Charm " + std::to_string(i));
    return folder;
}

// Start-up: the manifest read and every entry's picture checked.
void loadStore(benchmark::State& state) {
    const fs::path folder = storeWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CustomCharmStore store(folder);
        benchmark::DoNotOptimize(store.entries().size());
    }
}
BENCHMARK(loadStore)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The overlay asks for its user-made charm every frame: from the cache, never the disk.
void resolveCustomCharmWarm(benchmark::State& state) {
    const fs::path folder = storeWith(10);
    MemoryUserDefaults defaults;
    SettingsStore settings(defaults);
    CustomCharmStore store(folder);
    CharmManager manager(settings, store);
    const CharmID id = CharmID::custom(store.entries().front().id);
    manager.charm(id);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.charm(id));
}
BENCHMARK(resolveCustomCharmWarm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    const int status = runQtBenchmarks(argc, argv);
    fs::remove_all(scratch());
    return status;
}
