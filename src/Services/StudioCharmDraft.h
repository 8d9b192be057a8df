#pragma once

#include "Models/CharmMetrics.h"
#include "Utilities/CharmPalette.h"

#include <QImage>

namespace tovrel {

// The charm as the studio would save it now.
struct StudioCharmDraft {
    QImage square;          // the cut-out fitted onto the transparent 512 × 512 canvas
    CharmMetrics metrics;   // mass after the weight scale, the chosen radius ratio, the analysed knot
    CharmPalette palette;   // from analysis
    double analysedMass = 0; // before the weight scale
};

} // namespace tovrel
