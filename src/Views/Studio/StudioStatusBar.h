#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>

class QLabel;

namespace tovrel {

class CharmStudioViewModel;

// The studio's bottom row: what was detected, and the error or "Updating preview…".
class StudioStatusBar : public QWidget {
public:
    explicit StudioStatusBar(CharmStudioViewModel& model, QWidget* parent = nullptr);
    QLabel* summary() const { return summary_; }
    QLabel* error() const { return error_; }
    QWidget* updating() const { return updating_; }

private:
    void refresh();

    CharmStudioViewModel& model_;
    QLabel* summary_;
    QLabel* error_;
    QWidget* updating_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
