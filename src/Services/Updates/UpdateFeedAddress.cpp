#include "Services/Updates/UpdateFeedAddress.h"

namespace tovrel::UpdateFeedAddress {

namespace {
#ifdef TOVREL_UPDATE_FEED_URL
constexpr const char* compiledFeed = TOVREL_UPDATE_FEED_URL;
#else
constexpr const char* compiledFeed = "";
#endif
} // namespace

std::string compiled() {
    return compiledFeed;
}

std::string effective([[maybe_unused]] const EnvironmentLookup& environment) {
#ifndef TOVREL_RELEASE_IDENTIFIER
    if (const auto test = environment("TOVREL_TEST_FEED_URL"); test && test->starts_with("https://")) return *test;
#endif
    return compiled();
}

} // namespace tovrel::UpdateFeedAddress
