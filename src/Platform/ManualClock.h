#pragma once

#include "Platform/MonotonicClock.h"

namespace tovrel {

// A clock that moves only when told to, for tests.
class ManualClock final : public MonotonicClock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double now() const override { return now_; }
    // Moves the clock forward by `seconds`.
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

} // namespace tovrel
