#pragma once

#include "Platform/X11Overlay.h"
#include "Services/OverlayPointer.h"
#include "Utilities/ChangeSignal.h"
#include "Views/Overlay/OverlayViewModel.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "Views/Overlay/RopeDamage.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovrel {

// The charm's context-menu actions, filled by the application shell.
struct CharmMenuActions {
    std::function<void()> openLibrary;
    std::function<void()> hideCharm;
};

// What fills the overlay panel: draws the rope and its charms, and within the charms' grab
// discs turns a press into a charm drag with a release velocity, offers the context menu and
// takes drops. Holds no state of its own beyond the drag's pointer samples. Main thread only.
class OverlayRootView : public QWidget {
public:
    OverlayRootView(OverlayViewModel& viewModel, OverlayServices& services, std::optional<CharmMenuActions> menu,
                    QWidget* parent = nullptr);

    // Whether a point of the view lies on a grab disc.
    bool hitsCharm(QPointF point) const;
    // Keeps the frame's drawn pixels as rectangles after each paint (no compositor).
    void setTracksDrawnShape(bool tracks);
    // Called after a paint when the drawn rectangles changed.
    std::function<void(const std::vector<X11Overlay::IntRect>&)> onDrawnShape;
    // Frames painted so far.
    int paintCount() const { return paintCount_; }

    static constexpr const char* kLibraryTitle = "Library…";
    static constexpr const char* kHideTitle = "Hide Charm";

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QMimeData& data) const;
    RopeCanvasView canvas() const;
    // Asks for a repaint of what the last change touched.
    void repaintChanges();
    static double now();

    OverlayViewModel& viewModel_;
    OverlayServices& services_;
    std::optional<CharmMenuActions> menu_;
    ChangeSignal::Subscription subscription_;
    OverlayPointer::VelocityTracker tracker_;
    bool dragging_ = false;
    RopeDamage damage_;
    // The canvas of the last change with its routed cord, for the repaint it asked for: the cord
    // is routed once a frame, for the damage and the drawing.
    std::optional<RopeCanvasView> changed_;
    QImage frame_;
    bool tracksShape_ = false;
    std::vector<X11Overlay::IntRect> shape_;
    int paintCount_ = 0;
};

} // namespace tovrel
