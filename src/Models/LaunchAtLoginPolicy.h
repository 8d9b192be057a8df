#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovrel {

namespace LoginItemPolicy {

// Only the shipping build registers itself; development builds carry another identifier.
bool mayManage(const std::optional<std::string>& bundleID);

// What a build that may not manage the login item throws when asked to change it.
class NotTheDistributedApp : public std::runtime_error {
public:
    NotTheDistributedApp();
};

} // namespace LoginItemPolicy

// What the start-up reconciliation does about launch at login.
struct LaunchAtLoginDecision {
    enum class Kind { keep, register_, adopt };
    Kind kind = Kind::keep;
    bool value = false; // the registered state to store; meaningful for `adopt` only

    static constexpr LaunchAtLoginDecision keep() { return {Kind::keep, false}; }
    static constexpr LaunchAtLoginDecision registerItem() { return {Kind::register_, false}; }
    static constexpr LaunchAtLoginDecision adopt(bool registered) { return {Kind::adopt, registered}; }

    friend constexpr bool operator==(const LaunchAtLoginDecision&, const LaunchAtLoginDecision&) = default;
};

namespace LaunchAtLoginPolicy {

// While the first-run default is pending and nothing is registered, register; otherwise,
// when the system and the settings disagree, the system wins.
LaunchAtLoginDecision decide(bool defaultPending, bool stored, bool registered);

} // namespace LaunchAtLoginPolicy

} // namespace tovrel
