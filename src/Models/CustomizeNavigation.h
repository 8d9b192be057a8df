#pragma once

#include "Utilities/ChangeSignal.h"
#include "Models/CustomizeSection.h"
#include "Models/LibraryRoute.h"

#include <optional>

namespace tovrel {

// The Customize window's navigation: the page shown and at most one pending Library route.
// Owned by the window controller for the life of the process, so closing the window keeps it.
// Main thread only.
class CustomizeNavigation {
public:
    CustomizeNavigation() = default;
    CustomizeNavigation(const CustomizeNavigation&) = delete;
    CustomizeNavigation& operator=(const CustomizeNavigation&) = delete;

    CustomizeSection section() const { return section_; }
    // Storing the section already shown notifies nobody.
    void setSection(CustomizeSection section);

    const std::optional<LibraryRoute>& libraryRoute() const { return libraryRoute_; }
    // A route equal to the pending one notifies nobody; a new route replaces an unconsumed one.
    void setLibraryRoute(std::optional<LibraryRoute> route);

    ChangeSignal& sectionChanged() { return sectionChanged_; }
    ChangeSignal& libraryRouteChanged() { return libraryRouteChanged_; }

private:
    CustomizeSection section_ = CustomizeSection::library;
    std::optional<LibraryRoute> libraryRoute_;
    ChangeSignal sectionChanged_;
    ChangeSignal libraryRouteChanged_;
};

} // namespace tovrel
