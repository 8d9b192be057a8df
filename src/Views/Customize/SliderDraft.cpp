/*
 * Holds the slider's draft apart from the bound setting, so an outside change cannot pull the knob
 * away during a drag.
 */
#include "Views/Customize/SliderDraft.h"

namespace tovrel {

void SliderDraft::setEditing(bool editing) {
    isEditing_ = editing;
    if (!editing) write_(draft_);
}

void SliderDraft::move(double value) {
    const bool changed = value != draft_;
    draft_ = value;
    // Outside a drag even an unchanged value is written.
    if (changed || !isEditing_) write_(draft_);
}

bool SliderDraft::boundChanged(double bound) {
    if (isEditing_) return false;
    draft_ = bound;
    return true;
}

} // namespace tovrel
