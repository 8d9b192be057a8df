#pragma once

#include "Models/CharmStack.h"
#include "Models/GlowLevel.h"
#include "Models/OverlayAnchor.h"
#include "Models/RopeStyle.h"
#include "Utilities/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovrel {

struct AppSettings;
struct OverlaySettings;

// A rope's stack and style as a lent look keeps them: identities and the style as strings.
struct ShowcaseRope {
    std::vector<std::string> slotIDs; // storage values of all three stored slots ("slots"; not `slots`, a Qt macro)
    std::vector<double> sizes;      // the same slots' sizes
    std::int64_t count = 1;         // shown slots
    std::string ropeStyle;          // the style's case name

    static ShowcaseRope of(const OverlaySettings& overlay);

    // The stack and style again; none when a slot names no charm, the sizes do not match the
    // slots, there is no slot, or the style names no rope style. Sizes are clamped.
    std::optional<std::pair<CharmStack, RopeStyle>> restored() const;

    static ShowcaseRope decode(const Json& object); // throws DecodingError
    Json encode() const;

    friend bool operator==(const ShowcaseRope&, const ShowcaseRope&) = default;
};

// The part of the settings that the entrance introduction lends and gives back. Floating-point
// fields compare exactly.
struct ShowcaseLook {
    OverlayAnchor anchor = OverlayAnchor::topTrailing;
    double horizontalOffset = 0;
    double verticalOffset = 0;
    double charmSize = 0;
    std::optional<double> placeSize; // the bottom charm's size
    double ropeLength = 0;
    double opacity = 0;
    GlowLevel glow = GlowLevel::soft;
    bool startupAnimation = true;
    bool soundEffectsEnabled = true;
    double soundVolume = 0;
    std::optional<ShowcaseRope> rope;

    static ShowcaseLook of(const AppSettings& settings);

    // Called on the saved look: restores it field by field over `settings`, keeping what the
    // user changed while `lent` was installed. Restored values are kept within their ranges.
    void giveBack(AppSettings& settings, const ShowcaseLook& lent, bool charmChosen) const;

    static ShowcaseLook decode(const Json& object); // throws DecodingError
    Json encode() const;

    friend bool operator==(const ShowcaseLook&, const ShowcaseLook&) = default;
};

// An active lend of the shipped look, kept in the milestones while it lasts.
struct EntranceShowcase {
    ShowcaseLook before;      // the user's look when the lend began
    ShowcaseLook lent;        // the look as the lend installed it
    std::int64_t launch = 1;  // launches of the lend so far
    bool charmChosen = false; // the user changed the rope during the lend

    static EntranceShowcase decode(const Json& object); // throws DecodingError
    Json encode() const;

    friend bool operator==(const EntranceShowcase&, const EntranceShowcase&) = default;
};

// Lends the shipped look for two launches to users who started the program before, and gives
// their own look back afterwards.
namespace EntranceIntroduction {

// Lends the shipped look when due; true when it lent.
bool apply(AppSettings& settings);
// Counts one launch of an active lend and ends it after its second; true when it gave the look back.
bool advance(AppSettings& settings);
// Marks the introduction as done, so it is never lent again.
void complete(AppSettings& settings);
// Runs inside every settings update: notes a change of the rope during a lend.
void noteChoice(const AppSettings& from, AppSettings& to);

} // namespace EntranceIntroduction

} // namespace tovrel
