#include "Services/Updates/UpdateFeedAddress.h"

#include "Utilities/AppConstants.h"

namespace tovrel::UpdateFeedAddress {

std::string compiled() {
    return AppConstants::Updates::feedURL();
}

std::string effective([[maybe_unused]] const EnvironmentLookup& environment) {
#ifndef TOVREL_RELEASE_IDENTIFIER
    if (const auto test = environment("TOVREL_TEST_FEED_URL"); test && test->starts_with("https://")) return *test;
#endif
    return compiled();
}

} // namespace tovrel::UpdateFeedAddress
