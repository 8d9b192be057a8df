#pragma once

#include "Utilities/Geometry.h"

#include <optional>

namespace tovrel {

// Whether the overlay's frame clock may rest: stop reading the pointer every throttled frame
// and wait for the pointer's own motion and button events instead. Only a sleeping rope with
// nothing in hand and the pointer still, off the charms, for a moment may rest; every frame
// that sees otherwise, and every pointer event, ends the rest.
class PointerRest {
public:
    // How long the pointer must stay where it is before the clock may rest, seconds.
    static constexpr double kStillSeconds = 1.0;

    // What one frame saw.
    struct Frame {
        double now = 0;           // seconds
        Point pointer;            // where the pointer is (any fixed unit)
        bool sleeping = false;    // the rope sleeps
        bool overCharm = false;   // a charm lies under the pointer, hidden by a window or not
        bool dragging = false;    // a charm is held
        bool dropHovers = false;  // a drag from another program hovers over a charm
        bool buttonsDown = false; // a mouse button is held
    };

    // Notes the frame; true when the clock may rest after it.
    bool observe(const Frame& frame);
    // The pointer moved or a button was pressed, as its own events tell: the stillness counts
    // afresh from `now`.
    void noteActivity(double now);

private:
    std::optional<Point> lastPointer_;
    double stillSince_ = 0;
};

} // namespace tovrel
