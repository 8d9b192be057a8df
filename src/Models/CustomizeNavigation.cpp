/*
 * Stores the page or Library route before notifying, so that a listener reading it back sees the
 * new value.
 */
#include "Models/CustomizeNavigation.h"

namespace tovrel {

void CustomizeNavigation::setSection(CustomizeSection section) {
    if (section == section_) return;
    section_ = section;
    sectionChanged_.notify();
}

void CustomizeNavigation::setLibraryRoute(std::optional<LibraryRoute> route) {
    if (route == libraryRoute_) return;
    libraryRoute_ = std::move(route);
    libraryRouteChanged_.notify();
}

} // namespace tovrel
