/*
 * Cycles the offer of a new version through due, shown, paused and due again, with all memory in
 * the caller's UpdateReminderState. decide() judges a moment; after a due verdict, begin() opens
 * the window that later decide() calls find in visibleUntil. accept() ends the cycle for the
 * tracked version.
 */
#include "Services/Notifications/UpdateReminder.h"

#include "Services/Notifications/VersionOrder.h"

namespace tovrel::UpdateReminder {

namespace {
NotificationTime plus(NotificationTime t, double seconds) {
    return t + std::chrono::duration_cast<NotificationTime::duration>(std::chrono::duration<double>(seconds));
}
} // namespace

Decision decide(UpdateReminderState& state, const std::optional<std::string>& available, const std::string& current,
                NotificationTime now, bool checked) {
    if (!available && !checked) return Decision::none();
    if (!available || !VersionOrder::isNewer(*available, current)) {
        state.version.reset();
        state.visibleUntil.reset();
        state.nextShowAt.reset();
        return Decision::none();
    }
    if (state.skippedVersion == available) return Decision::none();
    // `available` holds a value here, so an empty skippedVersion or acceptedVersion can't match
    // it.
    if (state.acceptedVersion == available) return Decision::none();
    if (state.version != available) {
        state.version = available;
        state.visibleUntil.reset();
        state.nextShowAt = now;
    }
    if (state.visibleUntil) {
        if (now < *state.visibleUntil) return Decision::show(*state.visibleUntil);
        // Counted from the window's end, not from `now`: a window ending at second 600 sets the
        // next offer to 4200, so a first call at 5000 is due at once.
        state.nextShowAt = plus(*state.visibleUntil, kPause);
        state.visibleUntil.reset();
    }
    NotificationTime next = state.nextShowAt.value_or(now);
    if (next <= now) return Decision::due();
    return Decision::sleep(next);
}

bool begin(UpdateReminderState& state, NotificationTime now) {
    // A window whose time has passed still counts as open until decide() clears it.
    if (state.visibleUntil) return false;
    state.visibleUntil = plus(now, kVisibleWindow);
    state.nextShowAt.reset();
    return true;
}

void accept(UpdateReminderState& state) {
    state.acceptedVersion = state.version;
    state.visibleUntil.reset();
    state.nextShowAt.reset();
}

} // namespace tovrel::UpdateReminder
