#pragma once

#include "Services/LaterServices.h"
#include "Services/Notifications/Announcement.h"
#include "Utilities/UUID.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovrel {

// The state an update card shows.
struct UpdateProgress {
    enum class Kind { downloading, idle, installing, restarting, failed };
    Kind kind = Kind::idle;
    std::optional<double> fraction; // downloading only: 0…1 when known

    static UpdateProgress downloading(std::optional<double> f) { return {Kind::downloading, f}; }
    static UpdateProgress idle() { return {}; }
    static UpdateProgress installing() { return {Kind::installing, {}}; }
    static UpdateProgress restarting() { return {Kind::restarting, {}}; }
    static UpdateProgress failed() { return {Kind::failed, {}}; }
    bool isBusy() const { return kind == Kind::downloading || kind == Kind::installing || kind == Kind::restarting; }
    bool operator==(const UpdateProgress&) const = default;
};

using UpdateSnapshot = UpdateSource::Snapshot;

// The card on screen. A new token is a new card (new announcement to assistive technology, new
// entrance); a content change under the same token updates it in place.
struct CardPresentation {
    struct Update {
        std::string version;
        std::vector<std::string> highlights;
        UpdateProgress progress;
        bool operator==(const Update&) const = default;
    };
    std::variant<Update, Announcement> content;
    UUID token;

    const Announcement* broadcast() const { return std::get_if<Announcement>(&content); }
    const Update* update() const { return std::get_if<Update>(&content); }
    Update* update() { return std::get_if<Update>(&content); }
    bool operator==(const CardPresentation&) const = default;
};

// What a broadcast card's button does.
struct NotificationAction {
    struct OpenLibrary {
        std::optional<std::string> collection; // none: the whole library
        bool operator==(const OpenLibrary&) const = default;
    };
    struct OpenCharm {
        std::string charm; // the stored identity
        bool operator==(const OpenCharm&) const = default;
    };
    struct OpenURL {
        std::string url; // admitted by LinkPolicy
        bool operator==(const OpenURL&) const = default;
    };
    struct OpenCreate {
        bool operator==(const OpenCreate&) const = default;
    };
    std::variant<OpenLibrary, OpenCharm, OpenURL, OpenCreate> value;

    // The action of an announcement's type and target; none for none, openNotifications, or a
    // link the policy refuses.
    static std::optional<NotificationAction> make(Announcement::ActionType type, const std::string& target);
    // "open_library", "open_charm", "open_url", "open_create".
    std::string analyticsName() const;
    bool operator==(const NotificationAction&) const = default;
};

} // namespace tovrel
