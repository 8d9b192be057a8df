/*
 * Turns enter and leave events into an animated value that repaints the button as it moves, and
 * limits presses to the subclass's hitShape().
 */
#include "Views/Customize/HoverButton.h"

#include "Views/Customize/StyleMotion.h"

namespace tovrel {

HoverButton::HoverButton(const QString& text, int hoverMilliseconds, QWidget* parent)
    : QAbstractButton(parent), hover_(new AnimatedValue(0, [this] { update(); }, this)), hoverMilliseconds_(hoverMilliseconds) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
}

double HoverButton::hoverAmount() const { return hover_->value(); }

bool HoverButton::hitButton(const QPoint& pos) const { return hitShape().contains(pos); }

void HoverButton::enterEvent(QEnterEvent*) { setHovering(true); }
void HoverButton::leaveEvent(QEvent*) { setHovering(false); }

void HoverButton::setHovering(bool hovering) {
    // Set before hoverChanged() runs, so an override sees the new state while hoverAmount() may
    // still be moving.
    hovering_ = hovering;
    hover_->animateTo(hovering ? 1 : 0, StyleMotion::Kind::hover, hoverMilliseconds_);
    hoverChanged();
}

} // namespace tovrel
