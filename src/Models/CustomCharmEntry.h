#pragma once

#include "Models/CharmMetrics.h"
#include "Utilities/CharmPalette.h"
#include "Utilities/ISO8601.h"
#include "Utilities/Json.h"
#include "Utilities/UUID.h"

#include <string>
#include <string_view>

namespace tovrel {

// The stored record of a user-made charm; its picture lies beside the store's manifest.
struct CustomCharmEntry {
    UUID id;                   // CharmID::custom(id) names the charm everywhere
    std::string name;          // the name the user gave it
    SystemTime createdAt;      // when it was saved
    std::string imageFileName; // its picture inside the store's folder: a bare ".png" name
    CharmMetrics metrics;      // from the studio's analysis
    CharmPalette palette;      // from the studio's analysis

    friend bool operator==(const CustomCharmEntry&, const CustomCharmEntry&) = default;

    // A name the store may open or delete inside its own folder: one path component with a stem, not "."
    // or "..", no control characters, at most 255 bytes, ending in ".png" in any letter case.
    static bool isValidImageFileName(std::string_view name);

    // Exactly the six keys; "createdAt" as ISO 8601 text, as the store's manifest keeps it.
    Json toJson() const;
    // Requires all six keys. Throws DecodingError for a missing or mistyped key, an id that is
    // no UUID, a date that does not parse, or an image file name that is not a bare ".png" name.
    static CustomCharmEntry fromJson(const Json& json);
};

} // namespace tovrel
