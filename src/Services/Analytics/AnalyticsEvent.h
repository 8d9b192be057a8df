/*
 * Holds one usage event as a value: a variant whose alternative says what happened and whose
 * fields give the details. Callers build events through the static factories, which move their
 * strings into the payload, and read them back through name() and parameters(), or through
 * payload() when the typed form is needed. The enums limit what some fields can say, and the
 * EnumTraits specialisations at the end give the text for each value. The order of the variant's
 * alternatives matters, because name() looks the name up by position.
 */
#pragma once

#include "Utilities/RawValue.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

namespace tovrel {

class CharmID;

// The closed table of usage events: each has a snake-case name and string parameters.
class AnalyticsEvent {
public:
    // For this and the enums below, the matching EnumTraits array has one text for each value in
    // the same order, so a value added or moved here has to be added or moved there too.
    enum class LaunchType { login, manual, update };
    enum class SupportSurface { welcome, card, about, releaseNotes };
    enum class WelcomePath { explore, start };
    // Carried by the available, download and failed cases; UpdateInstalled has none.
    enum class UpdateTrigger { quiet, manual };
    enum class UpdateStage { check, download, install };
    enum class NotificationKind { update, broadcast };
    // Shared by NotificationDismissed and BroadcastDismissed, both of which send it under the key
    // reason.
    enum class DismissReason { timeout, closed, skipped, later, cleared, accepted };

    // The cases, in order.
    struct AppLaunch {
        LaunchType launchType;
        bool operator==(const AppLaunch&) const = default;
    };
    // The text is sent as given. The CharmID factory reduces a custom charm to "custom" before it
    // gets here; the string factory does no such reduction.
    struct CharmSelected {
        std::string charmID;
        bool operator==(const CharmSelected&) const = default;
    };
    struct RopeSelected {
        std::string ropeStyle;
        bool operator==(const RopeSelected&) const = default;
    };
    struct SupportClicked {
        SupportSurface surface;
        bool operator==(const SupportClicked&) const = default;
    };
    struct WelcomeCompleted {
        WelcomePath path;
        bool operator==(const WelcomeCompleted&) const = default;
    };
    // This case and the two download cases need the same member names, version and trigger,
    // because one template in the .cpp reads all three.
    struct UpdateAvailable {
        std::string version;
        UpdateTrigger trigger;
        bool operator==(const UpdateAvailable&) const = default;
    };
    struct UpdateDownloadStarted {
        std::string version;
        UpdateTrigger trigger;
        bool operator==(const UpdateDownloadStarted&) const = default;
    };
    struct UpdateDownloadCompleted {
        std::string version;
        UpdateTrigger trigger;
        bool operator==(const UpdateDownloadCompleted&) const = default;
    };
    // Both fields are strings, so swapping them here or in the factory would still compile and
    // would report the update backwards.
    struct UpdateInstalled {
        std::string from;
        std::string to;
        bool operator==(const UpdateInstalled&) const = default;
    };
    // The error is kept whole here, so two events whose errors differ only after the 100th
    // character are unequal yet can send the same parameters.
    struct UpdateFailed {
        UpdateStage stage;
        std::string error;
        UpdateTrigger trigger;
        bool operator==(const UpdateFailed&) const = default;
    };
    // A template shared with the clicked and dismissed cases reads kind and id, so all three keep
    // these names.
    struct NotificationShown {
        NotificationKind kind;
        std::string id;
        bool operator==(const NotificationShown&) const = default;
    };
    // The factory fills the fields by position, and id and action are both strings, so a changed
    // order would mix them up without a compile error.
    struct NotificationClicked {
        NotificationKind kind;
        std::string id;
        std::string action;
        bool operator==(const NotificationClicked&) const = default;
    };
    struct NotificationDismissed {
        NotificationKind kind;
        std::string id;
        DismissReason reason;
        bool operator==(const NotificationDismissed&) const = default;
    };
    struct UpdateBannerShown {
        std::string version;
        bool operator==(const UpdateBannerShown&) const = default;
    };
    struct UpdateBannerClicked {
        std::string version;
        bool operator==(const UpdateBannerClicked&) const = default;
    };
    // Has no kind, unlike NotificationShown; its id is sent under the same key, notification_id.
    struct BroadcastShown {
        std::string id;
        bool operator==(const BroadcastShown&) const = default;
    };
    struct BroadcastClicked {
        std::string id;
        std::string action;
        bool operator==(const BroadcastClicked&) const = default;
    };
    struct BroadcastDismissed {
        std::string id;
        DismissReason reason;
        bool operator==(const BroadcastDismissed&) const = default;
    };
    // Without fields, any two are equal, and parameters() gives an empty map.
    struct DailyActive {
        bool operator==(const DailyActive&) const = default;
    };

    using Payload = std::variant<AppLaunch, CharmSelected, RopeSelected, SupportClicked, WelcomeCompleted,
                                 UpdateAvailable, UpdateDownloadStarted, UpdateDownloadCompleted, UpdateInstalled,
                                 UpdateFailed, NotificationShown, NotificationClicked, NotificationDismissed,
                                 UpdateBannerShown, UpdateBannerClicked, BroadcastShown, BroadcastClicked,
                                 BroadcastDismissed, DailyActive>;

