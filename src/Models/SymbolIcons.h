#pragma once

#include <string_view>

namespace tovrel {

// The icon-theme name shown for a charm's system symbol name ("star.fill" → "starred").
// Symbols without a fitting theme icon get kGenericSymbolIcon; the drawing side falls back
// to an icon of its own when the theme lacks the name.
std::string_view freedesktopIconName(std::string_view symbolName);

inline constexpr std::string_view kGenericSymbolIcon = "image-x-generic";

} // namespace tovrel
