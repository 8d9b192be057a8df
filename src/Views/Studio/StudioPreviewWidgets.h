#pragma once

#include "Models/Charms/Charm.h"
#include "Utilities/ChangeSignal.h"
#include "Views/Studio/PreviewRopeDriver.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>

class QToolButton;

namespace tovrel {

// The preview stages' dark backdrop, sRGB white 0.13.
inline constexpr int kStageGrey = 33;

// Makes `stage` the previews' rounded stage: what its descendants draw through
// `clipToPreviewStage` stays inside its corners of `radius`, within its 1-point border.
void markPreviewStage(QWidget* stage, double radius);
// Clips `painter`, painting `widget`, to the shape of the stage it lies on (if any).
void clipToPreviewStage(QPainter& painter, const QWidget* widget);

// Light and darker grey squares of `cell` points, the first at the top left, behind a cut-out.
class CheckerboardView : public QWidget {
public:
    explicit CheckerboardView(double cell = 8, QWidget* parent = nullptr);
    // The picture drawn over the board, fitted and padded 12 points; none shows the board alone.
    void setImage(std::optional<QImage> image);

    static void paintBoard(QPainter& painter, QSizeF size, double cell);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cell_;
    std::optional<QImage> image_;
};

// A charm on a small simulated rope, drawn at most 60 times a second while it moves.
class StudioRopePreview : public QWidget {
public:
    StudioRopePreview(CharmRef charm, bool reducesMotion, QWidget* parent = nullptr);
    // A new charm reaches the rope only when its picture or its metrics differ.
    void setCharm(CharmRef charm);
    void setReducesMotion(bool value);
    PreviewRopeDriver& driver() { return driver_; }
    QToolButton* swingButton() const { return swing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRectF canvasRect() const;
    void followPause();
    void refreshSwing();

    PreviewRopeDriver driver_;
    CharmRef charm_;
    bool reducesMotion_;
    bool configured_ = false;
    QTimer frames_;
    QElapsedTimer clock_;
    QToolButton* swing_;
    ChangeSignal::Subscription paused_, snapshot_;
};

} // namespace tovrel
