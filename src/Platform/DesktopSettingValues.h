#pragma once

#include "Platform/DesktopSettings.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrel {

// The portal settings that decide reduced motion and the colour scheme, each absent when the
// portal has no such key.
struct DesktopSettingValues {
    static constexpr std::string_view appearance = "org.freedesktop.appearance";
    static constexpr std::string_view gnomeInterface = "org.gnome.desktop.interface";
    static constexpr std::string_view kdeGlobals = "org.kde.kdeglobals.KDE";

    std::optional<std::uint32_t> reducedMotion;         // appearance "reduced-motion": 1 reduced
    std::optional<bool> enableAnimations;               // GNOME "enable-animations"
    std::optional<double> animationDurationFactor;      // KDE "AnimationDurationFactor": 0 off
    std::optional<std::uint32_t> colorScheme;           // appearance "color-scheme": 1 dark, 2 light

    friend bool operator==(const DesktopSettingValues&, const DesktopSettingValues&) = default;

    // The appearance key where present, else GNOME's, else KDE's; nothing means not reduced.
    bool reducesMotion() const;
    ColorScheme scheme() const;

    // Stores one setting that the portal reported; false for a key that plays no part here.
    bool assign(std::string_view nameSpace, std::string_view key, std::optional<double> number);
};

} // namespace tovrel
