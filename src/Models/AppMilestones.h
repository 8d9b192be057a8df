#pragma once

#include "Models/EntranceShowcase.h"
#include "Utilities/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

// Persisted counters and one-shot flags.
struct AppMilestones {
    // The initializer's parameters, in its order.
    struct Parameters {
        std::int64_t launchCount = 0;
        std::optional<std::int64_t> followPromptShownAtLaunch{};
        bool isFollowPromptSilenced = false;
        bool hasSeenWelcome = false;
        std::int64_t secretsFound = 0;
        std::int64_t charmPushes = 0;
        std::optional<std::string> lastLaunchedVersion{};
        std::int64_t charmsHung = 0;
        std::int64_t swingsSurvived = 0;
        bool entranceIntroCompleted = false;
        std::optional<EntranceShowcase> entranceShowcase{};
        std::optional<std::string> reportedUpdateVersion{};
        bool launchAtLoginDefaulted = false;
    };

    AppMilestones();
    // Negative counters become 0.
    explicit AppMilestones(const Parameters& parameters);

    std::int64_t launchCount;
    std::optional<std::int64_t> followPromptShownAtLaunch; // the launch count when last offered
    bool isFollowPromptSilenced;
    bool hasSeenWelcome;
    std::int64_t secretsFound;
    std::int64_t charmPushes;
    std::optional<std::string> lastLaunchedVersion;
    std::int64_t charmsHung;
    std::int64_t swingsSurvived;
    bool entranceIntroCompleted;
    std::optional<EntranceShowcase> entranceShowcase; // present while the shipped look is lent
    std::optional<std::string> reportedUpdateVersion;
    bool launchAtLoginDefaulted;

    // Launches 3, 6, 9, … and at most once per launch count.
    bool shouldOfferFollowPrompt() const;
    bool isFirstLaunch() const;
    bool shouldOfferWelcome() const;

    // Throws DecodingError when `launchCount` is malformed.
    static AppMilestones decode(const Json& object);
    Json encode() const;

    friend bool operator==(const AppMilestones&, const AppMilestones&) = default;
};

} // namespace tovrel
