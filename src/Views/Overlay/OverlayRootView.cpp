#include "Views/Overlay/OverlayRootView.h"

#include "Platform/SerialPainting.h"
#include "Views/Overlay/OverlayShape.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "Views/Overlay/RopeDamage.h"

#include <QBackingStore>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <chrono>
#include <cmath>

namespace tovrel {

OverlayRootView::OverlayRootView(OverlayViewModel& viewModel, OverlayServices& services,
                                 std::optional<CharmMenuActions> menu, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), services_(services), menu_(std::move(menu)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    setMouseTracking(false);
    subscription_ = viewModel_.changed().subscribe([this] { repaintChanges(); });
}

double OverlayRootView::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool OverlayRootView::hitsCharm(QPointF point) const {
    for (const OverlayPointer::Disc& disc : viewModel_.grabDiscs()) {
        if (!(disc.radius > 0)) continue;
        if (Point{point.x(), point.y()}.distance(disc.center) <= disc.radius) return true;
    }
    return false;
}

void OverlayRootView::setTracksDrawnShape(bool tracks) {
    tracksShape_ = tracks;
    shape_.clear();
    damage_.reset();
    changed_.reset();
    update();
}

RopeCanvasView OverlayRootView::canvas() const {
    return viewModel_.canvas();
}

void OverlayRootView::repaintChanges() {
    // Only where the rope was in the last frame and is in this one; the whole view while the
    // drawn shape is tracked, which needs every pixel.
    if (tracksShape_) {
        update();
        return;
    }
    const QSizeF size(width(), height());
    RopeCanvasView frame = canvas();
    frame.settle(size.height());
    update(damage_.advance(RopeDamage::area(frame, size, devicePixelRatioF()), size));
    changed_ = std::move(frame);
}

void OverlayRootView::resizeEvent(QResizeEvent* event) {
    damage_.reset();
    QWidget::resizeEvent(event);
}

void OverlayRootView::paintEvent(QPaintEvent* event) {
    ++paintCount_;
    // Every change since is in the kept canvas: each one replaces it.
    const bool asked = changed_.has_value();
    const RopeCanvasView canvas = asked ? std::move(*changed_) : this->canvas();
    changed_.reset();
    const QSizeF size(width(), height());
    const double opacity = viewModel_.opacity();
    const auto draw = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        canvas.draw(painter, size);
    };

    // The window's backing store is an image the compositor's copy is made from: the frame is
    // painted straight into it (already cleared, as the window is translucent), off the main
    // thread while the main thread waits, with no copy of its own.
    QBackingStore* store = window()->backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    if (image && !tracksShape_) {
        // A repaint this view asked for covers at least its change's region, which holds every
        // pixel of the last frame and of this one, and the store is clear outside the last frame:
        // the frame draws nothing beyond the region, and needs no clip but the region's box (a
        // rectangle keeps the raster engine's and the cord's fast paths). Any other paint, an
        // exposure, keeps within its own region.
        const QRegion region = asked ? QRegion(event->region().boundingRect()) : event->region();
        SerialPainting::run([&] {
            QPainter painter(image);
            painter.translate(offset);
            painter.setClipRegion(region);
            draw(painter);
        });
        return;
    }

    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (frame_.size() != pixels) {
        frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        frame_.setDevicePixelRatio(ratio);
    }
    SerialPainting::run([&] {
        frame_.fill(Qt::transparent);
        QPainter painter(&frame_);
        draw(painter);
    });
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), frame_);
    if (tracksShape_) {
        std::vector<X11Overlay::IntRect> shape = drawnRectangles(frame_);
        if (shape != shape_) {
            shape_ = std::move(shape);
            if (onDrawnShape) onDrawnShape(shape_);
        }
    }
}

void OverlayRootView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hitsCharm(event->position())) {
        event->ignore();
        return;
    }
    dragging_ = true;
    tracker_.reset();
    tracker_.add(now(), {event->position().x(), event->position().y()});
    viewModel_.dragChanged({event->position().x(), event->position().y()}, {});
    event->accept();
}

void OverlayRootView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const Point location{event->position().x(), event->position().y()};
    tracker_.add(now(), location);
    viewModel_.dragChanged(location, tracker_.velocity());
}

void OverlayRootView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    const Point location{event->position().x(), event->position().y()};
    tracker_.add(now(), location);
    viewModel_.dragEnded(location, tracker_.velocity());
    tracker_.reset();
}

void OverlayRootView::contextMenuEvent(QContextMenuEvent* event) {
    if (!menu_ || !hitsCharm(event->pos())) return;
    QMenu menu(this);
    const CharmMenuActions actions = *menu_;
    menu.addAction(QString::fromUtf8(kLibraryTitle), [actions] {
        if (actions.openLibrary) actions.openLibrary();
    });
    menu.addAction(QString::fromUtf8(kHideTitle), [actions] {
        if (actions.hideCharm) actions.hideCharm();
    });
    menu.exec(event->globalPos());
}

bool OverlayRootView::accepts(const QMimeData& data) const {
    return services_.acceptsDrop(data.formats());
}

void OverlayRootView::dragEnterEvent(QDragEnterEvent* event) {
    if (!accepts(*event->mimeData()) || !hitsCharm(event->position())) {
        event->ignore();
        return;
    }
    viewModel_.setDropTargeted(true);
    event->acceptProposedAction();
}

void OverlayRootView::dragMoveEvent(QDragMoveEvent* event) {
    const bool over = accepts(*event->mimeData()) && hitsCharm(event->position());
    viewModel_.setDropTargeted(over);
    if (over) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void OverlayRootView::dragLeaveEvent(QDragLeaveEvent*) {
    viewModel_.setDropTargeted(false);
}

void OverlayRootView::dropEvent(QDropEvent* event) {
    if (!accepts(*event->mimeData()) || !hitsCharm(event->position())) {
        viewModel_.setDropTargeted(false);
        event->ignore();
        return;
    }
    const Point location{event->position().x(), event->position().y()};
    OverlayViewModel& viewModel = viewModel_;
    event->acceptProposedAction();
    services_.resolveDrop(*event->mimeData(), [&viewModel, location](std::vector<std::filesystem::path> files) {
        viewModel.handleDrop(files, location);
    });
}

} // namespace tovrel
