#pragma once

#include "Utilities/ISO8601.h"

#include <optional>
#include <string>

// The daily-active rule: each calendar day of the user's time zone is counted once.
namespace tovrel::DailyActive {

// "%04d-%02d-%02d" of the date.
std::string dayKey(int year, unsigned month, unsigned day);

// The local calendar day of `now`, in the process's time zone.
std::string localDayKey(SystemTime now);

// `today` when it differs from the last reported day; none when it is that day.
std::optional<std::string> due(const std::optional<std::string>& lastReportedDay, const std::string& today);

} // namespace tovrel::DailyActive
