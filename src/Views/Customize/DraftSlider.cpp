/*
 * Maps a range of doubles onto the integer positions of a QSlider and passes the user's moves to
 * the draft, which holds the unrounded value. Signals from the slider feed the draft, and
 * showDraft() carries the draft back to the knob.
 */
#include "Views/Customize/DraftSlider.h"

#include "Views/Customize/FocusedWheel.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace tovrel {

DraftSlider::DraftSlider(double minimum, double maximum, std::function<double()> read, std::function<void(double)> write,
                         QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum), read_(std::move(read)),
      draft_(std::move(write)) {
    setRange(0, steps);
    setSingleStep(steps / 100);
    setPageStep(steps / 10);
    setFocusPolicy(Qt::StrongFocus);
    // The draft and knob take the bound value before the signals are connected, so construction
    // writes nothing through valueChanged.
    draft_.appear(read_());
    showDraft();
    connect(this, &QSlider::sliderPressed, this, [this] {
        if (onEditingChanged) onEditingChanged(true);
        draft_.setEditing(true);
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (onEditingChanged) onEditingChanged(false);
        draft_.setEditing(false);
        refresh(); // a clamp in the setter shows at once
    });
    // Programmatic moves are made under a signal blocker, so every change heard here is the user's.
    connect(this, &QSlider::valueChanged, this, [this](int position) { draft_.move(fromSteps(position)); });
}

// Gives the nearest step, held to the ends: in 0.5…2.5, 1.0 is a quarter of the way, so 2500. An
// empty or reversed range gives 0.
int DraftSlider::toSteps(double value) const {
    if (!(maximum_ > minimum_)) return 0;
    const double fraction = std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * steps));
}

double DraftSlider::fromSteps(int position) const {
    return minimum_ + (maximum_ - minimum_) * static_cast<double>(position) / steps;
}

void DraftSlider::wheelEvent(QWheelEvent* event) {
    if (takesWheel(*this, *event)) QSlider::wheelEvent(event);
}

void DraftSlider::refresh() {
    if (draft_.boundChanged(read_())) showDraft();
}

void DraftSlider::showDraft() {
    // Without the blocker, setValue would report the rounded position as a user's move and
    // overwrite the draft with it.
    const QSignalBlocker blocker(this);
    setValue(toSteps(draft_.draft()));
}

} // namespace tovrel
