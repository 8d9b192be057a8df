/*
 * Measures and paints text with equal-width digits. One routine, layOut, walks the string and
 * reports each piece with its position; width runs it with an empty callback and draw with one
 * that paints, so measured and painted widths agree. The label uses the first for its size hint
 * and the second for its painting.
 */
#include "Views/Customize/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {

double digitCell(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Only ASCII digits count; those of other scripts are laid out as ordinary text.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Calls `run(text, x, width, isDigit)` for each digit and each stretch of other characters.
template <typename Run> double layOut(const QString& text, const QFontMetricsF& metrics, Run&& run) {
    // With a cell of 8 and a colon 4 wide, "1:07" places its pieces at 0, 8, 12 and 20 and returns
    // 28.
    const double cell = digitCell(metrics);
    double x = 0;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        // Two digits in a row, or a digit at either end, leave nothing between them to report.
        if (end <= start) return;
        const QString part = text.mid(start, end - start);
        const double advance = metrics.horizontalAdvance(part);
        run(part, x, advance, false);
        x += advance;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i])) continue;
        flush(i);
        run(QString(text[i]), x, cell, true);
        x += cell;
        start = i + 1;
    }
    flush(text.size());
    return x;
}

} // namespace

double TabularDigits::width(const QString& text, const QFont& font) {
    return layOut(text, QFontMetricsF(font), [](const QString&, double, double, bool) {});
}

void TabularDigits::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                         const QFont& font) {
    const QFontMetricsF metrics(font);
    const double total = width(text, font);
    // Right wins over centre, and anything else starts at the left; the vertical choice below
    // falls back to the top likewise.
    double left = rect.left();
    if (alignment & Qt::AlignRight) left = rect.right() - total;
    else if (alignment & Qt::AlignHCenter) left = rect.center().x() - total / 2;
    // drawText takes the baseline, not the top edge, so the ascent is added.
    double baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom) baseline = rect.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter) baseline = rect.center().y() - metrics.height() / 2 + metrics.ascent();
    painter.save();
    painter.setFont(font);
    layOut(text, metrics, [&](const QString& part, double x, double cellWidth, bool digit) {
        const double shift = digit ? (cellWidth - metrics.horizontalAdvance(part)) / 2 : 0;
        painter.drawText(QPointF(left + x + shift, baseline), part);
    });
    painter.restore();
}

QSize TabularDigitsLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up, so a fractional width does not lose its last pixel.
    return {static_cast<int>(std::ceil(TabularDigits::width(text(), font()))) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

void TabularDigitsLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An enabled label uses the active colours even in an inactive window.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    TabularDigits::draw(painter, QRectF(contentsRect()), alignment(), text(), font());
}

} // namespace tovrel
