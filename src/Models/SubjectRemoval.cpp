/*
 * Holds the background-removal choice as one variant value and translates between it and the
 * payload-free kinds of the picker. Picking builds a full choice from a kind, and the payload
 * getters give none unless the variant holds their alternative.
 */
#include "Models/SubjectRemoval.h"

#include <algorithm>

namespace tovrel {

SubjectRemoval SubjectRemoval::picking(Kind kind) {
    switch (kind) {
    case Kind::automatic: return automatic();
    case Kind::detectedSubject: return detectedSubject();
    case Kind::flatBackground: return flatBackground(kStartingTolerance);
    case Kind::keepOriginal: return keepOriginal();
    }
    // Reached only by a value cast from outside the enumerators.
    return automatic();
}

// The numbers follow the order of alternatives in Value, not that of Kind: automatic is index 2
// but comes first in Kind. Reordering Value means renumbering here.
SubjectRemoval::Kind SubjectRemoval::kind() const {
    switch (value_.index()) {
    case 0: return Kind::detectedSubject;
    case 1: return Kind::flatBackground;
    case 2: return Kind::automatic;
    default: return Kind::keepOriginal;
    }
}

std::optional<int> SubjectRemoval::instance() const {
    if (const auto* detected = std::get_if<DetectedSubject>(&value_)) return detected->instance;
    return std::nullopt;
}

std::optional<int> SubjectRemoval::tolerance() const {
    if (const auto* flat = std::get_if<FlatBackground>(&value_)) return flat->tolerance;
    return std::nullopt;
}

// A tolerance of 200 becomes 96 and 3 becomes 8; a subject number is not checked.
SubjectRemoval SubjectRemoval::clamped() const {
    if (const auto* flat = std::get_if<FlatBackground>(&value_))
        return flatBackground(std::clamp(flat->tolerance, kMinimumTolerance, kMaximumTolerance));
    return *this;
}

std::string title(SubjectRemoval::Kind kind) {
    switch (kind) {
    case SubjectRemoval::Kind::automatic: return "Automatic";
    case SubjectRemoval::Kind::detectedSubject: return "Detected subject";
    case SubjectRemoval::Kind::flatBackground: return "Flat background";
    case SubjectRemoval::Kind::keepOriginal: return "Keep original";
    }
    return {};
}

} // namespace tovrel
