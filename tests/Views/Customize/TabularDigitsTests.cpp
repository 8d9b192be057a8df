/*
 * Checks that digits are laid out in cells of equal width even when the font's own digits differ.
 * Widths are compared first, then drawn pixels, and finally the size hint of the label built on
 * the same rule. The first two need a font with uneven digits; they look for an installed one and
 * are skipped when there is none.
 */
#include "Views/Customize/TabularDigits.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

using namespace tovrel;

namespace {

// An installed font whose own digits differ in width, where fixed-width digits show.
std::optional<QFont> proportionalFont() {
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(20);
        const QFontMetricsF metrics(font);
        // Compares 1 with 8 at 20 pixels and asks for more than a pixel between them, so rounding
        // does not pass for a real difference.
        if (std::abs(metrics.horizontalAdvance(QChar('1')) - metrics.horizontalAdvance(QChar('8'))) > 1) return font;
    }
    return std::nullopt;
}

QImage drawn(const QString& text, const QFont& font) {
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    // An opaque ground makes the images comparable pixel by pixel.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    TabularDigits::draw(painter, QRectF(image.rect()), Qt::AlignRight | Qt::AlignVCenter, text, font);
    return image;
}

} // namespace

TEST(TabularDigitsTests, EveryDigitTakesTheWidthOfTheWidestInAFontOfProportionalDigits) {
    const auto font = proportionalFont();
    if (!font) GTEST_SKIP() << "no installed font has digits of different widths";
    const double one = TabularDigits::width("1", *font);
    for (const char* digit : {"0", "2", "3", "4", "5", "6", "7", "8", "9"})
        EXPECT_DOUBLE_EQ(TabularDigits::width(digit, *font), one) << digit << " in " << font->family().toStdString();
    // Each string has three digits and the same other characters, so the totals agree although 1
    // and 8 differ in the font.
    EXPECT_DOUBLE_EQ(TabularDigits::width("\u00D71.11", *font), TabularDigits::width("\u00D78.80", *font));
    // Other characters keep their own advance.
    const QFontMetricsF metrics(*font);
    // Taking off two digit cells leaves the text between them, which must measure as the font
    // itself does.
    EXPECT_NEAR(TabularDigits::width("1 \u00D7 1", *font) - 2 * one, metrics.horizontalAdvance(" \u00D7 "), 0.01);
}

TEST(TabularDigitsTests, ADigitOfAnotherWidthLeavesTheRestOfANumberWhereItWas) {
    const auto font = proportionalFont();
    if (!font) GTEST_SKIP() << "no installed font has digits of different widths";
    // Right-aligned, "1.50" and "8.50" differ only in their first cell.
    const QImage one = drawn("1.50", *font), eight = drawn("8.50", *font);
    // The text ends at x = 200, so the first digit's cell ends where ".50" begins. If that part
    // were 27.4 wide, the cell would end at 172.6, cut to 172, and the comparison would cover
    // columns 173 to 199, clear of the shared boundary column.
    const int firstCellEnd = static_cast<int>(200 - TabularDigits::width(".50", *font));
    const QRect rest(firstCellEnd + 1, 0, 200 - firstCellEnd - 1, 40);
    EXPECT_EQ(one.copy(rest), eight.copy(rest));
    // Guards against an empty comparison: the images must differ somewhere, which leaves the first
    // cell.
    EXPECT_NE(one, eight);
}

TEST(TabularDigitsTests, TheLabelIsAsWideAsItsFixedWidthDigits) {
    TabularDigitsLabel label("", CustomizeTheme::TextStyle::body);
    label.setText("1.11");
    const int narrow = label.sizeHint().width();
    // The hint must follow the new text yet come out the same, so a changing number does not shift
    // its neighbours.
    label.setText("8.88");
    EXPECT_EQ(label.sizeHint().width(), narrow);
}
