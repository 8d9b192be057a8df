// The Library's charm grid at twice the pixel density with the 161 built-in charms and 50 of the
// user's own: a cold pass over the whole grid (every thumbnail made), a warm scroll as the window
// makes it (frame time median and p99), a warm repaint of the whole grid, and the memory the
// thumbnails keep. CPU is the whole process's, all threads.
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmLibrary.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Services/SettingsStore.h"
#include "Utilities/FixedResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmLibraryViewModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace tovrel;

namespace {

constexpr int kCustomCharms = 50;
const QSize kGrid(770, 560); // the Customize window's grid area, points

double processCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1048576.0;
}

ProcessedCharmImage picture(int n) {
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((n * 37) % 360, 180, 220));
    p.drawEllipse(QRectF(96, 96, 320, 320));
    p.end();
    const auto analysis = CharmImageProcessor::analyze(image);
    return {CharmImageProcessor::encodePNG(image), 512, analysis.metrics, analysis.palette};
}

// The settings, a store with 50 user-made charms and the bundled texts, made once.
struct Library {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tovrel-library-bench-" + std::to_string(getpid()));
    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    CustomCharmStore store{folder / "Charms"};
    CharmManager manager{settings, store};
    CharmLibrary texts = CharmLibrary::bundled(FixedResourceFolder(TOVREL_BUILD_RESOURCES_DIR));
    CharmLibraryViewModel model{texts, manager, nullptr};

    Library() {
        for (int i = 0; i < kCustomCharms; ++i) manager.saveImport(picture(i), "Mine " + std::to_string(i), false);
    }
    ~Library() { std::filesystem::remove_all(folder); }
};

Library& library() {
    static Library shared;
    return shared;
}

// One frame: the grid's viewport painted as the window would, at its pixel ratio.
void paintFrame(CharmLibraryGrid& grid, QImage& frame) {
    frame.fill(Qt::white);
    QPainter painter(&frame);
    grid.viewport()->render(&painter);
}

QImage frameFor(const CharmLibraryGrid& grid) {
    const double ratio = grid.devicePixelRatioF();
    QImage frame((QSizeF(grid.viewport()->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    return frame;
}

// The grid painted page by page from top to bottom.
void paintEveryPage(CharmLibraryGrid& grid, QImage& frame) {
    QScrollBar* bar = grid.verticalScrollBar();
    for (int y = 0;; y += grid.viewport()->height()) {
        bar->setValue(y);
        paintFrame(grid, frame);
        if (y >= bar->maximum()) break;
    }
}

// A fresh grid painted over its whole height: every card's thumbnail made once. The memory
// growth is the first pass's, while its grid and thumbnails still live.
void coldPassOverTheGrid(benchmark::State& state) {
    Library& lib = library();
    double cpu = 0, thumbnails = 0, grown = -1;
    for (auto _ : state) {
        const double before = residentMegabytes();
        const double start = processCPUSeconds();
        CharmLibraryGrid grid(lib.model);
        grid.resize(kGrid);
        grid.show();
        QImage frame = frameFor(grid);
        paintEveryPage(grid, frame);
        cpu += processCPUSeconds() - start;
        if (grown < 0) grown = residentMegabytes() - before;
        thumbnails = static_cast<double>(grid.thumbnailCount());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
    state.counters["rss_growth_MB"] = grown;
    state.counters["thumbnails"] = thumbnails;
    state.counters["pixel_ratio"] = qApp->devicePixelRatio();
}
BENCHMARK(coldPassOverTheGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall time and process CPU of each timed frame.
struct FrameTimes {
    std::vector<double> frames;
    double cpu = 0;

    template <typename Frame> void time(Frame&& frame) {
        const double cpuStart = processCPUSeconds();
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu += processCPUSeconds() - cpuStart;
    }
    void report(benchmark::State& state) {
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))]; };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["cpu_ms_per_frame"] = cpu * 1e3 / static_cast<double>(frames.size());
    }
};

// A warm grid, every thumbnail made, and the next scroll position of a walk 24 points a frame
// down its whole height and back.
struct WarmGrid {
    CharmLibraryGrid grid{library().model};
    int y = 0, step = 24;

    WarmGrid() {
        grid.resize(kGrid);
        grid.show();
        // Exposed, so that it has a backing store that repaints as a shown window's does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(grid.windowHandle() && grid.windowHandle()->isExposed()) && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QImage frame = frameFor(grid);
        paintEveryPage(grid, frame);
        grid.verticalScrollBar()->setValue(0);
        syncWindow();
    }
    // What the window does on its next update request: paints what is marked dirty in its
    // backing store, and only that.
    void syncWindow() {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&grid, &request);
    }
    void scrollOn() {
        QScrollBar* bar = grid.verticalScrollBar();
        y += step;
        if (y >= bar->maximum() || y <= 0) step = -step;
        bar->setValue(std::clamp(y, 0, bar->maximum()));
    }
    double thumbnailMegabytes() const {
        // What the kept pictures hold: every thumbnail at its pixel size, four bytes a pixel.
        const double side = CharmThumbnail::mountSide * grid.devicePixelRatioF();
        return static_cast<double>(grid.thumbnailCount()) * side * side * 4 / 1048576.0;
    }
};

// The scroll as the window makes it: the scroll and then the window's repaint of what changed in
// its backing store (on the offscreen platform, an image of the window like the one shown).
void warmScroll(benchmark::State& state) {
    WarmGrid warm;
    FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            warm.scrollOn();
            warm.syncWindow();
        });
    }
    times.report(state);
    state.counters["exposed"] = warm.grid.windowHandle()->isExposed();
    state.counters["thumbnail_MB"] = warm.thumbnailMegabytes();
}
BENCHMARK(warmScroll)->Unit(benchmark::kMillisecond)->Iterations(600);

// The whole visible grid painted again at each scroll position, as after a resize or a change of
// the list: the cost of a full frame.
void warmFullRepaint(benchmark::State& state) {
    WarmGrid warm;
    QImage frame = frameFor(warm.grid);
    FrameTimes times;
    for (auto _ : state) {
        warm.scrollOn();
        warm.syncWindow();
        times.time([&] { paintFrame(warm.grid, frame); });
    }
    times.report(state);
}
BENCHMARK(warmFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    // Twice the pixel density, as on the displays the previews are made for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("TOVREL_RESOURCES")) qputenv("TOVREL_RESOURCES", TOVREL_BUILD_RESOURCES_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
