/*
 * Logs the request without opening a window and calls `received`, if one is given, before
 * `present` returns.
 */
#include "Services/StudioHandoff.h"

#include "Utilities/Logger.h"

namespace tovrel {

void LoggingStudioHandoff::present(const std::optional<std::filesystem::path>& picture,
                                   std::function<void()> received) {
    Logger::app().notice(picture ? "Studio asked to open " + picture->string() + "." : "Studio asked to open empty.");
    if (received) received();
}

} // namespace tovrel
