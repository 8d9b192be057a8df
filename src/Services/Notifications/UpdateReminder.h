#pragma once

#include "Services/Notifications/NotificationState.h"

#include <optional>
#include <string>

namespace tovrel::UpdateReminder {

inline constexpr double kVisibleWindow = 600; // seconds the update card stays offered
inline constexpr double kPause = 3600;        // seconds after a window before the next offer

struct Decision {
    enum class Kind { show, sleep, due, none };
    Kind kind = Kind::none;
    NotificationTime until{}; // for show and sleep

    static Decision show(NotificationTime t) { return {Kind::show, t}; }
    static Decision sleep(NotificationTime t) { return {Kind::sleep, t}; }
    static Decision due() { return {Kind::due, {}}; }
    static Decision none() { return {Kind::none, {}}; }
    bool operator==(const Decision& other) const {
        return kind == other.kind && ((kind != Kind::show && kind != Kind::sleep) || until == other.until);
    }
};

// The verdict for `now`, advancing the state (a new version, an ended window). An absent
// `available` clears the tracked version only once `checked` (the update source has answered a
// check in this run), so a stored pause survives a relaunch.
Decision decide(UpdateReminderState& state, const std::optional<std::string>& available, const std::string& current,
                NotificationTime now, bool checked = true);
// Opens the visible window unless one is open; whether it opened one.
bool begin(UpdateReminderState& state, NotificationTime now);
// The user started the update: silent for this version until the presenter starts again.
void accept(UpdateReminderState& state);

} // namespace tovrel::UpdateReminder
