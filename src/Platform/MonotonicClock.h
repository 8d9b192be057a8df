#pragma once

namespace tovrel {

// A clock that never goes back: media time for the frame clock and elapsed-time measures.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Seconds since an arbitrary fixed moment.
    virtual double now() const = 0;
};

} // namespace tovrel
