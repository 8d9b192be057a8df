/*
 * Moves picture work off the main thread and delays actions on it.
 */
#include "Views/Studio/StudioStepRunner.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

namespace tovrel {

PoolStepRunner::PoolStepRunner() : context_(std::make_unique<QObject>()), pool_(std::make_unique<QThreadPool>()) {}

PoolStepRunner::~PoolStepRunner() {
    // The order matters: with the context gone, results still queued for the main thread are
    // dropped, and only then does the wait let the pool finish.
    context_.reset();
    pool_->waitForDone();
}

void PoolStepRunner::run(std::function<Apply()> work) {
    QPointer<QObject> context = context_.get();
    pool_->start([context, work = std::move(work)] {
        Apply apply = work();
        // A step may return an empty function when it has nothing to apply.
        if (!apply) return;
        // The guard is read on the main thread, where the runner is destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context, apply = std::move(apply)] {
                if (context) apply();
            },
            Qt::QueuedConnection);
    });
}

struct TimerDebounceScheduler::Timer {
    QTimer timer;
    std::function<void()> action;
};

TimerDebounceScheduler::TimerDebounceScheduler() : timer_(std::make_unique<Timer>()) {
    timer_->timer.setSingleShot(true);
    timer_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_->timer, &QTimer::timeout, [timer = timer_.get()] {
        // Moved out before the call, so the action can schedule its successor without overwriting
        // itself.
        std::function<void()> action = std::move(timer->action);
        timer->action = nullptr;
        if (action) action();
    });
}

TimerDebounceScheduler::~TimerDebounceScheduler() = default;

void TimerDebounceScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> action) {
    timer_->action = std::move(action);
    // Starting a running timer restarts it: with a delay of 200, calls at 0, 50 and 100 ms fire
    // once, at 300 ms.
    timer_->timer.start(delay);
}

void TimerDebounceScheduler::cancel() {
    timer_->timer.stop();
    timer_->action = nullptr;
}

} // namespace tovrel
