/*
 * Declares a clock whose readings never go backwards, unlike wall time.
 */
#pragma once

#include "Platform/MonotonicClock.h"

namespace tovrel {

// std::chrono::steady_clock (CLOCK_MONOTONIC).
class SteadyClock final : public MonotonicClock {
public:
    double now() const override;
};

} // namespace tovrel
