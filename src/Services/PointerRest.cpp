#include "Services/PointerRest.h"

namespace tovrel {

bool PointerRest::observe(const Frame& frame) {
    if (!lastPointer_ || !(*lastPointer_ == frame.pointer)) {
        lastPointer_ = frame.pointer;
        stillSince_ = frame.now;
    }
    // Over a charm the tick must keep testing the hover (and, on the desktop level, whether a
    // window still covers the charm), so the clock keeps reading the pointer there.
    if (!frame.sleeping || frame.overCharm || frame.dragging || frame.dropHovers || frame.buttonsDown) return false;
    return frame.now - stillSince_ >= kStillSeconds;
}

void PointerRest::noteActivity(double now) {
    stillSince_ = now;
}

} // namespace tovrel
