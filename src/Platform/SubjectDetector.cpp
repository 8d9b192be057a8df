/*
 * Cuts chosen subjects out of a picture. maskedImage() turns subject numbers into pointers to
 * masks, and maskedSubjects() multiplies the picture by their union while tracking the bounds of
 * what stays visible, then crops to them.
 */
#include "Platform/SubjectDetector.h"

#include <QColorSpace>
#include <algorithm>
#include <cstdint>

namespace tovrel {

std::optional<QImage> SubjectDetector::maskedImage(const QImage& picture, const std::vector<QImage>& masks,
                                                   const std::vector<int>& subjects) {
    std::vector<const QImage*> chosen;
    for (int subject : subjects) {
        // Subject 1 is masks[0]; 0 or a number past the last mask voids the whole request.
        if (subject < 1 || subject > static_cast<int>(masks.size())) return std::nullopt;
        chosen.push_back(&masks[static_cast<std::size_t>(subject - 1)]);
    }
    return maskedSubjects(picture, chosen);
}

std::optional<QImage> maskedSubjects(const QImage& picture, const std::vector<const QImage*>& masks) {
    if (masks.empty() || picture.isNull()) return std::nullopt;
    const int width = picture.width();
    const int height = picture.height();
    std::vector<QImage> grey;
    grey.reserve(masks.size());
    for (const QImage* mask : masks) {
        if (!mask || mask->size() != picture.size()) return std::nullopt;
        grey.push_back(mask->format() == QImage::Format_Grayscale8 ? *mask
                                                                  : mask->convertToFormat(QImage::Format_Grayscale8));
    }
    QImage source = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (source.isNull() || out.isNull()) return std::nullopt;
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source.constScanLine(y);
        std::uint8_t* row = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            int alpha = 0;
            for (const QImage& mask : grey) alpha = std::max<int>(alpha, mask.constScanLine(y)[x]);
            // With premultiplied pixels, colour and alpha all scale by the same factor. Adding 127
            // rounds to nearest: a channel of 200 under a mask of 128 gives 25727 / 255 = 100.
            for (int c = 0; c < 4; ++c) row[4 * x + c] = static_cast<std::uint8_t>((in[4 * x + c] * alpha + 127) / 255);
            // Tested after scaling, so a pixel whose alpha rounds to 0 does not widen the crop.
            if (row[4 * x + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // `right` still at -1 means no pixel was visible. Otherwise both edges are inclusive, hence
    // the + 1: columns 3 to 7 make a width of 5.
    if (right < 0) return std::nullopt;
    QImage cropped = out.copy(left, top, right - left + 1, bottom - top + 1);
    cropped.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return cropped;
}

} // namespace tovrel
