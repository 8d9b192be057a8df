#pragma once

#include "Platform/WakeTimer.h"

#include <memory>

class QSocketNotifier;
class QTimer;

namespace tovrel {

// A timerfd on CLOCK_BOOTTIME watched by a QSocketNotifier: unlike QTimer (CLOCK_MONOTONIC) it
// counts the time spent suspended, and a deadline that passed during a suspend fires on resume.
class BoottimeWakeTimer final : public WakeTimer {
public:
    BoottimeWakeTimer();
    ~BoottimeWakeTimer() override;
    BoottimeWakeTimer(const BoottimeWakeTimer&) = delete;
    BoottimeWakeTimer& operator=(const BoottimeWakeTimer&) = delete;

    void schedule(double seconds, std::function<void()> fire) override;
    void cancel() override;
    bool isPending() const override { return static_cast<bool>(fire_); }

private:
    void expired();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> fallback_; // only where no timerfd could be made
    std::function<void()> fire_;
};

} // namespace tovrel
