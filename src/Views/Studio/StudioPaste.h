#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>

class QMimeData;

namespace tovrel {

// Turns what is on the clipboard into one picture file for the studio: a copied picture file
// itself, or a copied bitmap written to "Pasted image.png" in a private folder.
namespace StudioPaste {

// The clipboard types the studio's paste takes, in order: file URLs, PNG, TIFF, JPEG, any image.
const QStringList& acceptedTypes();

// A supported picture file from `data`, or none. A bitmap goes to "TovrelPaste/Pasted image.png"
// under `cacheFolder` (the program's cache), replacing the last one; that folder is made
// private to the user. Every failure gives none, silently.
std::optional<std::filesystem::path> imageURL(const QMimeData* data, const std::filesystem::path& cacheFolder);

} // namespace StudioPaste

} // namespace tovrel
