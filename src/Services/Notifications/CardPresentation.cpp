/*
 * Maps an announcement's action type and target to a typed action, and that action to its
 * analytics name.
 */
#include "Services/Notifications/CardPresentation.h"

#include "Services/Notifications/LinkPolicy.h"

namespace tovrel {

std::optional<NotificationAction> NotificationAction::make(Announcement::ActionType type, const std::string& target) {
    using Type = Announcement::ActionType;
    switch (type) {
    case Type::openLibrary:
        return NotificationAction{OpenLibrary{target.empty() ? std::nullopt : std::optional(target)}};
    case Type::openCharm: return NotificationAction{OpenCharm{target}};
    case Type::openCreate: return NotificationAction{OpenCreate{}};
    case Type::openUrl:
        // The target is checked again here, so a refused link yields no action.
        if (!Announcement::targetFits(Type::openUrl, target)) return std::nullopt;
        return NotificationAction{OpenURL{target}};
    case Type::none:
    case Type::openNotifications: return std::nullopt;
    }
    return std::nullopt;
}

std::string NotificationAction::analyticsName() const {
    // The numbers follow the order of the variant's alternatives in the header; reordering those
    // would silently change the logged names.
    switch (value.index()) {
    case 0: return "open_library";
    case 1: return "open_charm";
    case 2: return "open_url";
    default: return "open_create";
    }
}

} // namespace tovrel
