/*
 * Names the local calendar day as text and tells whether it still has to be reported.
 */
#include "Services/Registry/DailyActive.h"

#include <cstdio>
#include <ctime>

namespace tovrel::DailyActive {

std::string dayKey(int year, unsigned month, unsigned day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
    return text;
}

std::string localDayKey(SystemTime now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return dayKey(0, 0, 0);
    // `tm` counts years from 1900 and months from 0: 124 and 0 become 2024-01.
    return dayKey(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
}

std::optional<std::string> due(const std::optional<std::string>& lastReportedDay, const std::string& today) {
    // Tests for difference, not order, so an earlier day is due too.
    if (lastReportedDay && *lastReportedDay == today) return std::nullopt;
    return today;
}

} // namespace tovrel::DailyActive
