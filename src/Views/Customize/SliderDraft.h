#pragma once

#include <functional>

namespace tovrel {

// The value a slider shows while the user drags it. During a drag each movement is written
// through, and the draft once more when the drag ends; while nobody drags, the draft follows the
// bound value. A change the user makes without dragging (keys, wheel, page steps) is written
// once. Pure rules; the slider widgets drive it.
class SliderDraft {
public:
    // `write` stores a value in the bound setting.
    explicit SliderDraft(std::function<void(double)> write) : write_(std::move(write)) {}

    double draft() const { return draft_; }
    bool isEditing() const { return isEditing_; }

    // The control came on screen with the bound value.
    void appear(double bound) { draft_ = bound; }
    // The user began (true) or ended (false) a drag; the end writes the draft.
    void setEditing(bool editing);
    // The user moved the knob to `value`: written at once while dragging; a step made without a
    // drag is written too, once.
    void move(double value);
    // The bound value changed elsewhere: the draft follows unless the user is dragging. Returns
    // whether the draft took it (the knob must be moved without writing back).
    bool boundChanged(double bound);

private:
    std::function<void(double)> write_;
    double draft_ = 0;
    bool isEditing_ = false;
};

} // namespace tovrel
