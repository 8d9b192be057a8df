#pragma once

#include "Utilities/Geometry.h"

#include <optional>
#include <vector>

namespace tovrel {

// The parts the artwork splitter finds in a charm picture, in its unit square.
struct CharmArtworkRegions {
    // The hook of a hooked charm, all in the unit square.
    struct Hook {
        double barTop = 0;    // top of the hook's bar
        double eyeTop = 0;    // top of the eye's opening
        double eyeBottom = 0; // bottom of the eye's opening
        double centreX = 0;   // x of the hook's centre line
        double slotWidth = 0; // width of the slot leading into the eye; 0 when there is none

        friend constexpr bool operator==(const Hook&, const Hook&) = default;
    };

    Rect body;                   // the charm's body
    std::vector<Rect> beads;     // one rectangle per bead, top first
    std::optional<double> knotY; // y where the rope is knotted or enters the artwork
    std::optional<Hook> hook;    // for hooked charms where one was found

    friend bool operator==(const CharmArtworkRegions&, const CharmArtworkRegions&) = default;

    // The measures below are relative to the body's larger side s; each is 1 when s is not above 0.
    // Body height ÷ s.
    double topInset() const;
    // How far above the body's centre the knot lies, in units of the body's half side.
    double cordInset() const;
    // min(body height ÷ s, max(0.12, cordInset)).
    double knotInset() const;
};

} // namespace tovrel
