#pragma once

#include "Utilities/ISO8601.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace tovrel {

class AppFolders;

// Turns what is dropped onto the charm into local files. Files dragged from a file manager
// arrive as `file:` URLs and are used where they are; any other content (a picture dragged out
// of a browser, raw data) is copied into its own UUID sub-folder of the per-user drops folder.
// Web URLs are never fetched and text is never taken.
namespace DroppedItems {

// Entries of the drops folder older than this are removed by the next drop, seconds.
inline constexpr int kKeptSeconds = 86'400;

// The content types a drop may carry, in order: file URLs, images, movies, sounds, PDF, data.
const QStringList& acceptedTypes();
// Whether the drop carries a local file or content that could be kept.
bool canAccept(const QMimeData& data);

// $XDG_CACHE_HOME/<identifier>/Drops, kept private to the user.
std::filesystem::path folder(const AppFolders& folders);

// Reads the drop now (call it inside the drop event: the data lives only as long as the event),
// then on a worker thread removes old copies and keeps new ones, and calls `completion` once,
// later, on the main thread, with the files in drop order (possibly none).
void resolve(const QMimeData& data, const std::filesystem::path& folder,
             std::function<void(std::vector<std::filesystem::path>)> completion);

// The name of a kept copy: the suggested name cleaned (trimmed, "/" as "-", no leading dots,
// no control characters, at most 255 bytes), with the type's extension when it has none;
// "Dropped item" when nothing usable is suggested.
std::string fileName(const std::optional<std::string>& suggestedName, const std::string& mimeType);

// Removes the folder's entries made more than a day before `now` (birth time, or the
// modification time where the file system keeps none), without following symlinks.
void clearOld(const std::filesystem::path& folder, SystemTime now);

} // namespace DroppedItems

} // namespace tovrel
