#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>

namespace tovrel {

// Where the studio's picture steps run. A step's work runs away from the main thread and
// touches only QImage values; what it returns is then called on the main thread.
class StudioStepRunner {
public:
    using Apply = std::function<void()>;
    virtual ~StudioStepRunner() = default;
    virtual void run(std::function<Apply()> work) = 0;
};

// Runs steps on a thread pool of its own and applies each result by a queued call on the main
// thread, dropped if the runner is gone by then. Destroying it waits for running steps, so
// what they use may be destroyed after it.
class PoolStepRunner final : public StudioStepRunner {
public:
    PoolStepRunner();
    ~PoolStepRunner() override;
    void run(std::function<Apply()> work) override;

private:
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QThreadPool> pool_;
};

// The studio's debounce: runs one action after a delay; scheduling again or cancelling drops
// the pending one. Main thread only.
class DebounceScheduler {
public:
    virtual ~DebounceScheduler() = default;
    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    virtual void cancel() = 0;
};

// A single-shot QTimer.
class TimerDebounceScheduler final : public DebounceScheduler {
public:
    TimerDebounceScheduler();
    ~TimerDebounceScheduler() override;
    void schedule(std::chrono::milliseconds delay, std::function<void()> action) override;
    void cancel() override;

private:
    struct Timer;
    std::unique_ptr<Timer> timer_;
};

} // namespace tovrel
