/*
 * Gives steady-clock time as fractional seconds; only differences between readings mean anything.
 */
#include "Platform/SteadyClock.h"

#include <chrono>

namespace tovrel {

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace tovrel
