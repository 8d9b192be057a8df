/*
 * Drives frames from a single-shot timer that each frame re-arms. Setting a frame rate range picks
 * the pace and starts the timer; from then on fire() schedules the next frame and calls the
 * handler with the current time.
 */
#include "Platform/TimerDisplayLink.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <cmath>

namespace tovrel {

TimerDisplayLink::TimerDisplayLink(QWindow* window) : window_(window), timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(); });
}

TimerDisplayLink::~TimerDisplayLink() {
    timer_->stop();
    // The timer outlives this object until the event loop deletes it, and its lambda holds `this`.
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    timer_->deleteLater();
}

void TimerDisplayLink::setHandler(std::function<void(double)> handler) { handler_ = std::move(handler); }

void TimerDisplayLink::setPreferredFrameRateRange(const FrameRateRange& range) {
    pacer_.setRate(FramePacing::frameRate(range, refreshRate()));
    // A new pace starts from now rather than waiting out the old, possibly slow, frame.
    pacer_.restart();
    schedule();
}

double TimerDisplayLink::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double TimerDisplayLink::refreshRate() const {
    // The QPointer turns null when the window is destroyed.
    QScreen* screen = window_ ? window_->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->refreshRate() : 60.0;
}

void TimerDisplayLink::schedule() {
    const double delay = pacer_.delayAfter(now());
    // Seconds to whole milliseconds: 0.0167 becomes 17.
    timer_->start(static_cast<int>(std::lround(delay * 1000)));
}

void TimerDisplayLink::fire() {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const double timestamp = now();
    // Re-armed before the handler runs, so frames continue if the handler enters a nested event
    // loop.
    schedule();
    // The handler may drop this link: nothing of it is touched after the call.
    const auto handler = handler_;
    if (handler) handler(timestamp);
}

} // namespace tovrel
