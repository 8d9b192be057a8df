/*
 * Draws a capsule button, a hover lift and a card plate whose looks glide between states. Events
 * only set targets on AnimatedValue objects; each step of those asks for a repaint, and paintEvent
 * mixes the colours, widths and scale from the current values. The static scale and look functions
 * hold the target numbers and depend on their arguments alone. Under reduced motion the scales
 * stay at 1 while hover and selection still change the colours.
 */
#include "Views/Customize/SharedStyles.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tovrel {

using StyleMotion::Kind;

// A press wins over hovering, so a button held under the pointer shrinks to 0.96.
double SoftButton::scale(bool pressed, bool hovered, bool reduceMotion) {
    if (reduceMotion) return 1;
    return pressed ? 0.96 : hovered ? 1.02 : 1;
}

SoftButton::SoftButton(const QString& text, const QIcon& icon, QWidget* parent)
    : HoverButton(text, 0, parent), scale_(new AnimatedValue(1, [this] { update(); }, this)) {
    setIcon(icon);
    setIconSize(QSize(13, 13));
    setFont(CustomizeTheme::font(CustomizeTheme::TextStyle::caption, font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both signals lead to moveScale, which reads the button's state itself; hover changes reach
    // it through hoverChanged.
    connect(this, &QAbstractButton::pressed, this, [this] { moveScale(); });
    connect(this, &QAbstractButton::released, this, [this] { moveScale(); });
}

void SoftButton::moveScale() {
    // Presses ride the press spring, hover changes the hover ease.
    const double target = scale(isDown(), isHovering(), StyleMotion::systemReducesMotion());
    // A target below 1 means the last move was a press, so the release from 0.96 also springs;
    // going from 1 to 1.02 eases. The old target is read before animateTo replaces it.
    scale_->animateTo(target, isDown() || scale_->target() < 1 ? Kind::press : Kind::hover);
}

QSize SoftButton::sizeHint() const {
    // 22 is the padding of 11 on each side and 6 the gap after the icon, as paintEvent uses them:
    // text 60 wide asks for 60 + 22 + 13 + 6 = 101.
    return {fontMetrics().horizontalAdvance(text()) + 22 + iconSize().width() + 6, fontMetrics().height() + 12};
}

// Taken from the unscaled rectangle, so the shape does not shift while the drawing grows or
// shrinks.
QPainterPath SoftButton::hitShape() const {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule;
}

void SoftButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double s = scale_->value();
    // Scales about the centre; without the two translations the capsule would grow from the
    // widget's top left corner.
    p.translate(area.center());
    p.scale(s, s);
    p.translate(-area.center());
    const double r = area.height() / 2;
    const QPalette& pal = palette();
    // The regular material: the base colour, a little translucent over the window.
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(pal.color(QPalette::Base), CustomizeTheme::isDark(pal) ? 0.55 : 0.8));
    p.drawRoundedRect(area, r, r);
    p.setBrush(CustomizeTheme::withOpacity(Qt::white, hoverTint * hoverAmount()));
    p.drawRoundedRect(area, r, r);
    // Half way into a hover this is 0.10 + 0.12 * 0.5 = 0.16, and on a light window 0.128 after
    // the factor below.
    const double border = borderRest + (borderHovered - borderRest) * hoverAmount();
    // White lines vanish on a light window; there the text colour draws the edge.
    const QColor edge = CustomizeTheme::isDark(pal) ? QColor(Qt::white) : CustomizeTheme::primary(pal);
    p.setPen(QPen(CustomizeTheme::withOpacity(edge, CustomizeTheme::isDark(pal) ? border : border * 0.8), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    const QRectF content = area.adjusted(11, 0, -11, 0);
    const QSize icon = iconSize();
    // The local size named icon hides the member function, hence the qualified calls.
    if (!QAbstractButton::icon().isNull()) {
        QAbstractButton::icon().paint(&p, QRect(QPoint(static_cast<int>(content.left()), static_cast<int>(content.center().y() - icon.height() / 2.0)), icon));
    }
    p.setPen(CustomizeTheme::primary(pal));
    p.setFont(font());
    p.drawText(content.adjusted(QAbstractButton::icon().isNull() ? 0 : icon.width() + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The brush is still NoBrush from the border, so this draws only a ring.
    if (hasFocus()) {
        p.setPen(QPen(CustomizeTheme::withOpacity(pal.color(QPalette::Highlight), 0.7), 2));
        p.drawRoundedRect(area, r, r);
    }
}

double HoverLift::scale(bool hovering, bool reduceMotion, double amount) { return hovering && !reduceMotion ? amount : 1; }

// The lift is a child of the widget and dies with it, so the raw pointer in the callback stays
// valid for the lift's life.
HoverLift::HoverLift(QWidget* widget, double amount)
    : QObject(widget), amount_(amount), value_(new AnimatedValue(1, [widget] { widget->update(); }, this)) {
    widget->installEventFilter(this);
}

double HoverLift::scale() const { return value_->value(); }

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovering_ = event->type() == QEvent::Enter;
        value_->animateTo(scale(hovering_, StyleMotion::systemReducesMotion(), amount_), Kind::hover);
    }
    // The base filter returns false, so the widget still receives its own enter and leave events.
    return QObject::eventFilter(watched, event);
}

// Hover decides the fill, shadow and scale; selection decides the tint and border. paintEvent
// relies on this split to mix the two independently, so a field that depended on both would need a
// new mix there.
CollectiblePlate::Look CollectiblePlate::look(bool selected, bool hovering, bool reduceMotion) {
    Look l{};
    l.fillOpacity = hovering ? 0.8 : 0.5;
    l.accentTint = selected ? 0.16 : 0;
    l.borderWidth = selected ? 1.5 : 1;
    l.borderIsAccent = selected;
    l.shadowOpacity = hovering ? 0.14 : 0.05;
    l.shadowBlur = hovering ? 11 : 4;
    l.shadowOffset = hovering ? 4 : 2;
    l.scale = hovering && !reduceMotion ? 1.025 : 1;
    return l;
}

CollectiblePlate::CollectiblePlate(double cornerRadius, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius), hover_(new AnimatedValue(0, [this] { update(); }, this)),
      selection_(new AnimatedValue(0, [this] { update(); }, this)), content_(new QVBoxLayout(this)) {
    content_->setContentsMargins(12, 12, 12, 12);
    setAttribute(Qt::WA_Hover);
}

void CollectiblePlate::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    selection_->animateTo(selected ? 1 : 0, Kind::settle);
}

void CollectiblePlate::enterEvent(QEnterEvent*) {
    hovering_ = true;
    // hovering_ is set before the callback, so a listener asking isHovering gets the new state.
    hover_->animateTo(1, Kind::hover);
    if (onHoverChanged) onHoverChanged(true);
}

void CollectiblePlate::leaveEvent(QEvent*) {
    hovering_ = false;
    hover_->animateTo(0, Kind::hover);
    if (onHoverChanged) onHoverChanged(false);
}

void CollectiblePlate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool reduce = StyleMotion::systemReducesMotion();
    // Three fixed looks serve as end points: hover fields run from rest to lifted, selection
    // fields from rest to chosen.
    const Look rest = look(false, false, reduce), lifted = look(selected_, true, reduce), chosen = look(true, false, reduce);
    const double h = hover_->value(), sel = selection_->value();
    // Takes a pointer to the field so one formula serves them all: at h = 0.5 the fill is 0.5 +
    // 0.3 * 0.5 = 0.65 and the blur 7.5.
    const auto hoverMix = [&](double Look::*f) { return rest.*f + (lifted.*f - rest.*f) * h; };
    const QPalette& pal = palette();
    const QRectF area = QRectF(rect()).adjusted(6, 4, -6, -8); // room for the shadow and the lift
    const double s = hoverMix(&Look::scale);
    p.translate(area.center());
    p.scale(s, s);
    p.translate(-area.center());
    // Painted before the fill so the plate covers its middle, and after the scaling so it grows
    // with the plate.
    paintSoftShadow(p, area, radius_, hoverMix(&Look::shadowBlur), QPointF(0, hoverMix(&Look::shadowOffset)),
                    CustomizeTheme::withOpacity(Qt::black, hoverMix(&Look::shadowOpacity)));
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(pal), hoverMix(&Look::fillOpacity)));
    p.drawRoundedRect(area, radius_, radius_);
    const QColor accent = pal.color(QPalette::Highlight);
    p.setBrush(CustomizeTheme::withOpacity(accent, chosen.accentTint * sel));
    p.drawRoundedRect(area, radius_, radius_);
    const double width = rest.borderWidth + (chosen.borderWidth - rest.borderWidth) * sel;
    const QColor quiet = CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.09);
    // The border mixes towards a solid accent, whatever alpha the palette's highlight carries.
    QColor opaqueAccent = accent;
    opaqueAccent.setAlphaF(1);
    const QColor edge = CustomizeTheme::blend(quiet, opaqueAccent, sel);
    p.setPen(QPen(edge, width));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width: 1.5 wide means 0.75 in,
    // and a radius of 16 becomes 15.25.
    const double inset = width / 2;
    p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius_ - inset, radius_ - inset);
}

BandLabel::BandLabel(const QString& text, QWidget* parent)
    : ToneLabel(text.toUpper(), CustomizeTheme::TextStyle::caption2, Tone::tertiary, parent) {
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    // Absolute spacing adds the same 0.8 after each letter at any font size.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
}

} // namespace tovrel
