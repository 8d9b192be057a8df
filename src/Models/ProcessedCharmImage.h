#pragma once

#include "Models/CharmMetrics.h"
#include "Utilities/CharmPalette.h"

#include <string>

namespace tovrel {

// A finished charm picture on its way to the store: the square picture as PNG bytes and what
// the analysis found in it.
struct ProcessedCharmImage {
    std::string pngData;   // the PNG file's bytes
    int pixelWidth = 0;    // the square's side, pixels
    CharmMetrics metrics;  // kept in the charm's record
    CharmPalette palette;  // kept in the charm's record

    friend bool operator==(const ProcessedCharmImage&, const ProcessedCharmImage&) = default;
};

} // namespace tovrel
