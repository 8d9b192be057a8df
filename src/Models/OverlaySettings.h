#pragma once

#include "Models/CharmID.h"
#include "Models/CharmStack.h"
#include "Models/GlowLevel.h"
#include "Models/InteractionMode.h"
#include "Models/OverlayAnchor.h"
#include "Models/RopeMotion.h"
#include "Models/RopePhysics.h"
#include "Models/RopeStyle.h"
#include "Models/WindowMode.h"
#include "Utilities/Json.h"

#include <optional>
#include <string>

namespace tovrel {

// The ornament's look and behaviour; its default value is the shipped look.
struct OverlaySettings {
    // The initializer's parameters, each defaulting to the shipped value.
    struct Parameters {
        bool isEnabled = true;
        OverlayAnchor anchor = OverlayAnchor::topTrailing;
        double charmSize = 1.245;
        double ropeLength = 0.893;
        double opacity = 1.0;
        double horizontalOffset = 249.6;
        double verticalOffset = -12.0;
        std::optional<CharmID> charm{}; // a one-charm stack of it when no stack is given
        std::optional<CharmStack> stack{};
        RopeStyle ropeStyle = RopeStyle::spiderThread;
        bool hidesDuringFullscreenVideo = true;
        bool airdropOnDrop = true;
    };

    // Ranges the initializer, decoding and the Appearance page's setters keep.
    static constexpr double minCharmSize = 0.5, maxCharmSize = 2.0;
    static constexpr double minRopeLength = 0.7, maxRopeLength = 1.3;
    static constexpr double minOpacity = 0.2, maxOpacity = 1.0;
    static constexpr double maxHorizontalOffset = 1600; // points, either way
    static constexpr double minVerticalOffset = -400, maxVerticalOffset = 1200; // points, down positive

    OverlaySettings();
    // Clamps the five numbers and picks the stack: the given one, else one of `charm`, else the shipped one.
    explicit OverlaySettings(const Parameters& parameters);

    bool isEnabled;
    OverlayAnchor anchor;
    double charmSize;        // scale of the charms
    double ropeLength;       // scale of the rope's length
    double opacity;
    double horizontalOffset; // points, positive to the right
    double verticalOffset;   // points, positive downwards from the top edge of the screen
    CharmStack stack;
    RopeStyle ropeStyle;
    bool hidesDuringFullscreenVideo;
    bool airdropOnDrop;
    std::optional<std::string> displayID;   // absent: the main display
    std::optional<std::string> displayName; // the chosen display's name, only beside displayID
    MotionPreference motion = MotionPreference::followSystem;
    GlowLevel glow = GlowLevel::soft;
    WindowMode windowMode = WindowMode::onTop;
    InteractionMode interaction = InteractionMode::normal;
    bool startupAnimation = true;
    RopePhysics ropePhysics = RopePhysics::standard;

    // The bottom charm: the stack's last slot.
    CharmID charm() const;
    void setCharm(const CharmID& id);

    // The built-in charm at position 17 of the catalogue's order.
    static const CharmID& shippedCharm();
    // The shipped charm alone at size 1.38.
    static const CharmStack& shippedStack();

    static double clampedCharmSize(double value);
    static double clampedRopeLength(double value);
    static double clampedOpacity(double value);
    static double clampedHorizontalOffset(double value);
    static double clampedVerticalOffset(double value);

    // Throws DecodingError when one of the strict keys is malformed.
    static OverlaySettings decode(const Json& object);
    // Throws std::domain_error for a number JSON cannot hold.
    Json encode() const;

    friend bool operator==(const OverlaySettings&, const OverlaySettings&) = default;
};

} // namespace tovrel
