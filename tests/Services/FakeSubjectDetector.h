#pragma once

#include "Platform/SubjectDetector.h"

#include <QImage>
#include <optional>
#include <set>
#include <vector>

namespace tovrel::test {

// Answers with prepared masks, and fails to render the sets it is told to.
class FakeSubjectDetector final : public SubjectDetector {
public:
    std::optional<std::vector<QImage>> masks = std::vector<QImage>{};
    std::set<std::vector<int>> failingRenders; // subject sets whose cut-out fails
    int detections = 0;

    std::optional<std::vector<QImage>> instanceMasks(const QImage&) override {
        ++detections;
        return masks;
    }
    std::optional<QImage> maskedImage(const QImage& picture, const std::vector<QImage>& all,
                                      const std::vector<int>& subjects) override {
        if (failingRenders.count(subjects)) return std::nullopt;
        return SubjectDetector::maskedImage(picture, all, subjects);
    }

    // A mask that is opaque inside the rectangle.
    static QImage rectangleMask(QSize size, QRect inside) {
        QImage mask(size, QImage::Format_Grayscale8);
        mask.fill(0);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) mask.scanLine(y)[x] = 255;
        return mask;
    }
};

} // namespace tovrel::test