    // Being explicit, it keeps a payload from turning into an event unnoticed; the factories below
    // all end here.
    explicit AnalyticsEvent(Payload payload) : payload_(std::move(payload)) {}

    static AnalyticsEvent appLaunch(LaunchType launchType) { return AnalyticsEvent(AppLaunch{launchType}); }
    static AnalyticsEvent charmSelected(std::string charmID) { return AnalyticsEvent(CharmSelected{std::move(charmID)}); }
    // "custom" for every user-made charm, so no custom identity leaves the machine; a built-in
    // charm's kind otherwise.
    static AnalyticsEvent charmSelected(const CharmID& charm);
    static AnalyticsEvent ropeSelected(std::string ropeStyle) { return AnalyticsEvent(RopeSelected{std::move(ropeStyle)}); }
    static AnalyticsEvent supportClicked(SupportSurface surface) { return AnalyticsEvent(SupportClicked{surface}); }
    static AnalyticsEvent welcomeCompleted(WelcomePath path) { return AnalyticsEvent(WelcomeCompleted{path}); }
    static AnalyticsEvent updateAvailable(std::string version, UpdateTrigger trigger) {
        return AnalyticsEvent(UpdateAvailable{std::move(version), trigger});
    }
    static AnalyticsEvent updateDownloadStarted(std::string version, UpdateTrigger trigger) {
        return AnalyticsEvent(UpdateDownloadStarted{std::move(version), trigger});
    }
    static AnalyticsEvent updateDownloadCompleted(std::string version, UpdateTrigger trigger) {
        return AnalyticsEvent(UpdateDownloadCompleted{std::move(version), trigger});
    }
    static AnalyticsEvent updateInstalled(std::string from, std::string to) {
        return AnalyticsEvent(UpdateInstalled{std::move(from), std::move(to)});
    }
    static AnalyticsEvent updateFailed(UpdateStage stage, std::string error, UpdateTrigger trigger) {
        return AnalyticsEvent(UpdateFailed{stage, std::move(error), trigger});
    }
    static AnalyticsEvent notificationShown(NotificationKind kind, std::string id) {
        return AnalyticsEvent(NotificationShown{kind, std::move(id)});
    }
    static AnalyticsEvent notificationClicked(NotificationKind kind, std::string id, std::string action) {
        return AnalyticsEvent(NotificationClicked{kind, std::move(id), std::move(action)});
    }
    static AnalyticsEvent notificationDismissed(NotificationKind kind, std::string id, DismissReason reason) {
        return AnalyticsEvent(NotificationDismissed{kind, std::move(id), reason});
    }
    static AnalyticsEvent updateBannerShown(std::string version) { return AnalyticsEvent(UpdateBannerShown{std::move(version)}); }
    static AnalyticsEvent updateBannerClicked(std::string version) {
        return AnalyticsEvent(UpdateBannerClicked{std::move(version)});
    }
    static AnalyticsEvent broadcastShown(std::string id) { return AnalyticsEvent(BroadcastShown{std::move(id)}); }
    static AnalyticsEvent broadcastClicked(std::string id, std::string action) {
        return AnalyticsEvent(BroadcastClicked{std::move(id), std::move(action)});
    }
    static AnalyticsEvent broadcastDismissed(std::string id, DismissReason reason) {
        return AnalyticsEvent(BroadcastDismissed{std::move(id), reason});
    }
    static AnalyticsEvent dailyActive() { return AnalyticsEvent(DailyActive{}); }

    // The reference points into this event, so it must not outlive it.
    const Payload& payload() const { return payload_; }

    std::string name() const;
    // The map is built anew on each call; the cut to 100 characters happens here, not in the
    // payload.
    std::map<std::string, std::string> parameters() const;

    // Compares the alternative first and then its fields, so UpdateBannerShown and
    // UpdateBannerClicked with the same version differ.
    bool operator==(const AnalyticsEvent&) const = default;

private:
    Payload payload_;
};

// The length is written out: one text too many fails to compile, but one too few leaves an empty
// text at the end.
template <> struct EnumTraits<AnalyticsEvent::LaunchType> {
    static constexpr std::array<std::string_view, 3> names{"login", "manual", "update"};
};
// The text for releaseNotes is release_notes, so the enumerator's own spelling cannot stand in for
// the table.
template <> struct EnumTraits<AnalyticsEvent::SupportSurface> {
    static constexpr std::array<std::string_view, 4> names{"welcome", "card", "about", "release_notes"};
};
template <> struct EnumTraits<AnalyticsEvent::WelcomePath> {
    static constexpr std::array<std::string_view, 2> names{"explore", "start"};
};
template <> struct EnumTraits<AnalyticsEvent::UpdateTrigger> {
    static constexpr std::array<std::string_view, 2> names{"quiet", "manual"};
};
template <> struct EnumTraits<AnalyticsEvent::UpdateStage> {
    static constexpr std::array<std::string_view, 3> names{"check", "download", "install"};
};
template <> struct EnumTraits<AnalyticsEvent::NotificationKind> {
    static constexpr std::array<std::string_view, 2> names{"update", "broadcast"};
};
template <> struct EnumTraits<AnalyticsEvent::DismissReason> {
    static constexpr std::array<std::string_view, 6> names{"timeout", "closed", "skipped", "later", "cleared", "accepted"};
};

} // namespace tovrel
