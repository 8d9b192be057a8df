#pragma once

#include <QSlider>
#include <functional>

namespace tovrel {

// A rope slot's size, 0.6 to 1.6 in steps of 0.05. What the user does is written: every change
// while the knob is dragged, the value once more when the drag ends, and each keyboard, wheel,
// page-click or accessibility step once. Setting the size from the model never writes back.
class RopeSizeSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr double minimumSize = 0.6, maximumSize = 1.6, step = 0.05;

    explicit RopeSizeSlider(std::function<void(double)> write, QWidget* parent = nullptr);

    double size() const { return value() / 100.0; }
    // The model's size: moves the knob unless the user is dragging it.
    void setSize(double size);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void(double)> write_;
};

} // namespace tovrel
