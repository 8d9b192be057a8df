#include "Platform/PagedImage.h"

#include <QColorSpace>
#include <QPainter>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ResidentMemory.h"

using namespace tovrel;
using tovrel::test::residentAnonymous;

TEST(PagedImageTest, ACopyHasThePicturesPixelsAndLooksInItsOwnPages) {
    QImage picture(37, 21, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 40, 90, 180));
        p.drawEllipse(QRectF(2, 2, 30, 17));
    }
    picture.setDevicePixelRatio(2);
    picture.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QImage copy = PagedImage::copy(picture);
    EXPECT_EQ(copy, picture);
    EXPECT_EQ(copy.format(), picture.format());
    EXPECT_EQ(copy.devicePixelRatio(), 2);
    EXPECT_EQ(copy.colorSpace(), picture.colorSpace());
    EXPECT_NE(copy.constBits(), picture.constBits());
    // Its pixels can be drawn on, without touching the picture.
    copy.setPixel(0, 0, qRgba(1, 2, 3, 255));
    EXPECT_NE(copy.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_TRUE(PagedImage::copy(QImage()).isNull());
}

// A part is copied row by row from its place in the picture, whatever the picture's depth.
TEST(PagedImageTest, APartsCopyHasThePixelsOfThatPart) {
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8,
                                        QImage::Format_RGB888}) {
        SCOPED_TRACE(format);
        QImage picture(37, 21, format);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x * 6, y * 11, (x * y) % 256));
        picture.setDevicePixelRatio(2);
        for (const QRect& part : {QRect(3, 2, 29, 17), QRect(0, 0, 37, 1), QRect(36, 20, 1, 1), QRect(30, 15, 20, 20)}) {
            SCOPED_TRACE(part.x() * 100 + part.y());
            const QImage copy = PagedImage::copy(picture, part);
            EXPECT_EQ(copy, picture.copy(part & picture.rect()));
            EXPECT_EQ(copy.devicePixelRatio(), 2);
        }
        EXPECT_EQ(PagedImage::copy(picture, QRect()), picture) << "an empty part is the whole picture";
        EXPECT_TRUE(PagedImage::copy(picture, QRect(40, 0, 5, 5)).isNull()) << "a part beyond the picture is nothing";
    }
}

// Made on threads of their own and let go in another order, as a cache does, the pictures' memory
// goes back at once, without the allocator's heaps keeping it.
TEST(PagedImageTest, TheLastCopyGoingGivesItsMemoryBack) {
    constexpr int kPictures = 60; // 176 kB each, as a card's picture at 2x: 10 MB
    // One freed first, as the program does all the time: the allocator then serves pictures this
    // size from its heaps rather than mapping each.
    { QImage(1024, 1024, QImage::Format_ARGB32_Premultiplied).fill(0); }
    std::vector<QImage> kept;
    for (int t = 0; t < 4; ++t) {
        std::thread([&] {
            for (int i = 0; i < kPictures / 4; ++i) {
                QImage drawn(212, 212, QImage::Format_ARGB32_Premultiplied);
                drawn.fill(QColor(10 * i, 20, 30));
                kept.push_back(PagedImage::copy(drawn));
            }
        }).join();
    }
    const long long bytes = static_cast<long long>(kPictures) * 212 * 212 * 4;
    const long long held = residentAnonymous();
    // Every other one first, then the rest, so no heap could have shrunk from its end.
    for (std::size_t i = 0; i < kept.size(); i += 2) kept[i] = QImage();
    std::vector<QImage> copies = kept; // shallow copies keep their pages
    kept.clear();
    const long long halfway = residentAnonymous();
    copies.clear();
    const long long after = residentAnonymous();
    EXPECT_LT(halfway, held - bytes / 2 * 8 / 10);
    EXPECT_GT(halfway, after + bytes / 2 * 8 / 10) << "the copies still held theirs";
}
