#pragma once

#include <functional>

namespace tovrel {

// One pending wake-up on the continuous clock, which keeps counting while the computer sleeps
// (a long wait ends on time after a suspend) and ignores changes of the wall clock. Main thread.
class WakeTimer {
public:
    virtual ~WakeTimer() = default;
    // Runs `fire` once, on a later loop turn, after `seconds` (negative counts as 0); replaces
    // the pending wake-up. `fire` may schedule again.
    virtual void schedule(double seconds, std::function<void()> fire) = 0;
    // Forgets the pending wake-up; harmless when there is none.
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

} // namespace tovrel
