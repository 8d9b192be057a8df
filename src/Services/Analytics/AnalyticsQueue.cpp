/*
 * Keeps the waiting events oldest first, with the first sending_ entries being the batch that is
 * out. takeBatch() marks them and writes the JSON; delivered() or failed() must then end the
 * batch, because takeBatch() gives nothing until sending_ is back to zero.
 */
#include "Services/Analytics/AnalyticsQueue.h"

#include "Utilities/Json.h"

#include <algorithm>

namespace tovrel {

void AnalyticsQueue::add(const AnalyticsEvent& event, SystemTime time) {
    // Never drop what is out for delivery: its arrival removes it from the front.
    if (entries_.size() >= kCapacity && entries_.size() > sending_) {
        // With 1000 kept and 50 out, entry 50 goes: the oldest one not being sent.
        entries_.erase(entries_.begin() + std::ptrdiff_t(sending_));
        ++dropped_;
    }
    entries_.push_back(Entry{event.name(), event.parameters(), time});
}

std::optional<std::string> AnalyticsQueue::takeBatch(const std::string& appKey,
                                                     const std::optional<std::string>& userID) {
    if (sending_ > 0 || entries_.empty()) return std::nullopt;
    sending_ = std::min(entries_.size(), kBatchSize);
    Json events = Json::array();
    for (std::size_t i = 0; i < sending_; ++i) {
        const Entry& entry = entries_[i];
        Json parameters = Json::object(); // an event without parameters sends an empty object
        for (const auto& [key, value] : entry.parameters) parameters[key] = value;
        events.push_back({{"name", entry.name}, {"parameters", parameters}, {"time", formatISO8601(entry.time)}});
    }
    Json body = {{"appKey", appKey}, {"events", events}};
    body["userId"] = userID ? Json(*userID) : Json(nullptr);
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AnalyticsQueue::delivered() {
    entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(std::min(sending_, entries_.size())));
    sending_ = 0;
    backoff_ = kFlushInterval;
}

std::chrono::seconds AnalyticsQueue::failed() {
    sending_ = 0;
    // The delay is read before it doubles, so failures in a row wait 60, 120, 240, 480, 960, 1920
    // and then 3600 seconds.
    const auto wait = backoff_;
    backoff_ = std::min(backoff_ * 2, kLongestBackoff);
    return wait;
}

} // namespace tovrel
