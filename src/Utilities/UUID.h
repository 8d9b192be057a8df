#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// A 128-bit universally unique identifier, as a plain value.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    friend auto operator<=>(const UUID&, const UUID&) = default;

    // Only the 36-character 8-4-4-4-12 form, hex digits of either case; no braces, no whitespace.
    static std::optional<UUID> parse(std::string_view text);

    // A random (version 4) identifier from the kernel's random source.
    static UUID random();

    // The canonical 36-character form with upper-case hex digits.
    std::string string() const;
};

} // namespace tovrel

template <> struct std::hash<tovrel::UUID> {
    std::size_t operator()(const tovrel::UUID& uuid) const noexcept {
        std::size_t h = 0;
        for (std::uint8_t b : uuid.bytes)
            h = h * 131 + b;
        return h;
    }
};
