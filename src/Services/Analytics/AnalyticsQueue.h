#pragma once

#include "Services/Analytics/AnalyticsEvent.h"
#include "Utilities/ISO8601.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace tovrel {

// The events waiting for the hosted analytics service, and the rule for sending them: batches
// of at most `kBatchSize`, at most `kCapacity` kept (the oldest go first), and a failed batch
// backing off from one minute, doubling up to an hour.
class AnalyticsQueue {
public:
    static constexpr std::size_t kCapacity = 1000;
    static constexpr std::size_t kBatchSize = 50;
    static constexpr std::chrono::seconds kFlushInterval{60};
    static constexpr std::chrono::seconds kLongestBackoff{3600};

    struct Entry {
        std::string name;
        std::map<std::string, std::string> parameters;
        SystemTime time;
    };

    void add(const AnalyticsEvent& event, SystemTime time);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Events dropped so far because the queue was full.
    std::size_t dropped() const { return dropped_; }

    // The next batch's body, or none when nothing waits or a batch is out. The user id, when
    // known, is stamped at this moment, so events logged before it was set carry it too.
    std::optional<std::string> takeBatch(const std::string& appKey, const std::optional<std::string>& userID);
    // The batch that was out arrived: its events go. Or it failed: they stay, and the next
    // attempt waits for the returned delay.
    void delivered();
    std::chrono::seconds failed();
    bool isSending() const { return sending_ > 0; }

private:
    std::deque<Entry> entries_;
    std::size_t sending_ = 0;
    std::size_t dropped_ = 0;
    std::chrono::seconds backoff_ = kFlushInterval;
};

} // namespace tovrel
