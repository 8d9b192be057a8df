/*
 * Picks a time-of-day profile from an hour or a date and supplies its motion factors from a table.
 */
#include "Models/RopeTimeProfile.h"

namespace tovrel {

const RopeTimePhysics& physics(RopeTimeProfile profile) {
    // Rows follow the enum: morning, afternoon (neutral), night.
    static constexpr RopeTimePhysics table[] = {{0.8, 1.14, 0.94}, {1.0, 1.0, 1.0}, {1.3, 0.88, 1.1}};
    return table[caseNumber(profile)];
}

RopeTimeProfile RopeTimeProfiles::forHour(int hour) {
    if (hour >= 5 && hour <= 11) return RopeTimeProfile::morning;
    if (hour >= 12 && hour <= 17) return RopeTimeProfile::afternoon;
    return RopeTimeProfile::night;
}

RopeTimeProfile RopeTimeProfiles::forDate(std::time_t date) {
    std::tm local{};
    // A date that cannot be converted counts as night.
    if (!localtime_r(&date, &local)) return RopeTimeProfile::night;
    return forHour(local.tm_hour);
}

} // namespace tovrel
