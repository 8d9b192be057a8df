#pragma once

#include <functional>
#include <string>

namespace tovrel {

// Carries one batch of analytics events to the hosted service. The answer arrives later on the
// main thread, never from inside `send`, and never after the upload is destroyed.
class AnalyticsUpload {
public:
    virtual ~AnalyticsUpload() = default;
    virtual void send(const std::string& body, std::function<void(bool delivered)> done) = 0;
    // Waits, running the event loop, until no batch is out or `milliseconds` have passed.
    virtual void waitForPending(int milliseconds) = 0;
};

} // namespace tovrel
