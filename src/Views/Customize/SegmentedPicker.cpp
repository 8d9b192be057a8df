/*
 * Keeps one chosen index and draws it as a raised knob on a track of equal segments. Clicks and
 * arrow keys go through choose, which stores the index with setCurrentIndex and then tells
 * onChoose_; code calling setCurrentIndex directly changes the picker silently. Both painting and
 * hit testing use segmentRect.
 */
#include "Views/Customize/SegmentedPicker.h"

#include "Views/Customize/CustomizeTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovrel {

SegmentedPicker::SegmentedPicker(const QString& accessibleName, QStringList options, int maximumWidth,
                                 std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), maximumWidth_(maximumWidth), onChoose_(std::move(onChoose)) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(height);
    setMaximumWidth(maximumWidth_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    setAccessibleDescription(options_.value(0));
}

QSize SegmentedPicker::sizeHint() const {
    const QFontMetrics metrics(font());
    // Segments share one width, so the widest option sets it: three options, the widest 40, ask
    // for 3 * (40 + 28) = 204, capped at the maximum.
    int widest = 0;
    for (const QString& option : options_) widest = std::max(widest, metrics.horizontalAdvance(option));
    return {std::min(maximumWidth_, static_cast<int>(options_.size()) * (widest + 28)), height};
}

void SegmentedPicker::setCurrentIndex(int index) {
    if (index < 0 || index >= options_.size() || index == current_) return;
    current_ = index;
    setAccessibleDescription(options_[index]);
    update();
}

QRect SegmentedPicker::segmentRect(int index) const {
    // At least 1, so an empty list does not divide by zero.
    const int n = std::max<int>(1, static_cast<int>(options_.size()));
    // Both edges are rounded the same way, so neighbours meet without gaps: 100 wide in three
    // gives 0, 33, 66 and 100, widths 33, 33 and 34.
    const int left = index * width() / n, right = (index + 1) * width() / n;
    return QRect(left, 0, right - left, height);
}

void SegmentedPicker::choose(int index) {
    if (index < 0 || index >= options_.size() || index == current_) return;
    // The index is stored before the callback runs, so a listener reading currentIndex sees the
    // new choice.
    setCurrentIndex(index);
    if (onChoose_) onChoose_(index);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool dark = CustomizeTheme::isDark(pal);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), dark ? 0.12 : 0.07));
    p.drawRoundedRect(track, 7, 7);
    // Hairlines between unselected neighbours.
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.14), 1));
    for (int i = 1; i < options_.size(); ++i) {
        // Leaves out the lines on both sides of the knob: with segment 1 of three chosen, none is
        // drawn.
        if (i == current_ || i - 1 == current_) continue;
        const double x = segmentRect(i).left() + 0.5;
        p.drawLine(QPointF(x, 6), QPointF(x, height - 6));
    }
    const QRectF selected = QRectF(segmentRect(current_)).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    // The shadow is painted first and shows as a thin rim below the knob.
    p.setBrush(QColor(0, 0, 0, dark ? 60 : 28));
    p.drawRoundedRect(selected.translated(0, 0.8), 5.5, 5.5);
    p.setBrush(dark ? QColor(0x63, 0x63, 0x68) : QColor(0xff, 0xff, 0xff));
    p.drawRoundedRect(selected, 5.5, 5.5);
    for (int i = 0; i < options_.size(); ++i) {
        QFont f = CustomizeTheme::font(CustomizeTheme::TextStyle::body, font(), i == current_ ? QFont::Medium : QFont::Normal);
        p.setFont(f);
        p.setPen(CustomizeTheme::primary(pal));
        p.drawText(segmentRect(i), Qt::AlignCenter, options_[i]);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(CustomizeTheme::withOpacity(pal.color(QPalette::Highlight), 0.6), 2));
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), 7.5, 7.5);
    }
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < options_.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) choose(i);
    }
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // choose refuses -1 and the option count, so the arrows stop at the ends.
    case Qt::Key_Left: choose(current_ - 1); break;
    case Qt::Key_Right: choose(current_ + 1); break;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace tovrel
