/*
 * Passes changes of the charm's hidden state on as alternating disable and enable calls, starting
 * from not holding.
 */
#include "Services/AutomaticTerminationGuard.h"

namespace tovrel {

void AutomaticTerminationGuard::update(bool charmHidden) {
    if (charmHidden == isHolding_) return;
    isHolding_ = charmHidden;
    if (charmHidden) {
        process_.disableAutomaticTermination(kReason);
    } else {
        process_.enableAutomaticTermination(kReason);
    }
}

} // namespace tovrel
