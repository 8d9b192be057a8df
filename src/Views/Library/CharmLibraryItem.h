#pragma once

#include "Models/CharmID.h"
#include "Models/RopeStyle.h"

#include <string>
#include <vector>

namespace tovrel {

// One card of the charm grid: a catalogue entry's texts, or a user-made charm's.
struct CharmLibraryItem {
    CharmID id;
    std::string name;
    std::string region;
    std::string description;
    std::vector<std::string> tags;
    std::string categoryID;

    // Name, region, description and each tag, joined with single spaces.
    std::string searchText() const;
    bool isCustom() const { return id.isCustom(); }

    friend bool operator==(const CharmLibraryItem&, const CharmLibraryItem&) = default;
};

// One shown slot of the rope, top first.
struct RopeSlot {
    int id = 0; // the shown-slot index
    CharmID charm = CharmID::shipped();
    std::string name;
    double size = 1;

    int slot() const { return id; }
    friend bool operator==(const RopeSlot&, const RopeSlot&) = default;
};

// One card of the rope-style grid.
struct RopeItem {
    RopeStyle id;
    std::string name;
    std::string summary;

    friend bool operator==(const RopeItem&, const RopeItem&) = default;
};

} // namespace tovrel
