#include "Views/Notifications/NotificationCardPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace tovrel {

namespace {

constexpr double kEntrance = 0.42;
constexpr double kExit = 0.25;
constexpr double kFade = 0.2;

double easeOut(double t) { return 1 - std::pow(1 - std::clamp(t, 0.0, 1.0), 3); }
double easeIn(double t) { return std::pow(std::clamp(t, 0.0, 1.0), 2); }

} // namespace

NotificationCardPanel::NotificationCardPanel(CardGlass glass)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                           Qt::WindowStaysOnTopHint),
      glass_(glass) {
    setObjectName(QString::fromLatin1(kRole));
    setWindowRole(QString::fromLatin1(kRole));
    setWindowTitle(QStringLiteral("Tovrel Notification"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(kOuterSize.toSize());
    animation_.setInterval(16);
    connect(&animation_, &QTimer::timeout, this, [this] { stepAnimation(); });
}

std::optional<QRectF> NotificationCardPanel::cardRect() const {
    if (!layout_) return std::nullopt;
    return QRectF(hostingOrigin_ + kCardInHosting, layout_->card.size());
}

QRectF NotificationCardPanel::imageRect(const QImage& image) const {
    double m = NotificationCardPainter::kShadowMargin;
    return QRectF(hostingOrigin_ + kCardInHosting - QPointF(m, m), image.deviceIndependentSize());
}

std::size_t NotificationCardPanel::cachedBytes() const {
    return static_cast<std::size_t>(image_.sizeInBytes() + leaving_.sizeInBytes());
}

void NotificationCardPanel::setCard(const std::optional<CardPresentation>& card, bool reducesMotion) {
    reducesMotion_ = reducesMotion;
    bool newCard = card && (!card_ || card_->token != card->token);
    if (!card) {
        if (card_) {
            leaving_ = image_;
            leavingOrigin_ = hostingOrigin_;
            exiting_ = true;
            exitClock_.start();
            animation_.start();
        }
        card_.reset();
        layout_.reset();
        image_ = QImage();
        if (onHover && look_.hovering) onHover(false);
        look_ = {};
        updateRegion();
        update();
        return;
    }
    if (newCard) {
        if (card_) {
            leaving_ = image_;
            leavingOrigin_ = hostingOrigin_;
            exiting_ = true;
            exitClock_.start();
        }
        look_ = {}; // a new card starts unhovered
        entering_ = true;
        entranceClock_.start();
        animation_.start();
    }
    card_ = card;
    layout_ = NotificationCardLayout::make(*card_);
    rerender();
    updateRegion();
}

void NotificationCardPanel::rerender() {
    if (!layout_) return;
    QRectF before = image_.isNull() ? QRectF() : imageRect(image_);
    image_ = NotificationCardPainter::render(*layout_, look_, glass_, devicePixelRatioF(), palette());
    update(before.united(imageRect(image_)).toAlignedRect());
}

void NotificationCardPanel::setHostingOrigin(QPointF origin) {
    if (origin == hostingOrigin_) return;
    QRectF before = image_.isNull() ? QRectF() : imageRect(image_);
    hostingOrigin_ = origin;
    if (!image_.isNull()) update(before.united(imageRect(image_)).toAlignedRect());
    updateRegion();
}

std::vector<X11Overlay::IntRect> NotificationCardPanel::regionFor(const QRectF& card, double radius, double scale) {
    // Device rows: full width in the middle, inset along the corners' arcs.
    std::vector<X11Overlay::IntRect> rects;
    int left = static_cast<int>(std::lround(card.left() * scale));
    int right = static_cast<int>(std::lround(card.right() * scale));
    int top = static_cast<int>(std::lround(card.top() * scale));
    int bottom = static_cast<int>(std::lround(card.bottom() * scale));
    double r = radius * scale;
    int cornerRows = std::min(static_cast<int>(std::ceil(r)), (bottom - top) / 2);
    auto inset = [&](double rowCentreFromEdge) {
        double dy = r - rowCentreFromEdge;
        if (dy <= 0) return 0;
        return static_cast<int>(std::lround(r - std::sqrt(std::max(0.0, r * r - dy * dy))));
    };
    for (int i = 0; i < cornerRows; ++i) {
        int in = inset(i + 0.5);
        rects.push_back({left + in, top + i, right - left - 2 * in, 1});
    }
    rects.push_back({left, top + cornerRows, right - left, bottom - top - 2 * cornerRows});
    for (int i = cornerRows - 1; i >= 0; --i) {
        int in = inset(i + 0.5);
        rects.push_back({left + in, bottom - 1 - i, right - left - 2 * in, 1});
    }
    std::erase_if(rects, [](const X11Overlay::IntRect& r) { return r.width <= 0 || r.height <= 0; });
    return rects;
}

void NotificationCardPanel::updateRegion() {
    std::optional<QRectF> card = cardRect();
    region_ = card ? regionFor(*card, NotificationCardLayout::kCornerRadius, devicePixelRatioF())
                   : std::vector<X11Overlay::IntRect>{};
    if (!testAttribute(Qt::WA_WState_Created)) return;
    auto window = static_cast<std::uint32_t>(winId());
    X11Overlay::setInputRegion(window, region_);
    if (glass_ == CardGlass::opaque) {
        // An empty shape would give the window back its whole rectangle.
        std::vector<X11Overlay::IntRect> shape = region_;
        if (shape.empty()) shape.push_back({0, 0, 1, 1});
        X11Overlay::setBoundingShape(window, shape);
    }
}

void NotificationCardPanel::setLevel(bool above, bool below) {
    above_ = above;
    below_ = below;
    if (isVisible()) X11Overlay::setPanelStates(static_cast<std::uint32_t>(winId()), above, below);
}

void NotificationCardPanel::announce(const QString& text) {
    announced_ = text;
    setAccessibleName(text);
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

bool NotificationCardPanel::event(QEvent* event) {
    if (event->type() == QEvent::Hide) statesSentAfterMapping_ = false;
    if ((event->type() == QEvent::UpdateRequest || event->type() == QEvent::Show) && !statesSentAfterMapping_ &&
        isVisible()) {
        // The window manager reads the states once the window is mapped, and the platform may
        // reset the shapes then; the first expose comes after the mapping.
        statesSentAfterMapping_ = true;
        QTimer::singleShot(0, this, [this] {
            setLevel(above_, below_);
            updateRegion();
        });
    }
    return QWidget::event(event);
}

void NotificationCardPanel::stepAnimation() {
    if (entering_ && entranceClock_.elapsed() / 1000.0 >= (reducesMotion_ ? kFade : kEntrance)) entering_ = false;
    if (exiting_ && exitClock_.elapsed() / 1000.0 >= (reducesMotion_ ? kFade : kExit)) {
        exiting_ = false;
        leaving_ = QImage();
    }
    if (!entering_ && !exiting_) animation_.stop();
    update();
}

void NotificationCardPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    auto drawWith = [&](const QImage& image, QPointF origin, double opacity, double dy, double scale) {
        if (image.isNull() || opacity <= 0) return;
        double m = NotificationCardPainter::kShadowMargin;
        QRectF target(origin + kCardInHosting - QPointF(m, m) + QPointF(0, dy), image.deviceIndependentSize());
        painter.save();
        painter.setOpacity(opacity);
        if (scale != 1) {
            painter.translate(target.center());
            painter.scale(scale, scale);
            painter.translate(-target.center());
        }
        painter.drawImage(target.topLeft(), image);
        painter.restore();
    };
    if (exiting_) {
        double t = exitClock_.elapsed() / 1000.0 / (reducesMotion_ ? kFade : kExit);
        double e = easeIn(t);
        if (reducesMotion_) {
            drawWith(leaving_, leavingOrigin_, 1 - e, 0, 1);
        } else {
            drawWith(leaving_, leavingOrigin_, 1 - e, 8 * e, 1 - 0.04 * e);
        }
    }
    if (!image_.isNull()) {
        if (entering_) {
            double t = entranceClock_.elapsed() / 1000.0 / (reducesMotion_ ? kFade : kEntrance);
            double e = easeOut(t);
            drawWith(image_, hostingOrigin_, e, reducesMotion_ ? 0 : 10 * (1 - e), 1);
        } else {
            painter.drawImage(imageRect(image_).topLeft(), image_);
        }
    }
}

NotificationCardPanel::Part NotificationCardPanel::partAt(QPointF point) const {
    std::optional<QRectF> card = cardRect();
    if (!card || !layout_) return Part::none;
    QPointF local = point - card->topLeft();
    if (layout_->close) {
        QPainterPath circle;
        circle.addEllipse(*layout_->close);
        if (circle.contains(local)) return Part::close;
    }
    if (layout_->button != NotificationCardLayout::Button::none && layout_->buttonRect.contains(local)) return Part::button;
    QPainterPath shape;
    shape.addRoundedRect(layout_->card, NotificationCardLayout::kCornerRadius, NotificationCardLayout::kCornerRadius);
    return shape.contains(local) ? Part::card : Part::none;
}

void NotificationCardPanel::setHovering(bool hovering) {
    if (look_.hovering == hovering) return;
    look_.hovering = hovering;
    rerender();
    if (onHover) onHover(hovering);
}

void NotificationCardPanel::mouseMoveEvent(QMouseEvent* event) {
    Part part = partAt(event->position());
    bool buttonHovered = part == Part::button;
    bool changed = buttonHovered != look_.buttonHovered;
    look_.buttonHovered = buttonHovered;
    if (part == Part::none) {
        setHovering(false);
    } else {
        setHovering(true);
    }
    if (changed) rerender();
}

void NotificationCardPanel::leaveEvent(QEvent*) {
    look_.buttonHovered = false;
    look_.buttonPressed = false;
    pressed_ = Part::none;
    setHovering(false);
}

void NotificationCardPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = partAt(event->position());
    if (pressed_ == Part::button) {
        look_.buttonPressed = true;
        rerender();
    }
}

void NotificationCardPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Part released = partAt(event->position());
    Part pressed = pressed_;
    pressed_ = Part::none;
    if (look_.buttonPressed) {
        look_.buttonPressed = false;
        rerender();
    }
    if (released != pressed) return;
    if (released == Part::close && onClose) onClose();
    if (released == Part::button && onButton) onButton();
}

} // namespace tovrel
