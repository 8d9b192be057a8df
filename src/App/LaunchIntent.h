#pragma once

#include "Platform/Environment.h"

#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// Where to lead the user once the program is up, or when it is opened again.
enum class RelaunchDestination { welcome, library };

// How this launch came about, and where it leads.
namespace LaunchIntent {

// Present (whatever its value) in the environment of a test host: the program then starts as
// quietly as a login launch.
inline constexpr const char* kTestHostVariable = "TOVREL_TEST_HOST";

// The session's autostart entry started the program (`--login-item` among the arguments after
// the program's name), or it runs in a test host.
bool isLoginItemLaunch(const std::vector<std::string>& arguments, const EnvironmentLookup& environment);
bool isTestHost(const EnvironmentLookup& environment);

// The welcome panel when it is wanted; otherwise the Library, except for a login launch.
std::optional<RelaunchDestination> destination(bool needsWelcome, bool launchedAsLoginItem);

} // namespace LaunchIntent

// What a reopen acts on.
class RelaunchTarget {
public:
    virtual ~RelaunchTarget() = default;
    virtual bool isWelcomeShowing() const = 0;
    virtual void bringWelcomeForward() = 0;
    virtual void showLibrary() = 0;
};

namespace Relaunch {

RelaunchDestination destination(bool isWelcomeShowing);
// A reopen brings a presented welcome panel forward, else opens the Customize window at Library.
void handle(RelaunchTarget& target);

} // namespace Relaunch

} // namespace tovrel
