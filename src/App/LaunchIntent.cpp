/*
 * Decides where a launch or a reopen leads the user. A launch can lead nowhere, but a reopen has a
 * destination either way, which handle() carries out on its target.
 */
#include "App/LaunchIntent.h"

#include "Platform/AutostartEntry.h"

#include <algorithm>

namespace tovrel {

bool LaunchIntent::isTestHost(const EnvironmentLookup& environment) {
    return environment(kTestHostVariable).has_value();
}

bool LaunchIntent::isLoginItemLaunch(const std::vector<std::string>& arguments, const EnvironmentLookup& environment) {
    // The size check keeps begin() + 1 valid for an empty list.
    const bool login = arguments.size() > 1 &&
                       std::find(arguments.begin() + 1, arguments.end(), AutostartEntry::loginItemArgument) != arguments.end();
    return login || isTestHost(environment);
}

std::optional<RelaunchDestination> LaunchIntent::destination(bool needsWelcome, bool launchedAsLoginItem) {
    // Welcome is tested first, so a login launch that needs it still gets it; destination(false,
    // true) gives nothing.
    if (needsWelcome) return RelaunchDestination::welcome;
    if (launchedAsLoginItem) return std::nullopt;
    return RelaunchDestination::library;
}

RelaunchDestination Relaunch::destination(bool isWelcomeShowing) {
    return isWelcomeShowing ? RelaunchDestination::welcome : RelaunchDestination::library;
}

void Relaunch::handle(RelaunchTarget& target) {
    switch (destination(target.isWelcomeShowing())) {
    case RelaunchDestination::welcome: target.bringWelcomeForward(); break;
    case RelaunchDestination::library: target.showLibrary(); break;
    }
}

} // namespace tovrel
