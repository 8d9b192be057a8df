#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// One collectable message of the About page's secrets card.
struct Secret {
    enum class Rarity : std::uint8_t { common, rare, ultraRare, creatorNote };

    std::optional<std::string> title;       // absent on every common secret
    std::string message;
    std::optional<std::string> attribution; // the rare secret and the maker notes
    Rarity rarity = Rarity::common;

    friend bool operator==(const Secret&, const Secret&) = default;

    // "– " and the maker's signature name; none when the build names no signature.
    static std::optional<std::string> makerAttribution(std::string_view signature);
};

// True when the user-perceived character is one code point of the Block Elements block
// (U+2580…U+259F); the luck bar's line is set in a monospaced font for it.
bool isBlockElement(std::string_view character);
// Any character of the UTF-8 text is a block element.
bool containsBlockElement(std::string_view text);

} // namespace tovrel

template <> struct std::hash<tovrel::Secret> {
    std::size_t operator()(const tovrel::Secret& secret) const noexcept;
};
