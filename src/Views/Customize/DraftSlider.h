#pragma once

#include "Views/Customize/SliderDraft.h"

#include <QSlider>
#include <functional>

namespace tovrel {

// A horizontal slider over a range of doubles (about 10,000 steps) bound to a setting through
// a draft: while the user drags, every movement is written and the draft once more at the end;
// otherwise the knob follows `refresh()`. Steps without a drag (keys, wheel, page steps,
// assistive tools) are written once each.
class DraftSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int steps = 10000;

    DraftSlider(double minimum, double maximum, std::function<double()> read, std::function<void(double)> write,
                QWidget* parent = nullptr);

    // Takes the bound value again unless the user is dragging.
    void refresh();
    double draft() const { return draft_.draft(); }
    bool isEditing() const { return draft_.isEditing(); }
    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    int toSteps(double value) const;
    double fromSteps(int position) const;

    // Told when a drag begins (true) and ends (false, before the final write).
    std::function<void(bool)> onEditingChanged;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void showDraft();

    double minimum_, maximum_;
    std::function<double()> read_;
    SliderDraft draft_;
};

} // namespace tovrel
