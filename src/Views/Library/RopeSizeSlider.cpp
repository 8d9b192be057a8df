#include "Views/Library/RopeSizeSlider.h"

#include "Views/Customize/FocusedWheel.h"

#include <cmath>

namespace tovrel {

RopeSizeSlider::RopeSizeSlider(std::function<void(double)> write, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), write_(std::move(write)) {
    setRange(static_cast<int>(minimumSize * 100), static_cast<int>(maximumSize * 100));
    setSingleStep(static_cast<int>(step * 100));
    setPageStep(static_cast<int>(step * 100) * 2);
    setAccessibleName("Size");
    setFocusPolicy(Qt::StrongFocus); // never focused by the wheel: scrolling past it leaves the size alone
    // Dragging: each change, then the final value once more.
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (isSliderDown()) write_(value / 100.0);
    });
    connect(this, &QSlider::sliderReleased, this, [this] { write_(size()); });
    // Not dragging: the position already holds the step's result, the value does not yet.
    connect(this, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || isSliderDown()) return;
        write_(sliderPosition() / 100.0);
    });
}

void RopeSizeSlider::wheelEvent(QWheelEvent* event) {
    if (takesWheel(*this, *event)) QSlider::wheelEvent(event);
}

void RopeSizeSlider::setSize(double size) {
    if (isSliderDown()) return;
    setValue(static_cast<int>(std::lround(size * 100)));
}

} // namespace tovrel
