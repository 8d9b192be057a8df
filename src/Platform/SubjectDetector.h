#pragma once

#include <QImage>
#include <optional>
#include <vector>

namespace tovrel {

// Finds the foreground subjects of a picture. Callable from any thread; one picture per call.
class SubjectDetector {
public:
    virtual ~SubjectDetector() = default;

    // One soft 8-bit mask (Format_Grayscale8) at the picture's size per subject, subject n at
    // index n − 1, largest first; an empty list when there is no subject; none when detection
    // could not run.
    virtual std::optional<std::vector<QImage>> instanceMasks(const QImage& picture) = 0;

    // The picture's pixels inside the union of the given subjects (numbered from 1), transparent
    // outside, cropped to where any is visible; none when that cannot be made or is empty.
    virtual std::optional<QImage> maskedImage(const QImage& picture, const std::vector<QImage>& masks,
                                              const std::vector<int>& subjects);
};

// Premultiplied sRGB RGBA of `picture` × the per-pixel maximum of `masks`, cropped to alpha > 0;
// none for no mask, a mask of another size, or nothing visible.
std::optional<QImage> maskedSubjects(const QImage& picture, const std::vector<const QImage*>& masks);

} // namespace tovrel
