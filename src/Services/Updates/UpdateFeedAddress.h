#pragma once

#include "Platform/Environment.h"

#include <string>

namespace tovrel::UpdateFeedAddress {
// The feed the build names (empty: the program never updates itself).
std::string compiled();
// The address the program uses: `compiled()`, or in a development build the https address in
// TOVREL_TEST_FEED_URL when set (tests point the feed at their own peer).
std::string effective(const EnvironmentLookup& environment = processEnvironment());
} // namespace tovrel::UpdateFeedAddress
