#pragma once

#include <string_view>

// What this build tells peers about the computer it runs on. The feed's query and an
// announcement's platform rule read the same name as the registry record, so it is kept once.
namespace tovrel::PlatformFacts {

// The platform name sent to the feed and the registry, and matched by announcements.
inline constexpr std::string_view platform = "linux";

} // namespace tovrel::PlatformFacts
