/*
 * Paints two large push buttons by hand: a filled one in the palette's highlight colour and an
 * outlined one tinted with the text colour. For the filled button, look() gives the fixed values
 * of a state, and paintEvent() blends three such looks by the running hover and press amounts. The
 * outlined button animates its hover but shows a press at once. Sizes, painting and hit shapes go
 * through the same plate helpers, so they agree on where the plate lies inside the shadow room.
 */
#include "Views/Customize/ButtonStyles.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QPainter>
#include <QPainterPath>

namespace tovrel {

namespace {

constexpr double kRadius = 12;
constexpr int kHoverMilliseconds = 150, kPressMilliseconds = 100;

QPainterPath shape(const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    return path;
}

// The fraction of the plate height is dropped before the room is added: 44 gives 44 + 3 + 7 = 54.
int widgetHeight(double plateHeight) {
    return static_cast<int>(plateHeight) + largeButtonShadowRoom.top() + largeButtonShadowRoom.bottom();
}

QRectF plateIn(const QRect& widget) { return QRectF(widget.marginsRemoved(largeButtonShadowRoom)); }

// A text 100 wide gives 100 + 48 + 5 + 5 = 158, which leaves a plate of 148.
int widgetWidth(int textWidth) { return textWidth + 48 + largeButtonShadowRoom.left() + largeButtonShadowRoom.right(); }

} // namespace

// Pressed wins over hovered for the brightness, while the shadow ignores the press.
TovrelPrimaryButton::Look TovrelPrimaryButton::look(double height, bool pressed, bool hovered, bool enabled, bool reduceMotion) {
    Look l{};
    l.fontPixels = height >= 48 ? 16 : 15;
    l.brightness = pressed ? -0.06 : hovered ? 0.05 : 0;
    l.shadowOpacity = enabled ? (hovered ? 0.18 : 0.12) : 0;
    l.shadowBlur = hovered ? 8 : 5;
    // Under reduced motion the pressed look keeps its full size, so the blend in paintEvent()
    // stays at 1 for any press amount.
    l.scale = pressed && !reduceMotion ? 0.985 : 1;
    l.opacity = enabled ? 1 : 0.45;
    return l;
}

TovrelPrimaryButton::TovrelPrimaryButton(const QString& text, double height, QWidget* parent)
    : HoverButton(text, kHoverMilliseconds, parent), height_(height), press_(new AnimatedValue(0, [this] { update(); }, this)) {
    setFixedHeight(widgetHeight(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { press_->animateTo(1, StyleMotion::Kind::hover, kPressMilliseconds); });
    connect(this, &QAbstractButton::released, this, [this] { press_->animateTo(0, StyleMotion::Kind::hover, kPressMilliseconds); });
}

QSize TovrelPrimaryButton::sizeHint() const { return {widgetWidth(fontMetrics().horizontalAdvance(text())), widgetHeight(height_)}; }

QRectF TovrelPrimaryButton::plateRect() const { return plateIn(rect()); }

QPainterPath TovrelPrimaryButton::hitShape() const { return shape(plateRect()); }

void TovrelPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double hover = hoverAmount(), press = press_->value();
    const Look rest = look(height_, false, false, isEnabled(), StyleMotion::systemReducesMotion());
    const Look hovered = look(height_, false, true, isEnabled(), StyleMotion::systemReducesMotion());
    // Takes the hovered variant past the midpoint, so that a press keeps the shadow it started
    // from: on an enabled button 0.18 with blur 8, otherwise 0.12 with blur 5.
    const Look pressed = look(height_, true, hover > 0.5, isEnabled(), StyleMotion::systemReducesMotion());
    // Blends rest towards hovered first, then that result towards pressed. Brightness at hover 1
    // and press 0.5: the base is 0.05, then 0.05 + (-0.06 - 0.05) * 0.5 = -0.005.
    const auto mix = [&](double Look::*field) {
        const double base = rest.*field + (hovered.*field - rest.*field) * hover;
        return base + (pressed.*field - base) * press;
    };
    p.setOpacity(rest.opacity);
    const QRectF area = plateRect();
    const double scale = mix(&Look::scale);
    // Scales about the plate's centre, not the widget's: for a 44 point plate they lie 25 and 27
    // from the top, as the room below is deeper.
    p.translate(area.center());
    p.scale(scale, scale);
    p.translate(-area.center());
    paintSoftShadow(p, area, kRadius, mix(&Look::shadowBlur), QPointF(0, 2), CustomizeTheme::withOpacity(Qt::black, mix(&Look::shadowOpacity)));
    p.fillPath(shape(area), CustomizeTheme::shiftedBrightness(palette().color(QPalette::Highlight), mix(&Look::brightness)));
    QFont f = font();
    f.setPixelSize(rest.fontPixels);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(CustomizeTheme::withOpacity(Qt::white, 0.7), 1.5));
        p.drawPath(shape(area.adjusted(2, 2, -2, -2)));
    }
}

double TovrelSecondaryButton::fillOpacity(bool pressed, bool hovered) { return pressed ? 0.10 : hovered ? 0.06 : 0.03; }

TovrelSecondaryButton::TovrelSecondaryButton(const QString& text, double height, QWidget* parent)
    : HoverButton(text, kHoverMilliseconds, parent), height_(height) {
    setFixedHeight(widgetHeight(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

QSize TovrelSecondaryButton::sizeHint() const { return {widgetWidth(fontMetrics().horizontalAdvance(text())), widgetHeight(height_)}; }

QRectF TovrelSecondaryButton::plateRect() const { return plateIn(rect()); }

QPainterPath TovrelSecondaryButton::hitShape() const { return shape(plateRect()); }

void TovrelSecondaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = CustomizeTheme::primary(palette());
    // A press jumps straight to 0.10, while hover blends from 0.03 to 0.06, so a hover amount of
    // 0.5 gives 0.045.
    const double fill = isDown() ? fillOpacity(true, false) : fillOpacity(false, false) + (fillOpacity(false, true) - fillOpacity(false, false)) * hoverAmount();
    const QRectF area = plateRect().adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(shape(area), CustomizeTheme::withOpacity(ink, fill));
    p.setPen(QPen(CustomizeTheme::withOpacity(ink, borderOpacity), 1));
    // The pen is centred on its path, so this second half-point inset puts the border's outer edge
    // on the fill's edge.
    p.drawPath(shape(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(area, Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(CustomizeTheme::withOpacity(palette().color(QPalette::Highlight), 0.7), 2));
        p.drawPath(shape(area.adjusted(1, 1, -1, -1)));
    }
}

} // namespace tovrel
