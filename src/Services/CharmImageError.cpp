/*
 * Turns each failure kind into the sentence the user reads, built once at construction, so later
 * reads just return stored text.
 */
#include "Services/CharmImageError.h"

namespace tovrel {

namespace {

std::string sentence(CharmImageError::Kind kind, const std::string& fileName) {
    switch (kind) {
    case CharmImageError::Kind::unsupportedType:
        return "\u201C" + fileName + "\u201D is not a supported image. Choose a PNG, JPEG, WebP, HEIC or SVG file.";
    case CharmImageError::Kind::unreadable:
        return "The image could not be read.";
    case CharmImageError::Kind::noVisibleContent:
        return "Nothing was left after removing the background. Try an image with a clearer subject.";
    case CharmImageError::Kind::noSubjectDetected:
        return "No subject was detected in this image. Try Flat background or Keep original.";
    case CharmImageError::Kind::encodingFailed:
        return "The charm image could not be saved.";
    }
    return {};
}

} // namespace

// Keeps the name for an unsupported type alone, so equality ignores it elsewhere. The sentence is
// built from the member, as the parameter may be moved from by then; fileName_ must therefore stay
// declared before description_.
CharmImageError::CharmImageError(Kind kind, std::string fileName)
    : kind_(kind), fileName_(kind == Kind::unsupportedType ? std::move(fileName) : std::string()),
      description_(sentence(kind, fileName_)) {}

} // namespace tovrel
