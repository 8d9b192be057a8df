#include "Services/WindowCentering.h"

#include "Services/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <set>

namespace tovrel {

namespace {

constexpr int watchMilliseconds = 5000;

// Follows one window's size after it was placed, until its deadline: content that settles in more
// than one step, or a frame that arrives late, is placed again each time, unless the user moved
// the window. A child of the window, so it never outlives it.
class FirstResizeWatch final : public QObject {
public:
    FirstResizeWatch(QWidget* window, QPoint placed, QRect area)
        : QObject(window), window_(window), placed_(placed), area_(area), frame_(window->frameGeometry().size()),
          client_(window->size()) {
        window->installEventFilter(this);
        QTimer::singleShot(watchMilliseconds, this, [this] { end(); });
    }

    ~FirstResizeWatch() override { live().erase(this); }

    static void start(QWidget* window, QPoint placed, QRect area) {
        // A newer placement replaces an older watch of the same window.
        if (FirstResizeWatch* old = of(window)) old->end();
        live().insert(new FirstResizeWatch(window, placed, area));
    }

    // The live watch of `window`, if any.
    static FirstResizeWatch* of(const QWidget* window) {
        for (FirstResizeWatch* watch : live())
            if (watch->window_ == window) return watch;
        return nullptr;
    }

    void notePlaced(QPoint placed) {
        placed_ = placed;
        frame_ = window_->frameGeometry().size();
        client_ = window_->size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || ended_) return false;
        // A new content size, or the window manager's frame arriving after mapping: the same rule
        // for the frame's new size.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            (window_->size() != client_ || window_->frameGeometry().size() != frame_))
            placeAgain();
        return false;
    }

private:
    void placeAgain() {
        const QPoint at = window_->frameGeometry().topLeft();
        const QPoint offset = window_->geometry().topLeft() - at; // the frame's left and top edges
        if (!WindowPlacement::isStillAt({double(at.x()), double(at.y())}, {double(placed_.x()), double(placed_.y())},
                                        {double(offset.x()), double(offset.y())}))
            return;
        const QPoint placed = WindowCentering::origin(window_->frameGeometry().size(), area_);
        if (placed != at) WindowCentering::placeFrame(window_, placed);
        notePlaced(placed);
    }

    void end() {
        if (ended_) return;
        ended_ = true;
        live().erase(this);
        if (window_) window_->removeEventFilter(this);
        deleteLater();
    }

    static std::set<FirstResizeWatch*>& live() {
        static std::set<FirstResizeWatch*> watches;
        return watches;
    }

    QPointer<QWidget> window_;
    QPoint placed_;
    QRect area_;
    QSize frame_;
    QSize client_; // the content's size when placed; a change of it is the resize followed
    bool ended_ = false;
};

void sizeToContent(QWidget* window) {
    window->ensurePolished();
    if (window->layout()) window->layout()->activate();
    const bool sized = window->testAttribute(Qt::WA_Resized) && window->width() > 1 && window->height() > 1;
    if (sized) return;
    const QSize fitting = window->sizeHint();
    if (fitting.width() >= 1 && fitting.height() >= 1) window->resize(fitting);
}

} // namespace

QPoint WindowCentering::origin(QSize size, const QRect& area) {
    const Point point = WindowPlacement::origin({double(size.width()), double(size.height())},
                                                {double(area.x()), double(area.y()), double(area.width()), double(area.height())});
    return {int(point.x), int(point.y)};
}

QScreen* WindowCentering::screenUnderPointer() {
    const QPoint pointer = QCursor::pos();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(pointer)) return screen;
    return QGuiApplication::primaryScreen();
}

void WindowCentering::placeFrame(QWidget* window, QPoint frameOrigin) {
    // Once the frame is known, place the client area inside it: moving a framed window by its
    // frame position is applied twice by some window managers (gravity on top of Qt's offset).
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame.size() == client.size()) {
        window->move(frameOrigin);
        return;
    }
    window->setGeometry(QRect(frameOrigin + (client.topLeft() - frame.topLeft()), client.size()));
}

void WindowCentering::center(QWidget* window) {
    sizeToContent(window);
    QScreen* screen = screenUnderPointer();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint placed = origin(window->frameGeometry().size(), area);
    window->move(placed);
    FirstResizeWatch::start(window, placed, area);
}

void WindowCentering::recenterAfterShowing(QWidget* window) {
    QScreen* screen = screenUnderPointer();
    if (!screen) return;
    const QPoint placed = origin(window->frameGeometry().size(), screen->availableGeometry());
    placeFrame(window, placed);
    if (FirstResizeWatch* watch = FirstResizeWatch::of(window)) watch->notePlaced(placed);
}

void WindowCentering::centerIfOpening(QWidget* window) {
    if (!window->isVisible() && !window->isMinimized()) center(window);
}

} // namespace tovrel
