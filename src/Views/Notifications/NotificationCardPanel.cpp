/*
 * Shows one notification card in its own window, with its entrance, exit, hover and press feedback
 * and mouse actions. setCard() turns a presentation into a layout, rerender() paints that into
 * image_, refresh() redraws single controls in the image as look_ changes, and paintEvent() places
 * the cached images. The transitions read elapsed time, so a late timer tick does not slow them;
 * stepAnimation() ends them. The input, shape and blur regions derive from layout_ and
 * hostingOrigin_, so a change to either must be followed by updateRegion().
 */
#include "Views/Notifications/NotificationCardPanel.h"

#include "Views/Customize/DampedSpring.h"
#include "Views/Customize/StyleMotion.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace tovrel {

namespace {

using Control = NotificationCardPainter::Control;

// The entrance rises on a spring of response 0.42 s, damping 0.72, until it rests.
constexpr DampedSpring kEntranceSpring{0.42, 0.72};
const double kEntrance = kEntranceSpring.settlingTime();
constexpr double kExit = 0.25;
constexpr double kFade = 0.2;
constexpr int kCaptionMilliseconds = 350;
constexpr int kBarCycleMilliseconds = 1500;

double easeIn(double t) { return std::pow(std::clamp(t, 0.0, 1.0), 2); }
// Two parabolas meeting at the middle: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875. The
// clamp keeps a time past the end at exactly 1.
double easeInOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

// drawnSurface_ starts as what surface() returns without a card, so blurred glass begins as tinted
// and the first comparison of the two holds.
NotificationCardPanel::NotificationCardPanel(CardGlass glass)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                           Qt::WindowStaysOnTopHint),
      glass_(glass), drawnSurface_(glass == CardGlass::blurred ? CardGlass::tinted : glass) {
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
    // Hovering is a change of light, not of place: it eases even with motion reduced, as does
    // the press, which never depends on it.
    hover_ = new AnimatedValue(0, [this] {
        look_.hover = hover_->value();
        refresh(Control::close);
    }, this);
    hover_->setFollowsReducedMotion(false);
    press_ = new AnimatedValue(0, [this] {
        look_.press = press_->value();
        refresh(Control::button);
    }, this);
    press_->setFollowsReducedMotion(false);
    caption_.setStartValue(0.0);
    caption_.setEndValue(1.0);
    caption_.setDuration(kCaptionMilliseconds);
    // The animation's value is eased here, so look_.captionProgress holds the eased figure and not
    // the elapsed fraction.
    connect(&caption_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        look_.captionProgress = easeInOut(v.toDouble());
        refresh(Control::caption);
    });
    // Emitted when the run reaches its end, not when stop() cuts it short; whoever stops the
    // caption midway must set captionFrom and captionProgress themselves.
    connect(&caption_, &QVariantAnimation::finished, this, [this] {
        look_.captionFrom.clear();
        look_.captionProgress = 1;
        refresh(Control::caption);
    });
    bar_.setStartValue(0.0);
    bar_.setEndValue(1.0);
    bar_.setDuration(kBarCycleMilliseconds);
    // A loop count of -1 repeats until stop(), which runBar() and hideEvent() call.
    bar_.setLoopCount(-1);
    connect(&bar_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        look_.barPhase = v.toDouble();
        refresh(Control::bar);
    });
}

// Both animations stop while the members their slots write to still exist.
NotificationCardPanel::~NotificationCardPanel() {
    caption_.stop();
    bar_.stop();
}

// The blurred surface needs four things at once: the card rests, no entrance runs, no exit runs,
// and there is a card. Until then blurred glass is drawn as tinted. The result can differ from
// drawnSurface_, which records what image_ was painted with; that difference is the sign to call
// rerender().
CardGlass NotificationCardPanel::surface() const {
    if (glass_ != CardGlass::blurred) return glass_;
    return resting_ && !entering_ && !exiting_ && card_ ? CardGlass::blurred : CardGlass::tinted;
}

void NotificationCardPanel::setResting(bool resting) {
    if (resting == resting_) return;
    resting_ = resting;
    // During an entrance or exit the surface stays tinted whatever the resting state, so nothing
    // is redrawn here; stepAnimation() makes the switch when the transition ends.
    if (surface() != drawnSurface_) rerender();
    updateBlur();
}

