#pragma once

#include <string_view>

namespace tovrel {

// The system's automatic termination of an idle program, held off while a reason stands.
class AutomaticTerminationControlling {
public:
    virtual ~AutomaticTerminationControlling() = default;
    virtual void disableAutomaticTermination(std::string_view reason) = 0;
    virtual void enableAutomaticTermination(std::string_view reason) = 0;
};

// Linux desktops end no program on their own: nothing to hold.
class NoAutomaticTermination final : public AutomaticTerminationControlling {
public:
    void disableAutomaticTermination(std::string_view) override {}
    void enableAutomaticTermination(std::string_view) override {}
};

// Holds automatic termination off for exactly as long as the charm is hidden. Main thread only.
class AutomaticTerminationGuard {
public:
    static constexpr std::string_view kReason = "The charm is hidden; Tovrel waits in the menu bar to show it again.";

    explicit AutomaticTerminationGuard(AutomaticTerminationControlling& process) : process_(process) {}

    // Calls the process only when the state changes, so disables and enables stay balanced.
    void update(bool charmHidden);
    bool isHolding() const { return isHolding_; }

private:
    AutomaticTerminationControlling& process_;
    bool isHolding_ = false;
};

} // namespace tovrel
