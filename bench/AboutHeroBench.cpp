// The About hero's frame as the user pays for it while it swings: one preview-driver tick and one
// draw of the canvas, at 2x, for both hosts' sizes (the About page's 158 x 152 points with the
// charm at 1.9, the welcome card's 360 x 250 at 2.5). Reports the thread's CPU time per frame,
// median and 99th percentile. Goal: p99 under 2 ms.

#include "Models/Charms/CircleCharm.h"
#include "Models/RopeStyle.h"
#include "QtBenchmarkMain.h"
#include "Views/Overlay/RopeAppearance.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "Views/Studio/PreviewRopeDriver.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

using namespace tovrel;

double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void heroFrame(benchmark::State& state, Size size, double charmSize, RopeStyle style) {
    PreviewRopeDriver driver;
    driver.configure(size, std::make_shared<CircleCharm>(), false, charmSize, true);
    QImage image(int(size.width * 2), int(size.height * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double time = 0;
    std::vector<double> cpu;
    for (auto _ : state) {
        // Keep it swinging: a push whenever it came to rest.
        if (driver.isPaused()) driver.swing();
        const double start = threadCpuMicros();
        time += 1.0 / 60;
        driver.tick(time);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        RopeCanvasView canvas;
        canvas.snapshot = driver.snapshot();
        canvas.charmSlots = {driver.layers()};
        canvas.ropeAppearance = appearance(style);
        canvas.ropeStyleLayers = {RopeStyleLayer{style, 1.0}};
        canvas.glow = GlowLevel::soft;
        canvas.draw(painter, QSizeF(size.width, size.height));
        painter.end();
        cpu.push_back(threadCpuMicros() - start);
    }
    std::sort(cpu.begin(), cpu.end());
    if (!cpu.empty()) {
        state.counters["cpu_median_us"] = cpu[cpu.size() / 2];
        state.counters["cpu_p99_us"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
    }
}

void aboutPage(benchmark::State& state) { heroFrame(state, {158, 152}, 1.9, RopeStyle::thread); }
void welcomeCard(benchmark::State& state) { heroFrame(state, {360, 250}, 2.5, RopeStyle::spiderThread); }

} // namespace

BENCHMARK(aboutPage)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(welcomeCard)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
