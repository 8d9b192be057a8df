#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QProgressBar;

namespace tovrel {

struct StudioContext;

// The empty studio: what it takes, a button for the open panel, and "Reading image…" while a
// picture loads, inside a dashed outline.
class StudioDropZone : public QWidget {
public:
    explicit StudioDropZone(const StudioContext& context, QWidget* parent = nullptr);
    QWidget* chooseButton() const;
    QWidget* loadingRow() const { return loading_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const StudioContext& context_;
    QWidget* choose_;
    QWidget* loading_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
