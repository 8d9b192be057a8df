#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The overlay's window level: above every window, or just above the desktop.
enum class WindowMode : std::uint8_t { onTop, desktop };

template <> struct EnumTraits<WindowMode> {
    static constexpr std::array<std::string_view, 2> names{"onTop", "desktop"};
};

constexpr bool isAlwaysOnTop(WindowMode mode) { return mode == WindowMode::onTop; }

} // namespace tovrel
