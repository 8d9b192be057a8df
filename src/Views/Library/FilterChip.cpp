/*
 * Paints a checkable capsule button whose look follows three animated values: selection, hover and
 * scale. Each value asks for a repaint as it moves, and paintEvent reads all three afresh, so no
 * drawing state is kept between frames. The on state is fixed at construction; only the pointer
 * changes the targets later. Sizing and painting share the same margins and fonts and have to be
 * changed together.
 */
#include "Views/Library/FilterChip.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QPainter>
#include <algorithm>

namespace tovrel {

namespace {
constexpr int padX = 13, padY = 6;                    // around the text
// Margins inside the widget but outside the capsule. A 100-pixel capsule at 1.04 grows 2 pixels on
// each side, which fits in the 3 kept here.
constexpr int roomX = 3, roomTop = 2, roomBottom = 6; // for the enlargement and the shadow
constexpr int gap = 5;                                // between the title and the badge
} // namespace

QString FilterChip::chipText(const QString& title, int badge) {
    return badge >= 1 ? QStringLiteral("%1  %2").arg(title).arg(badge) : title;
}

// The button's own text is the joined one, while sizing and painting use the title and badge
// separately. A badge below 1 is stored as an empty string, which they test for.
FilterChip::FilterChip(const QString& title, int badge, bool on, double selectionWas, QWidget* parent)
    : QPushButton(chipText(title, badge), parent), title_(title),
      badge_(badge >= 1 ? QString::number(badge) : QString()), on_(on),
      selection_(new AnimatedValue(
          selectionWas, [this] { update(); }, this)),
      hover_(new AnimatedValue(
          0, [this] { update(); }, this)),
      scale_(new AnimatedValue(
          1, [this] { update(); }, this)) {
    setCheckable(true);
    setChecked(on);
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    // Set before any measuring: sizeHint uses this font, so the weight counts towards the chip's
    // width.
    f.setWeight(on ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    selection_->animateTo(on ? 1 : 0, StyleMotion::Kind::settle);
}

double FilterChip::selection() const {
    return selection_->value();
}
double FilterChip::currentScale() const {
    return scale_->value();
}
bool FilterChip::isMoving() const {
    return selection_->isAnimating() || hover_->isAnimating() || scale_->isAnimating();
}

QFont FilterChip::badgeFont() const {
    return CustomizeTheme::font(CustomizeTheme::TextStyle::caption2, font(), QFont::Medium);
}

QSize FilterChip::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(title_);
    if (!badge_.isEmpty()) width += gap + QFontMetrics(badgeFont()).horizontalAdvance(badge_);
    // A title 40 wide without a badge gives 40 + 26 + 6 = 72 pixels.
    return {width + 2 * padX + 2 * roomX, metrics.height() + 2 * padY + roomTop + roomBottom};
}

void FilterChip::setHovering(bool hovering) {
    hovering_ = hovering;
    hover_->animateTo(hovering ? 1 : 0, StyleMotion::Kind::hover);
    // An on chip, or any chip under reduced motion, has 1 as its target even while hovered, so
    // only the tint answers the pointer.
    scale_->animateTo(scale(hovering, on_, StyleMotion::systemReducesMotion()), StyleMotion::Kind::hover);
}

void FilterChip::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QPushButton::enterEvent(event);
}

void FilterChip::leaveEvent(QEvent* event) {
    setHovering(false);
    QPushButton::leaveEvent(event);
}

void FilterChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // A spring can overshoot its target; the clamp keeps the shadow's opacity and the colour
    // blends within range.
    const double on = std::clamp(selection_->value(), 0.0, 1.0);
    const QRectF capsule = QRectF(rect()).adjusted(roomX, roomTop, -roomX, -roomBottom);
    const double radius = capsule.height() / 2;
    const double s = scale_->value();
    // Moving the origin to the capsule's centre makes it grow evenly on all sides; everything
    // drawn below scales with it, text and focus ring included.
    p.translate(capsule.center());
    p.scale(s, s);
    p.translate(-capsule.center());
    if (on > 0)
        paintSoftShadow(p, capsule, radius, 5, QPointF(0, 2),
                        CustomizeTheme::withOpacity(Qt::black, 0.18 * on));
    // The tint goes from 0.06 at rest to 0.11 under the pointer, and fades out of the blend as the
    // chip turns on.
    const QColor quiet =
        CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.06 + 0.05 * hover_->value());
    QColor accent = pal.color(QPalette::Highlight);
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::blend(quiet, accent, on));
    p.drawRoundedRect(capsule, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(CustomizeTheme::withOpacity(accent, 0.7), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(capsule.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    const QFont badge = badgeFont();
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(title_);
    const int badgeWidth = badge_.isEmpty() ? 0 : gap + QFontMetrics(badge).horizontalAdvance(badge_);
    // The box is exactly as wide as title, gap and badge together, so aligning the title left and
    // the badge right leaves the gap between them. A title of 40 and a badge of 8 make a box of
    // 53, centred in the capsule.
    const QRectF line(capsule.center().x() - (titleWidth + badgeWidth) / 2.0, capsule.top(),
                      titleWidth + badgeWidth, capsule.height());
    p.setPen(CustomizeTheme::blend(CustomizeTheme::primary(pal), Qt::white, on));
    p.setFont(font());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
    if (badge_.isEmpty()) return;
    // The badge: white at 0.8 on the accent, else the secondary colour.
    p.setPen(CustomizeTheme::blend(CustomizeTheme::secondary(pal),
                                   CustomizeTheme::withOpacity(Qt::white, 0.8), on));
    p.setFont(badge);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, badge_);
}

} // namespace tovrel