bool NotificationCardPanel::isMoving() const {
    return hover_->isAnimating() || press_->isAnimating() || caption_.state() == QAbstractAnimation::Running ||
           bar_.state() == QAbstractAnimation::Running;
}

std::optional<QRectF> NotificationCardPanel::cardRect() const {
    if (!layout_) return std::nullopt;
    return QRectF(hostingOrigin_ + kCardInHosting, layout_->card.size());
}

// The image carries the shadow margin, so it starts above and to the left of the card. With the
// hosting origin at (220, 170) the card lies at (252, 182) and its image at (228, 158). The size
// is in points, whatever the image's device pixel ratio.
QRectF NotificationCardPanel::imageRect(const QImage& image) const {
    double m = NotificationCardPainter::kShadowMargin;
    return QRectF(hostingOrigin_ + kCardInHosting - QPointF(m, m), image.deviceIndependentSize());
}

std::size_t NotificationCardPanel::cachedBytes() const {
    qsizetype bytes = image_.sizeInBytes() + leaving_.sizeInBytes();
    for (const QImage& under : under_) bytes += under.sizeInBytes();
    return static_cast<std::size_t>(bytes);
}

// Handles three cases: no card (the old image leaves), a new token (the old image leaves while the
// new one enters) and the same token (redrawn in place, perhaps with a running caption). The
// outgoing card lives on only as leaving_ and its origin, so the layout and look can be replaced
// at once.
void NotificationCardPanel::setCard(const std::optional<CardPresentation>& card, bool reducesMotion) {
    reducesMotion_ = reducesMotion;
    bool newCard = card && (!card_ || card_->token != card->token);
    if (!card) {
        // Clearing an already empty panel must not restart the exit clock.
        if (card_) {
            // QImage shares its pixels until one copy is painted on, so this is cheap, and later
            // drawing into image_ leaves the outgoing picture untouched.
            leaving_ = image_;
            leavingOrigin_ = hostingOrigin_;
            exiting_ = true;
            exitClock_.start();
            animation_.start();
        }
        bool wasHovering = hovering_;
        hovering_ = false;
        card_.reset();
        layout_.reset();
        image_ = QImage();
        under_ = {};
        look_ = {};
        hover_->jumpTo(0);
        press_->jumpTo(0);
        caption_.stop();
        runBar();
        // Called after the card's state is cleared, so a callback that asks for cardRect() gets
        // none.
        if (onHover && wasHovering) onHover(false);
        updateRegion();
        update();
        return;
    }
    if (!newCard && card_ && *card_ == *card && look_.reducesMotion == reducesMotion) return; // nothing to redraw
    if (newCard) {
        if (card_) {
            leaving_ = image_;
            leavingOrigin_ = hostingOrigin_;
            exiting_ = true;
            exitClock_.start();
        }
        // A new card starts unhovered and unpressed.
        layout_.reset();
        // layout_ is already empty here, so a refresh() set off by the resets below returns early
        // and does not draw into the old card's image.
        hovering_ = false;
        look_ = {};
        hover_->jumpTo(0);
        press_->jumpTo(0);
        caption_.stop();
        // Set before rerender() below, so that surface() gives the tinted look for the entrance.
        entering_ = true;
        entranceClock_.start();
        animation_.start();
    }
    // Empty for a new card, since its layout was reset above; only a card with the same token has
    // something to compare with.
    std::optional<NotificationCardLayout> before = std::move(layout_);
    card_ = card;
    layout_ = NotificationCardLayout::make(*card_);
    look_.reducesMotion = reducesMotion;
    // The caption rolls only when the old and new layouts both have a progress bar and a caption,
    // and the captions differ. Otherwise the new text simply appears with the redraw.
    if (!newCard && before && before->progressBar && layout_->progressBar && !before->caption.isEmpty() &&
        !layout_->caption.isEmpty() && before->caption != layout_->caption) {
        // A new figure under the same card: the caption counts to it.
        look_.captionFrom = before->caption;
        look_.captionProgress = 0;
        // start() does nothing on a running animation, so it is stopped first to make a second
        // change begin again from 0.
        caption_.stop();
        caption_.start();
    }
    rerender();
    runBar();
    updateRegion();
}

