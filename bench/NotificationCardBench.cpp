// The notification card following a swinging rope, as the overlay's frame hook drives it: each
// frame eases the swing toward the rope's offset (step), moves the card inside its panel and
// its input region (move), and repaints what changed (repaint). Reports the median and 99th
// percentile of the main thread's CPU time per frame, the share of frames that repainted, and
// the memory of the cached card images; and what a running indeterminate bar costs per second.
// Run with QT_SCALE_FACTOR=2 for 2× screens.

#include "Views/Notifications/NotificationCardPanel.h"
#include "Views/Notifications/NotificationCardWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <numbers>
#include <vector>

using namespace tovrel;

namespace {

double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

CardPresentation sampleCard() {
    Announcement a;
    a.id = "bench";
    a.title = "Winter charms";
    a.message = "Nine new charms hang in the winter collection, with a frosted rope to match.";
    a.actionType = Announcement::ActionType::openUrl;
    a.actionTarget = "https://youtu.be/x";
    a.actionLabel = "Watch";
    a.platforms = {"linux"};
    a.durationSeconds = 30;
    return {a, UUID::random()};
}

// The rope's offset for a card hanging 208 points below the anchor, swinging down from a throw.
QPointF ropeSwing(double t) {
    double angle = 0.6 * std::exp(-t / 6) * std::sin(2 * std::numbers::pi * t / 1.7);
    return NotificationCardWindowController::clamped({208 * std::sin(angle), 208 * (1 - std::cos(angle))});
}

void BM_CardFollowsSwing(benchmark::State& state) {
    NotificationCardPanel panel(CardGlass::tinted);
    panel.setCard(sampleCard(), true);
    const double scale = panel.devicePixelRatioF();
    QImage target((NotificationCardPanel::kOuterSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    QPointF swing;
    QPointF lastOrigin = panel.hostingOrigin();
    std::vector<double> frames;
    std::size_t repaints = 0;
    double t = 0;
    const double dt = 1.0 / 120;
    for (auto _ : state) {
        double start = threadCpuMicros();
        // Step: the follow of the card window, one exponential.
        QPointF goal = ropeSwing(t);
        swing += (1 - std::exp(-dt / 0.045)) * (goal - swing);
        // Move: the pixel-rounded origin; the panel does nothing when it holds.
        auto device = [scale](double v) { return std::round(v * scale) / scale; };
        QPointF origin(device(220 + swing.x()), device(170 - swing.y()));
        QRectF before(lastOrigin + NotificationCardPanel::kCardInHosting - QPointF(24, 24), QSizeF(344, 230));
        panel.setHostingOrigin(origin);
        // Repaint: what the move dirtied, old and new places, only when it moved.
        if (origin != lastOrigin) {
            QRectF after(origin + NotificationCardPanel::kCardInHosting - QPointF(24, 24), QSizeF(344, 230));
            QRegion dirty(before.united(after).toAlignedRect());
            panel.render(&target, dirty.boundingRect().topLeft(), dirty, QWidget::RenderFlags());
            ++repaints;
            lastOrigin = origin;
        }
        frames.push_back(threadCpuMicros() - start);
        t += dt;
        if (t > 12) t = 0; // the rope comes to rest; throw again
    }
    std::sort(frames.begin(), frames.end());
    auto quantile = [&](double q) { return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))]; };
    state.counters["scale"] = scale;
    state.counters["cpu_median_us"] = quantile(0.5);
    state.counters["cpu_p99_us"] = quantile(0.99);
    state.counters["repainted_share"] = static_cast<double>(repaints) / static_cast<double>(frames.size());
    state.counters["cached_kib"] = static_cast<double>(panel.cachedBytes()) / 1024;
}
BENCHMARK(BM_CardFollowsSwing)->Iterations(6000);

// A card at rest: the rounded origin holds, so nothing moves or repaints.
void BM_CardAtRest(benchmark::State& state) {
    NotificationCardPanel panel(CardGlass::tinted);
    panel.setCard(sampleCard(), true);
    QPointF origin = panel.hostingOrigin();
    int changes = 0;
    for (auto _ : state) {
        QPointF before = panel.hostingOrigin();
        panel.setHostingOrigin(origin);
        changes += panel.hostingOrigin() != before;
    }
    state.counters["moves"] = changes;
}
BENCHMARK(BM_CardAtRest)->Iterations(6000);

// An update card whose work has no known length: its bar runs on the event loop while the card
// shows, each frame drawing only the bar again and repainting its box. Main-thread CPU per
// second of showing, the card itself still.
void BM_IndeterminateBar(benchmark::State& state) {
    NotificationCardPanel panel(CardGlass::tinted);
    panel.setCard(CardPresentation{CardPresentation::Update{"2.4.0", {}, UpdateProgress::installing()}, UUID::random()},
                  false);
    panel.show();
    QElapsedTimer entrance;
    entrance.start();
    while (panel.isAnimating() && entrance.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::vector<double> perSecond;
    for (auto _ : state) {
        double start = threadCpuMicros();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        perSecond.push_back((threadCpuMicros() - start) / 1000);
    }
    std::sort(perSecond.begin(), perSecond.end());
    state.counters["scale"] = panel.devicePixelRatioF();
    state.counters["cpu_ms_per_s_median"] = perSecond[perSecond.size() / 2];
    state.counters["running"] = panel.isMoving();
    panel.hide();
    state.counters["running_hidden"] = panel.isMoving();
}
BENCHMARK(BM_IndeterminateBar)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
