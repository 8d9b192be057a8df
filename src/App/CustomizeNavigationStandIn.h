#pragma once

// Stands in for the Customize window's sections and navigation state until the Customize view
// lands with its own; replace the includes of this file with that header.

#include "Utilities/ChangeSignal.h"

#include <cstdint>

namespace tovrel {

enum class CustomizeSection : std::uint8_t { library, create, appearance, about };

// The window's current section; observers hear only real changes.
class CustomizeNavigation {
public:
    CustomizeSection section() const { return section_; }
    void setSection(CustomizeSection section) {
        if (section == section_) return;
        section_ = section;
        changed_.notify();
    }
    ChangeSignal& changed() { return changed_; }

private:
    CustomizeSection section_ = CustomizeSection::library;
    ChangeSignal changed_;
};

} // namespace tovrel
