#pragma once

#include "Platform/WakeTimer.h"

#include <optional>

namespace tovrel {

// The test form: continuous time moves only by `advance`, which fires a wake-up that came due.
class ManualWakeTimer final : public WakeTimer {
public:
    void schedule(double seconds, std::function<void()> fire) override {
        due_ = now_ + (seconds > 0 ? seconds : 0);
        fire_ = std::move(fire);
    }
    void cancel() override {
        due_.reset();
        fire_ = nullptr;
    }
    bool isPending() const override { return due_.has_value(); }

    // Seconds until the pending wake-up.
    std::optional<double> delay() const {
        if (!due_) return std::nullopt;
        return *due_ - now_;
    }
    // Moves continuous time on, firing the pending wake-up (and any it schedules) that falls due.
    void advance(double seconds) {
        double end = now_ + seconds;
        while (due_ && *due_ <= end) {
            now_ = *due_;
            due_.reset();
            auto fire = std::move(fire_);
            fire_ = nullptr;
            if (fire) fire();
        }
        now_ = end;
    }
    double now() const { return now_; }

private:
    double now_ = 0;
    std::optional<double> due_;
    std::function<void()> fire_;
};

} // namespace tovrel
