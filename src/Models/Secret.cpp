/*
 * Builds attribution lines, finds block characters in UTF-8 text and hashes secrets. The text
 * search splits its input into user-perceived characters and passes each to the single-character
 * test, stopping at the first match.
 */
#include "Models/Secret.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace tovrel {

std::optional<std::string> Secret::makerAttribution(std::string_view signature) {
    if (signature.empty()) return std::nullopt;
    return "\u2013 " + std::string(signature);
}

bool isBlockElement(std::string_view character) {
    std::int32_t offset = 0;
    UChar32 scalar = 0;
    const auto length = static_cast<std::int32_t>(character.size());
    if (length == 0) return false;
    // Malformed bytes yield a negative scalar, which fails the range test. The offset must reach
    // the end, so a block followed by a combining mark does not count.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(character.data()), offset, length, scalar);
    return offset == length && scalar >= 0x2580 && scalar <= 0x259F;
}

bool containsBlockElement(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the answer is false.
    if (U_FAILURE(status)) return false;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    breaks->setText(unicode);
    std::int32_t start = breaks->first();
    // Boundaries are UTF-16 indices, so each piece is cut from the converted string and turned
    // back into UTF-8.
    for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        std::string character;
        unicode.tempSubStringBetween(start, end).toUTF8String(character);
        if (isBlockElement(character)) return true;
    }
    return false;
}

} // namespace tovrel

// Covers the four fields that equality compares, so equal secrets hash alike; a new field that
// takes part in equality may be left out here, but not the reverse.
std::size_t std::hash<tovrel::Secret>::operator()(const tovrel::Secret& secret) const noexcept {
    std::size_t seed = std::hash<std::string>{}(secret.message);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(secret.title ? std::hash<std::string>{}(*secret.title) : 1);
    mix(secret.attribution ? std::hash<std::string>{}(*secret.attribution) : 2);
    mix(std::size_t(secret.rarity));
    return seed;
}
