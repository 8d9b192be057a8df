#pragma once

#include "Models/CharmKind.h"
#include "Models/CharmSound.h"
#include "Utilities/CharmPalette.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

class Charm;
class SVGArtworkSource;

// The fixed table of the 161 built-in charms: one row per kind, in catalogue order.
namespace CollectionCharmCatalog {

struct Entry {
    CharmKind kind;
    std::string sourceFileName; // relative to the artwork folder: "Name.svg" or "Folder/Name.svg"
    double mass;                // the charm's mass; also scales its beads' masses
    double radiusRatio;         // radius relative to the rope's reference length
    CharmPalette palette;
    CharmSound sound;
    std::int64_t beadCount; // beads strung above the body in the artwork (split parameter)
    std::int64_t bodyRun;   // solid run where the body begins (split parameter); = beadCount
    bool cordDrawn;         // the artwork draws its own stretch of cord
    bool hangsByOwnCord;    // the charm hangs by a cord in its picture (the picture charm)

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The 161 rows: nine groups concatenated, built once on first use.
const std::vector<Entry>& entries();

// The first row of the kind, or none.
std::optional<Entry> entry(CharmKind kind);
std::optional<std::string> sourceFileName(CharmKind kind);

// One SVG charm per row, in catalogue order, each over a new picture from `source`.
std::vector<std::shared_ptr<const Charm>> charms(const SVGArtworkSource& source);

} // namespace CollectionCharmCatalog
} // namespace tovrel
