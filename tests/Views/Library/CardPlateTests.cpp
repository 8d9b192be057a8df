#include "Views/Library/CardPlate.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

QPixmap disc(QColor colour) {
    QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(4, 4, 32, 32));
    p.end();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

// The inlay is made only when a plate's picture is, and is laid into it: cards of one look with
// the same inlay are painted from one kept picture, and a new key (another colour) makes a
// new picture with the new inlay in it.
TEST(CardPlateTest, AnInlayIsMadeOnlyForANewPictureAndShowsInIt) {
    CardPlate plate;
    int made = 0;
    QColor colour(200, 40, 60);
    const auto inlay = [&](qint64 key) {
        return CardPlate::Inlay{[&] {
                                    ++made;
                                    return disc(colour);
                                },
                                key, QPointF(30, 20)};
    };
    const QRect card(16, 16, 100, 120);
    const auto paint = [&](qint64 key) {
        QImage image(QSize(140, 160), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        const CardPlate::Inlay glow = inlay(key);
        plate.paint(p, card, 12, 0, 0, QPalette(), 1, &glow);
        p.end();
        return image;
    };
    const QPoint middle = card.topLeft() + QPoint(30 + 20, 20 + 20);
    const QImage first = paint(1);
    EXPECT_EQ(made, 1);
    EXPECT_GT(qRed(first.pixel(middle)), 2 * qGreen(first.pixel(middle))) << "the inlay is in the plate";
    EXPECT_EQ(paint(1), first);
    EXPECT_EQ(made, 1) << "the kept picture served the second card";
    EXPECT_EQ(plate.cachedPictures(), 1u);

    colour = QColor(40, 60, 200);
    const QImage other = paint(2);
    EXPECT_EQ(made, 2);
    EXPECT_GT(qBlue(other.pixel(middle)), 2 * qRed(other.pixel(middle)));
}