void NotificationCardPanel::runBar() {
    // Indeterminate means a progress bar without a fraction. Visibility counts too, so a hidden
    // panel does not keep a timer busy; showEvent() calls this again.
    bool indeterminate = layout_ && layout_->progressBar && !layout_->progressFraction && isVisible();
    if (!indeterminate) {
        // A running bar is left alone, so redrawing the same card does not make its phase jump.
        bar_.stop();
    } else if (bar_.state() != QAbstractAnimation::Running) {
        bar_.start();
    }
}

void NotificationCardPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    runBar();
}

void NotificationCardPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    bar_.stop();
    if (press_->target() != 0) press_->jumpTo(0);
}

// Rebuilds the whole image after a change of card or surface. It needs layout_ and look_ to be
// final, because the base and the controls are both drawn from them.
void NotificationCardPanel::rerender() {
    if (!layout_) return;
    QRectF before = image_.isNull() ? QRectF() : imageRect(image_);
    drawnSurface_ = surface();
    image_ = NotificationCardPainter::renderBase(*layout_, drawnSurface_, devicePixelRatioF(), palette());
    // Only what lies under the controls is kept of the base, to draw them again over it.
    for (std::size_t i = 0; i < under_.size(); ++i) {
        // The copies must be taken before the controls are painted below, or refresh() would
        // restore old controls along with the base. The index is the position in kControls, while
        // refresh() uses the enum value, so both must keep the same order.
        QRect pixels = controlPixels(NotificationCardPainter::kControls[i]);
        under_[i] = pixels.isEmpty() ? QImage() : image_.copy(pixels);
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moves the origin to the card's top-left, as paintControl() expects.
    painter.translate(NotificationCardPainter::kShadowMargin, NotificationCardPainter::kShadowMargin);
    for (Control control : NotificationCardPainter::kControls)
        NotificationCardPainter::paintControl(painter, *layout_, look_, control, palette());
    painter.end();
    // The old and new rectangles are both repainted, since a new layout may give a smaller card.
    update(before.united(imageRect(image_)).toAlignedRect());
}

QRect NotificationCardPanel::controlPixels(Control control) const {
    QRectF box = layout_ ? NotificationCardPainter::controlBox(*layout_, control) : QRectF();
    if (box.isEmpty() || image_.isNull()) return {};
    const double m = NotificationCardPainter::kShadowMargin;
    const double scale = image_.devicePixelRatio();
    // Whole device pixels, so the base comes back exactly under the control.
    return QRectF((box.left() + m) * scale, (box.top() + m) * scale, box.width() * scale, box.height() * scale)
        .toAlignedRect()
        .intersected(image_.rect());
}

// Restores the base under one control and paints the control over it, leaving the rest of the
// image alone. It does nothing before the first rerender(), for a control the card lacks, or when
// the saved base no longer matches the box in size.
void NotificationCardPanel::refresh(Control control) {
    if (!layout_ || image_.isNull()) return;
    const QImage& under = under_[static_cast<std::size_t>(control)];
    QRect pixels = controlPixels(control);
    if (pixels.isEmpty() || under.isNull() || under.size() != pixels.size()) return;
    const double m = NotificationCardPainter::kShadowMargin;
    const double scale = image_.devicePixelRatio();
    QRectF logical(pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale);
    QPainter painter(&image_);
    // Source mode replaces the pixels, alpha included. Blending the translucent base over the old
    // drawing would leave traces that build up with each frame.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(logical, under, under.rect());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Drawing outside the restored box would never be erased by the next refresh, so it is
    // clipped.
    painter.setClipRect(logical);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m, m);
    NotificationCardPainter::paintControl(painter, *layout_, look_, control, palette());
    painter.end();
    // From image points to panel points, with one extra on each side for smoothed edges when the
    // image is not on whole pixels.
    update(logical.translated(imageRect(image_).topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void NotificationCardPanel::setHostingOrigin(QPointF origin) {
    if (origin == hostingOrigin_) return;
    QRectF before = image_.isNull() ? QRectF() : imageRect(image_);
    hostingOrigin_ = origin;
    if (!image_.isNull()) update(before.united(imageRect(image_)).toAlignedRect());
    updateRegion();
}

// Builds the rounded rectangle as one-pixel rows for the corners and one block between them, from
// top to bottom. The edges are rounded first and the rows counted from them, so rows neither
// overlap nor leave gaps at fractional scales.
std::vector<X11Overlay::IntRect> NotificationCardPanel::regionFor(const QRectF& card, double radius, double scale) {
    // Device rows: full width in the middle, inset along the corners' arcs.
    std::vector<X11Overlay::IntRect> rects;
    int left = static_cast<int>(std::lround(card.left() * scale));
    int right = static_cast<int>(std::lround(card.right() * scale));
    int top = static_cast<int>(std::lround(card.top() * scale));
    int bottom = static_cast<int>(std::lround(card.bottom() * scale));
    double r = radius * scale;
    // At most half the height, so the top and bottom corners cannot overlap: with a radius of 10
    // and a height of 11 there are 5 rows at each end and 1 between.
    int cornerRows = std::min(static_cast<int>(std::ceil(r)), (bottom - top) / 2);
    // The circle's distance from the side at the row's centre. For a radius of 10 the first row
    // has dy 9.5, so 10 - sqrt(100 - 90.25) is about 6.9 and the inset is 7; the second row's
    // inset is 5.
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
    // Narrow or low cards can give empty rows or an empty middle block; these are dropped.
    std::erase_if(rects, [](const X11Overlay::IntRect& r) { return r.width <= 0 || r.height <= 0; });
    return rects;
}

void NotificationCardPanel::updateRegion() {
    std::optional<QRectF> card = cardRect();
    region_ = card ? regionFor(*card, NotificationCardLayout::kCornerRadius, devicePixelRatioF())
                   : std::vector<X11Overlay::IntRect>{};
    // Needs the new region_, and runs before the check below so that blur_ is right even without a
    // native window.
    updateBlur();
    // winId() would create the native window, so nothing is sent until there is one.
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

void NotificationCardPanel::updateBlur() {
    std::vector<X11Overlay::IntRect> wanted = surface() == CardGlass::blurred ? region_ : std::vector<X11Overlay::IntRect>{};
    // Avoids a request to the window system when nothing changed. It also means that calling this
    // again does not resend a region that was lost.
    if (wanted == blur_) return;
    blur_ = std::move(wanted);
    if (testAttribute(Qt::WA_WState_Created)) X11Overlay::setBlurBehindRegion(static_cast<std::uint32_t>(winId()), blur_);
}

void NotificationCardPanel::setLevel(bool above, bool below) {
    above_ = above;
    below_ = below;
    // While hidden the levels are only remembered; event() sends them once the panel is shown.
    if (isVisible()) X11Overlay::setPanelStates(static_cast<std::uint32_t>(winId()), above, below);
}

void NotificationCardPanel::announce(const QString& text) {
    announced_ = text;
    // The name is set before the alert goes out, so that assistive technology reading it in
    // response finds the new text.
    setAccessibleName(text);
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

bool NotificationCardPanel::event(QEvent* event) {
    // Each new showing maps the window again, so the states and shapes have to be sent again.
    if (event->type() == QEvent::Hide) statesSentAfterMapping_ = false;
    if ((event->type() == QEvent::UpdateRequest || event->type() == QEvent::Show) && !statesSentAfterMapping_ &&
        isVisible()) {
        // The window manager reads the states once the window is mapped, and the platform may
        // reset the shapes then; the first expose comes after the mapping.
        statesSentAfterMapping_ = true;
        // Waits until the current event has been handled, then reads the members as they are at
        // that moment.
        QTimer::singleShot(0, this, [this] {
            setLevel(above_, below_);
            updateRegion();
            // updateBlur() skips an unchanged region, so the blur is sent directly here.
            if (testAttribute(Qt::WA_WState_Created) && !blur_.empty())
                X11Overlay::setBlurBehindRegion(static_cast<std::uint32_t>(winId()), blur_);
        });
    }
    return QWidget::event(event);
}

// The entrance and exit have their own clocks and lengths, and the timer runs until both are over.
// Clearing entering_ makes the next paint put the card exactly in place, even if the last tick
// came late.
void NotificationCardPanel::stepAnimation() {
    if (entering_ && entranceClock_.elapsed() / 1000.0 >= (reducesMotion_ ? kFade : kEntrance)) entering_ = false;
    if (exiting_ && exitClock_.elapsed() / 1000.0 >= (reducesMotion_ ? kFade : kExit)) {
        exiting_ = false;
        leaving_ = QImage();
    }
    if (!entering_ && !exiting_) {
        animation_.stop();
        // The blurred surface waits for the card to be in place.
        if (surface() != drawnSurface_) rerender();
        updateBlur();
    }
    update();
}

void NotificationCardPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The window is translucent, so old pixels must be overwritten with transparent ones; the
    // default mode would leave them standing.
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    auto drawWith = [&](const QImage& image, QPointF origin, double opacity, double dy, double scale) {
        if (image.isNull() || opacity <= 0) return;
        double m = NotificationCardPainter::kShadowMargin;
        QRectF target(origin + kCardInHosting - QPointF(m, m) + QPointF(0, dy), image.deviceIndependentSize());
        painter.save();
        painter.setOpacity(opacity);
        if (scale != 1) {
            // Scales about the image's centre, so the card shrinks in place and does not drift
            // towards the panel's corner.
            painter.translate(target.center());
            painter.scale(scale, scale);
            painter.translate(-target.center());
        }
        painter.drawImage(target.topLeft(), image);
        painter.restore();
    };
    // The leaving card is drawn first and so lies under the entering one. It keeps its own origin,
    // and no longer follows setHostingOrigin().
    if (exiting_) {
        double t = exitClock_.elapsed() / 1000.0 / (reducesMotion_ ? kFade : kExit);
        if (reducesMotion_) {
            drawWith(leaving_, leavingOrigin_, 1 - easeInOut(t), 0, 1);
        } else {
            // Halfway through, t is 0.5 and e is 0.25: the card is at 75 % opacity, 2 points lower
            // and scaled to 0.99.
            double e = easeIn(t);
            drawWith(leaving_, leavingOrigin_, 1 - e, 8 * e, 1 - 0.04 * e);
        }
    }
    if (!image_.isNull()) {
        if (entering_) {
            double seconds = entranceClock_.elapsed() / 1000.0;
            if (reducesMotion_) {
                drawWith(image_, hostingOrigin_, easeInOut(seconds / kFade), 0, 1);
            } else {
                // The spring may pass 1. At 1.05 the offset is -0.5, so the card rises half a
                // point above its place, while the clamp holds the opacity at 1.
                double s = kEntranceSpring.value(seconds);
                drawWith(image_, hostingOrigin_, std::clamp(s, 0.0, 1.0), 10 * (1 - s), 1);
            }
        } else {
            painter.drawImage(imageRect(image_).topLeft(), image_);
        }
    }
}

// The smaller targets are tested before the card they may lie on, so the first match wins. The
// close target is the ellipse itself, not its bounding box, and the card's cut-off corners count
// as outside.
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
    // onHover reports changes only, so moving between the card, its button and its close circle
    // sends nothing.
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    hover_->animateTo(hovering ? 1 : 0, StyleMotion::Kind::hover);
    if (onHover) onHover(hovering);
}

void NotificationCardPanel::setButtonPressed(bool pressed) {
    if (look_.buttonPressed == pressed) return;
    look_.buttonPressed = pressed;
    // Shows the pressed state at once; the scale then follows on the spring through the press
    // callback.
    refresh(Control::button);
    press_->animateTo(pressed ? 1 : 0, StyleMotion::Kind::press);
}

void NotificationCardPanel::mouseMoveEvent(QMouseEvent* event) {
    Part part = partAt(event->position());
    bool buttonHovered = part == Part::button;
    if (buttonHovered != look_.buttonHovered) {
        look_.buttonHovered = buttonHovered;
        refresh(Control::button);
    }
    setHovering(part != Part::none);
}

void NotificationCardPanel::leaveEvent(QEvent*) {
    // Forgets the press, so a release that comes later runs no action.
    pressed_ = Part::none;
    if (look_.buttonHovered) {
        look_.buttonHovered = false;
        refresh(Control::button);
    }
    setButtonPressed(false);
    setHovering(false);
}

void NotificationCardPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = partAt(event->position());
    if (pressed_ == Part::button) setButtonPressed(true);
}

void NotificationCardPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Part released = partAt(event->position());
    // The press is copied and cleared before the callbacks, which may well replace or remove the
    // card.
    Part pressed = pressed_;
    pressed_ = Part::none;
    setButtonPressed(false);
    // An action needs press and release on the same part, so dragging off the button cancels it.
    if (released != pressed) return;
    if (released == Part::close && onClose) onClose();
    if (released == Part::button && onButton) onButton();
}

} // namespace tovrel
