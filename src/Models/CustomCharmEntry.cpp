/*
 * Converts a custom charm's record to and from JSON and decides which picture file names are
 * acceptable. fromJson() checks the id, date and file name before it builds the entry, so a bad
 * one of these throws and no half-filled record comes out.
 */
#include "Models/CustomCharmEntry.h"

#include <algorithm>

namespace tovrel {
namespace {

constexpr std::size_t kMaximumFileNameBytes = 255;

// Looks at position i and, for the two-byte C1 controls, one byte further. The bytes c2 85 are
// refused, while c2 a9 passes; a c2 at the very end is not counted as a control.
bool isControl(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080…U+009F, the C1 controls, in UTF-8.
    return byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

bool endsWithPNG(std::string_view name) {
    constexpr std::string_view suffix = ".png";
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    // Folds ASCII letters by hand, so the result does not depend on the locale.
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

} // namespace

// The limit is in bytes, not characters. "a.PNG" passes; "a/b.png", ".png" and an empty name do
// not.
bool CustomCharmEntry::isValidImageFileName(std::string_view name) {
    if (name.size() > kMaximumFileNameBytes) return false;
    if (name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isControl(name, i)) return false;
    }
    // ".png" alone has no stem: a hidden file, not a picture's name.
    return name.size() > 4 && endsWithPNG(name);
}

// The file name is written as it stands, so it must already satisfy isValidImageFileName(), or
// fromJson() will refuse the record.
Json CustomCharmEntry::toJson() const {
    return {{"id", id.string()},
            {"name", name},
            {"createdAt", formatISO8601(createdAt)},
            {"imageFileName", imageFileName},
            {"metrics", metrics.toJson()},
            {"palette", palette.toJson()}};
}

CustomCharmEntry CustomCharmEntry::fromJson(const Json& json) {
    const std::string idText = json::requireString(json, "id");
    const auto uuid = UUID::parse(idText);
    if (!uuid) throw DecodingError(DecodingError::Kind::dataCorrupted, "id is not a UUID: " + idText);
    const std::string dateText = json::requireString(json, "createdAt");
    const auto created = parseISO8601(dateText);
    if (!created)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            "createdAt is not an ISO 8601 date: " + dateText);
    std::string fileName = json::requireString(json, "imageFileName");
    // A record from disk must never lead the store to a path outside its folder.
    if (!isValidImageFileName(fileName))
        throw DecodingError(DecodingError::Kind::dataCorrupted, "imageFileName is not a bare PNG file name");
    return CustomCharmEntry{*uuid,
                            json::requireString(json, "name"),
                            *created,
                            std::move(fileName),
                            CharmMetrics::fromJson(json::require(json, "metrics")),
                            CharmPalette::fromJson(json::require(json, "palette"))};
}

} // namespace tovrel
