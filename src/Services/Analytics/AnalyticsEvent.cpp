/*
 * Turns a typed usage event into the snake-case name and the string map that are sent. The two
 * halves find their case differently: name() uses the payload's position in the variant, while
 * parameters() visits the payload and overload resolution picks the parametersOf for its type. So
 * a new case needs a name at the same position in kNames and an overload of its own; without the
 * overload the visit does not compile. The functions here keep no state and leave the event
 * unchanged.
 */
#include "Services/Analytics/AnalyticsEvent.h"

#include "Models/CharmID.h"
#include "Utilities/Graphemes.h"

#include <array>

namespace tovrel {

namespace {

using Event = AnalyticsEvent;
using Parameters = std::map<std::string, std::string>;

// In the order of the cases.
constexpr std::array<std::string_view, std::variant_size_v<Event::Payload>> kNames{
    "app_launch",           "charm_selected",       "rope_selected",          "support_clicked",
    "welcome_completed",    "update_available",     "update_download_started", "update_download_completed",
    "update_installed",     "update_failed",        "notification_shown",     "notification_clicked",
    "notification_dismissed", "update_banner_shown", "update_banner_clicked", "broadcast_shown",
    "broadcast_clicked",    "broadcast_dismissed",  "daily_active",
};

// Texts that come from outside (error descriptions, feed identifiers) are cut to what a
// reader would count as their first 100 characters.
std::string firstCharacters(const std::string& text) { return Graphemes::prefix(text, 100); }

template <class E> std::string raw(E value) { return std::string(rawValue(value)); }

Parameters parametersOf(const Event::AppLaunch& e) { return {{"launch_type", raw(e.launchType)}}; }
Parameters parametersOf(const Event::CharmSelected& e) { return {{"charm_id", e.charmID}}; }
Parameters parametersOf(const Event::RopeSelected& e) { return {{"rope_style", e.ropeStyle}}; }
Parameters parametersOf(const Event::SupportClicked& e) { return {{"surface", raw(e.surface)}}; }
Parameters parametersOf(const Event::WelcomeCompleted& e) { return {{"path", raw(e.path)}}; }

// Shared by the three update cases that have just a version and a trigger. The version goes out
// under the key to_version.
template <class Update> Parameters updateParameters(const Update& e) {
    return {{"to_version", e.version}, {"trigger", raw(e.trigger)}};
}
Parameters parametersOf(const Event::UpdateAvailable& e) { return updateParameters(e); }
Parameters parametersOf(const Event::UpdateDownloadStarted& e) { return updateParameters(e); }
Parameters parametersOf(const Event::UpdateDownloadCompleted& e) { return updateParameters(e); }
Parameters parametersOf(const Event::UpdateInstalled& e) { return {{"from_version", e.from}, {"to_version", e.to}}; }
// Only the error is cut; stage and trigger come from fixed name tables.
Parameters parametersOf(const Event::UpdateFailed& e) {
    return {{"stage", raw(e.stage)}, {"error", firstCharacters(e.error)}, {"trigger", raw(e.trigger)}};
}

// Works for a type with kind and id members. The clicked and dismissed cases start from this map
// and add one key.
template <class Notification> Parameters notificationParameters(const Notification& e) {
    return {{"kind", raw(e.kind)}, {"notification_id", firstCharacters(e.id)}};
}
Parameters parametersOf(const Event::NotificationShown& e) { return notificationParameters(e); }
Parameters parametersOf(const Event::NotificationClicked& e) {
    Parameters parameters = notificationParameters(e);
    // The action goes out whole, whereas the id was cut to 100 characters.
    parameters["action"] = e.action;
    return parameters;
}
Parameters parametersOf(const Event::NotificationDismissed& e) {
    Parameters parameters = notificationParameters(e);
    parameters["reason"] = raw(e.reason);
    return parameters;
}
Parameters parametersOf(const Event::UpdateBannerShown& e) { return {{"to_version", e.version}}; }
Parameters parametersOf(const Event::UpdateBannerClicked& e) { return {{"to_version", e.version}}; }
Parameters parametersOf(const Event::BroadcastShown& e) { return {{"notification_id", firstCharacters(e.id)}}; }
Parameters parametersOf(const Event::BroadcastClicked& e) {
    return {{"notification_id", firstCharacters(e.id)}, {"action", e.action}};
}
Parameters parametersOf(const Event::BroadcastDismissed& e) {
    return {{"notification_id", firstCharacters(e.id)}, {"reason", raw(e.reason)}};
}
// An empty map still counts as parameters: the queue writes it as an empty JSON object.
Parameters parametersOf(const Event::DailyActive&) { return {}; }

} // namespace

// The argument is a std::string, so this picks the string overload and does not call itself.
AnalyticsEvent AnalyticsEvent::charmSelected(const CharmID& charm) {
    return charmSelected(charm.isCustom() ? std::string("custom") : charm.storageValue());
}

// UpdateFailed is the tenth case, so index() gives 9 and kNames[9] is "update_failed".
std::string AnalyticsEvent::name() const { return std::string(kNames[payload_.index()]); }

std::map<std::string, std::string> AnalyticsEvent::parameters() const {
    return std::visit([](const auto& payload) { return parametersOf(payload); }, payload_);
}

} // namespace tovrel
