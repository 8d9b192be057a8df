#pragma once

#include "Utilities/ChangeSignal.h"

#include <QScrollArea>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tovrel {

class CharmStudioViewModel;
class SegmentedPicker;
class SliderRow;

// The "Background" section: the removal method and what belongs to it.
class StudioBackgroundControls : public QWidget {
public:
    explicit StudioBackgroundControls(CharmStudioViewModel& model, QWidget* parent = nullptr);
    QButtonGroup* methods() const { return methods_; }
    SegmentedPicker* subjectPicker() const { return subjects_; }
    SliderRow* tolerance() const { return tolerance_; }
    QLabel* note() const { return note_; }

private:
    void refresh();

    CharmStudioViewModel& model_;
    QButtonGroup* methods_;
    QWidget* detail_;
    QVBoxLayout* detailLayout_;
    SegmentedPicker* subjects_ = nullptr;
    int subjectOptions_ = -1;
    SliderRow* tolerance_;
    QLabel* toleranceCaption_;
    QLabel* note_;
    ChangeSignal::Subscription subscription_;
};

// The right column: background controls, the charm's name, size, weight and fill, and the
// physics they give. Each slider drag and each spell of typing in the name is one undo step.
class StudioPropertiesPanel : public QScrollArea {
public:
    explicit StudioPropertiesPanel(CharmStudioViewModel& model, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    StudioBackgroundControls* background() const { return background_; }
    const std::vector<SliderRow*>& sliders() const { return sliders_; }
    QWidget* physics() const { return physics_; }

    // "12%", "×1.00": the value texts in the user's locale.
    static QString percent(double value);
    static QString weightDescription(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    CharmStudioViewModel& model_;
    StudioBackgroundControls* background_;
    QLineEdit* name_;
    std::vector<SliderRow*> sliders_;
    QWidget* physics_;
    QLabel* mass_;
    QLabel* analysed_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
