#pragma once

namespace tovrel {

// Recognises swings of the rope from the horizontal position of its end, frame by frame.
class SwingCounter {
public:
    // `offsetFromAnchor`: the rope end's x minus the anchor's x, in points; `ropeLength` in points.
    // True when this observation completes a swing: the end crossed from beyond one edge of
    // the dead band (a fiftieth of the length either side) to beyond the other.
    bool observe(double offsetFromAnchor, double ropeLength);

    friend bool operator==(const SwingCounter&, const SwingCounter&) = default;

private:
    int lastSide = 0; // −1, 0 (not yet seen outside the band) or +1
};

} // namespace tovrel
