#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

using SystemTime = std::chrono::system_clock::time_point;

// Internet date-time text in UTC, whole seconds: "2024-03-09T17:05:00Z" (sub-seconds are dropped).
std::string formatISO8601(SystemTime time);

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" / "-HH:MM"; nothing else parses.
std::optional<SystemTime> parseISO8601(std::string_view text);

} // namespace tovrel
