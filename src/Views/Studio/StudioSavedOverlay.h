#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>

class QLabel;

namespace tovrel {

class CharmStudioViewModel;
class CharmView;
class TovrelPrimaryButton;
class TovrelSecondaryButton;

// Laid over the studio once its charm is saved: the charm, where it went, Make Another and Done.
// It takes every click and key meant for the studio behind it.
class StudioSavedOverlay : public QWidget {
public:
    explicit StudioSavedOverlay(CharmStudioViewModel& model, QWidget* parent = nullptr);
    QLabel* message() const { return message_; }
    QLabel* onRope() const { return onRope_; }
    TovrelSecondaryButton* makeAnother() const { return another_; }
    TovrelPrimaryButton* doneButton() const { return done_; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CharmStudioViewModel& model_;
    QWidget* card_;
    CharmView* charm_;
    QLabel* message_;
    QLabel* onRope_;
    TovrelSecondaryButton* another_;
    TovrelPrimaryButton* done_;
};

} // namespace tovrel
