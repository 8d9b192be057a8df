/*
 * Keeps set values and registered defaults in two maps; lookups try the set values first, and
 * changes pass through written(), which counts them and picks the result.
 */
#include "Platform/MemoryUserDefaults.h"

#include "Platform/UserDefaultsJson.h"

namespace tovrel {

std::optional<UserDefaults::Value> MemoryUserDefaults::object(std::string_view key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

// Registered defaults are not stored, so a key that has only a default gives none.
std::optional<std::string> MemoryUserDefaults::storedText(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return encodeDefaultsValue(it->second).dump(-1, ' ', false, Json::error_handler_t::replace);
}

WriteResult MemoryUserDefaults::set(std::string_view key, Value value) {
    // The value changes even when written() then reports a failure.
    values_.insert_or_assign(std::string(key), std::move(value));
    return written();
}

WriteResult MemoryUserDefaults::remove(std::string_view key) {
    const auto it = values_.find(key);
    // Removing an absent key counts no write and succeeds even while writes are told to fail.
    if (it == values_.end()) return WriteResult::success();
    values_.erase(it);
    return written();
}

void MemoryUserDefaults::registerDefaults(const std::map<std::string, Value>& defaults) {
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

WriteResult MemoryUserDefaults::written() {
    ++writes_;
    return failure_.empty() ? WriteResult::success() : WriteResult::failure(failure_);
}

} // namespace tovrel
