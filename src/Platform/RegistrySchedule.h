#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tovrel {

// A call that waits; destroying it cancels it.
class PendingCall {
public:
    virtual ~PendingCall() = default;
};

// The timers registry sync sleeps on. Calls arrive from the event loop, never from inside these.
class RegistryTimers {
public:
    virtual ~RegistryTimers() = default;
    // Calls `call` once after `delay`, counted on a clock that goes on while the computer sleeps.
    [[nodiscard]] virtual std::unique_ptr<PendingCall> after(std::chrono::seconds delay, std::function<void()> call) = 0;
    // Calls `call` once, as soon as the event loop runs again.
    virtual void soon(std::function<void()> call) = 0;
};

// The network path as registry sync watches it.
class NetworkPathWatch {
public:
    virtual ~NetworkPathWatch() = default;
    // Calls `reachable` for every report that the network can be used, including the first one
    // made when watching starts, until the answer is destroyed.
    [[nodiscard]] virtual std::unique_ptr<PendingCall> watch(std::function<void()> reachable) = 0;
};

} // namespace tovrel
