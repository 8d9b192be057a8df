#pragma once

#include "Views/Studio/StudioStepRunner.h"

#include <deque>
#include <functional>

namespace tovrel::test {

// Runs a step only when the test says so, on the test's thread.
class ManualStepRunner final : public StudioStepRunner {
public:
    std::deque<std::function<Apply()>> pending;
    int started = 0;

    void run(std::function<Apply()> work) override {
        ++started;
        pending.push_back(std::move(work));
    }
    // Runs the step at `index` (0 is the oldest) and applies its result.
    void complete(std::size_t index = 0) {
        std::function<Apply()> work = std::move(pending.at(index));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        if (Apply apply = work()) apply();
    }
    // Completes steps, including those they start, until none is left.
    void drain() {
        while (!pending.empty()) complete();
    }
};

// Fires the debounced action when the test says so.
class ManualScheduler final : public DebounceScheduler {
public:
    std::function<void()> action;
    std::chrono::milliseconds delay{0};
    int scheduled = 0;

    void schedule(std::chrono::milliseconds after, std::function<void()> next) override {
        ++scheduled;
        delay = after;
        action = std::move(next);
    }
    void cancel() override { action = nullptr; }
    bool isPending() const { return static_cast<bool>(action); }
    void fire() {
        std::function<void()> next = std::move(action);
        action = nullptr;
        if (next) next();
    }
};

} // namespace tovrel::test
