#pragma once

#include "Models/AppMilestones.h"
#include "Models/CharmID.h"
#include "Models/OverlaySettings.h"
#include "Models/PrivacySettings.h"
#include "Models/RopeStyle.h"
#include "Utilities/Json.h"

#include <cstdint>
#include <set>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The settings document: everything the program remembers between launches apart from custom
// charms, the installation record and the notification document.
struct AppSettings {
    // The initializer's parameters, in its order (the milestones come before the name).
    struct Parameters {
        std::int64_t schemaVersion = 1;
        OverlaySettings overlay{};
        bool launchAtLogin = true;
        std::unordered_set<CharmID> favoriteCharms{};
        bool soundEffectsEnabled = true;
        double soundVolume = 0.5;
        std::set<RopeStyle> favoriteRopes{};
        PrivacySettings privacy{};
        AppMilestones milestones{};
        std::string displayName{};
        std::vector<CharmID> recentCharms{};
    };

    static constexpr std::size_t maxRecentCharms = 12;
    static constexpr std::size_t maxNameLength = 40; // user-perceived characters

    AppSettings();
    // Clamps the volume, cleans the name and keeps the first 12 recent charms.
    explicit AppSettings(Parameters parameters);

    std::int64_t schemaVersion; // stored and written back, never interpreted
    OverlaySettings overlay;
    bool launchAtLogin;
    std::unordered_set<CharmID> favoriteCharms;
    bool soundEffectsEnabled;
    double soundVolume; // 0…1
    std::set<RopeStyle> favoriteRopes;
    PrivacySettings privacy;
    std::string displayName; // the user's nickname, cleaned
    AppMilestones milestones;
    std::vector<CharmID> recentCharms; // most recent first, duplicates allowed

    // Trims white space and newlines at both ends, then keeps the first 40 user-perceived
    // characters; the cut is not trimmed again.
    static std::string cleanedName(std::string_view name);
    // The text without Unicode white space at both ends, uncut.
    static std::string_view trimmed(std::string_view text);
    static double clampedVolume(double volume);

    // Throws DecodingError when the document must be set aside: not an object, or a malformed
    // strict key.
    static AppSettings decode(const Json& document);
    // Throws std::domain_error for a number JSON cannot hold.
    Json encode() const;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace tovrel
