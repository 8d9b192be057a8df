/*
 * Converts between system time and fixed-width date-time text. Formatting splits the time into a
 * calendar date and a time of day; parsing checks length, separators, digits and ranges in that
 * order before it builds a time and removes the offset.
 */
#include "Utilities/ISO8601.h"

#include <cstdio>

namespace tovrel {
namespace {

using namespace std::chrono;

// Reads `count` decimal digits at `at`; -1 when any of them is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    // Does no bounds check: the caller must make sure that `at + count` lies within the text.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::string formatISO8601(SystemTime time) {
    // Rounds toward the past, not toward zero, so the time of day is never negative: half a second
    // before 1970 gives 23:59:59 on 31 December 1969.
    const auto whole = floor<seconds>(time);
    const auto midnight = floor<days>(whole);
    const year_month_day date{midnight};
    const hh_mm_ss clock{whole - midnight};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<SystemTime> parseISO8601(std::string_view text) {
    // Must come first, since the fixed positions read below exist only at these lengths.
    if (text.size() != 20 && text.size() != 25) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    // Second 60 is refused, so a leap second does not parse.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches days the month lacks, such as 30 February, and month or day 0.
    if (!date.ok()) return std::nullopt;
    minutes offset{0};
    if (text.size() == 20) {
        if (text[19] != 'Z') return std::nullopt;
    } else {
        const char sign = text[19];
        const int oh = digits(text, 20, 2), om = digits(text, 23, 2);
        if ((sign != '+' && sign != '-') || text[22] != ':' || oh < 0 || om < 0 || oh > 23 || om > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" is -330 minutes.
        offset = minutes{(oh * 60 + om) * (sign == '-' ? -1 : 1)};
    }
    const auto local = sys_days{date} + hours{h} + minutes{mi} + seconds{s};
    // Local time is ahead of UTC by the offset, so 17:05 at +02:00 becomes 15:05.
    return SystemTime{local - offset};
}

} // namespace tovrel
