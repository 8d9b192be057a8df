/*
 * begin() looks for the marker before writing its own, which would otherwise pass for one left
 * behind, and end() deletes it.
 */
#include "Platform/RunMarker.h"

#include "Platform/AtomicFile.h"
#include "Utilities/Logger.h"

namespace tovrel {

bool RunMarker::begin() {
    std::error_code error;
    // A dangling link counts as a marker too.
    const bool leftBehind = std::filesystem::exists(std::filesystem::symlink_status(path_, error));
    const WriteResult written = replaceFileAtomically(path_, "running\n");
    if (!written) Logger::app().error("The run marker could not be written: " + written.error());
    return leftBehind;
}

void RunMarker::end() {
    std::error_code error;
    std::filesystem::remove(path_, error);
}

} // namespace tovrel
