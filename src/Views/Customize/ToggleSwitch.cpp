/*
 * A checkable button drawn as a text label with a sliding switch at its right end. The checked
 * state lives in the base class, while knob_ holds a position from 0 to 1 that drives both the
 * knob's place and the track's colour, and each change of it repaints. User clicks slide the knob
 * and changes made by code move it at once.
 */
#include "Views/Customize/ToggleSwitch.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/StyleMotion.h"

#include <QPainter>

namespace tovrel {

namespace {
constexpr int kSwitchMilliseconds = 150;
}

ToggleSwitch::ToggleSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent), knob_(new AnimatedValue(0, [this] { update(); }, this)) {
    setText(label);
    setCheckable(true);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 16 + trackWidth, std::max(trackHeight + 4, metrics.height() + 4)};
}

QRect ToggleSwitch::trackRect() const {
    return QRect(width() - trackWidth - 2, (height() - trackHeight) / 2, trackWidth, trackHeight);
}

// Clicks on the label text do nothing; only the track and 2 pixels around it respond.
bool ToggleSwitch::hitButton(const QPoint& pos) const { return trackRect().adjusted(-2, -2, 2, 2).contains(pos); }

void ToggleSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    knob_->jumpTo(isChecked() ? 1 : 0); // a change from elsewhere shows at once
}

// Qt does not call checkStateSet for a change made within this method, so the knob is still at its
// old place and can slide.
void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    knob_->animateTo(isChecked() ? 1 : 0, StyleMotion::Kind::hover, kSwitchMilliseconds);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    if (!isEnabled()) p.setOpacity(0.45);
    p.setPen(CustomizeTheme::primary(pal));
    p.setFont(font());
    p.drawText(rect().adjusted(0, 0, -(trackWidth + 12), 0), Qt::AlignVCenter | Qt::AlignLeft, text());

    const QRectF track = trackRect();
    const double t = knob_->value();
    const QColor off = CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), CustomizeTheme::isDark(pal) ? 0.25 : 0.16);
    const QColor on = pal.color(QPalette::Highlight);
    const QColor fill = CustomizeTheme::blend(off, on, t);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob keeps 2 pixels from the track's edges. On a 40 by 24 track it would be 20 wide with
    // 16 to travel, so t = 0.5 puts it 10 from the left.
    const double d = track.height() - 4;
    const QRectF knob(track.left() + 2 + (track.width() - 4 - d) * t, track.top() + 2, d, d);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(knob.translated(0, 0.6));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(CustomizeTheme::withOpacity(on, 0.6), 2));
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2, track.height() / 2 + 2);
    }
}

} // namespace tovrel
