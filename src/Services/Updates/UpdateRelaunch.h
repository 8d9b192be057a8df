#pragma once

#include "Platform/UserDefaults.h"

namespace tovrel {

// The two markers the old version leaves just before it restarts into an update, read and
// removed at the very start of the next launch.
namespace UpdateRelaunch {
inline constexpr const char* relaunchKey = "TovrelUpdateRelaunchAt";
inline constexpr const char* silentKey = "TovrelUpdateRelaunchSilent";

WriteResult mark(UserDefaults& defaults, UserDefaults::Date now);
WriteResult markSilent(UserDefaults& defaults);
// True for a marker at most 900 s old (and not in the future). A value that is not a date stays.
bool consume(UserDefaults& defaults, UserDefaults::Date now);
bool consumeSilent(UserDefaults& defaults);
} // namespace UpdateRelaunch

} // namespace tovrel
