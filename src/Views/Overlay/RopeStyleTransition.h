#pragma once

#include "Models/RopeStyle.h"
#include "Views/Overlay/RopeAppearance.h"

#include <optional>
#include <vector>

namespace tovrel {

// One rope style drawn at an opacity; lists of layers run back to front.
struct RopeStyleLayer {
    RopeStyle style = RopeStyle::thread;
    double opacity = 1; // 0…1

    friend constexpr bool operator==(const RopeStyleLayer&, const RopeStyleLayer&) = default;
};

// The quarter-second cross-fade of the cord from one style to the next.
struct RopeStyleTransition {
    RopeStyle style = RopeStyle::thread;  // shown, or fading in
    std::optional<RopeStyle> outgoing;    // fading out; none when idle
    double progress = 1;                  // 0…1

    friend constexpr bool operator==(const RopeStyleTransition&, const RopeStyleTransition&) = default;

    RopeStyleTransition() = default;
    // Idle, showing `style`.
    explicit RopeStyleTransition(RopeStyle style) : style(style) {}

    bool isRunning() const { return outgoing.has_value() && progress < 1; }
    // Smoothstep of the clamped progress.
    double eased() const;

    // Starts a fade to `next` (or switches at once); the style already shown changes nothing.
    void begin(RopeStyle next, bool immediately);
    // Advances a running fade by `dt` seconds.
    void advance(double dt);

    RopeAppearance appearance() const;
    std::vector<RopeStyleLayer> layers() const;
};

} // namespace tovrel
