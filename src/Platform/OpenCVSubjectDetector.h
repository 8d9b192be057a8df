#pragma once

#include "Platform/SubjectDetector.h"

#include <QImage>
#include <vector>

namespace tovrel {

// Subject detection by classical image analysis on OpenCV's core and imgproc: a picture with
// meaningful alpha gives its connected components; any other is separated from a background
// modelled on its border (colour distance weighted by saliency, refined by GrabCut), and a
// confidence gate answers "no subject" rather than a doubtful one. Deterministic.
class OpenCVSubjectDetector final : public SubjectDetector {
public:
    // The measured settings; the defaults are what the fixtures were measured with.
    struct Tuning {
        int workingSide = 512;           // pixels, longer side the analysis runs at
        int grabCutIterations = 4;
        double borderBand = 0.04;        // fraction of the shorter side sampled as background
        int backgroundClusters = 5;      // colours of the border model
        double seedDistance = 14;        // Lab distance above which a pixel may be a subject
        double minimumShare = 0.01;      // of the picture: less foreground is no subject
        double maximumShare = 0.92;      // of the picture: more foreground is no subject
        double maximumBorderShare = 0.6; // of the border touched by foreground
        double guidedRadius = 0.006;     // of the longer side, the soft-edge filter's radius
        double texturePercentile = 0.95; // of the border's distances, taken as its texture
        double textureMargin = 1.2;      // seeds lie this many times further out than the texture
        double contrastMargin = 2.6;     // a subject's median distance over the texture, at least
    };

    OpenCVSubjectDetector() = default;
    explicit OpenCVSubjectDetector(Tuning tuning) : tuning_(tuning) {}

    std::optional<std::vector<QImage>> instanceMasks(const QImage& picture) override;

private:
    Tuning tuning_;
};

} // namespace tovrel

// The detector module's entry, found by this name once the module is loaded: the subject masks of
// `picture` with the default tuning into `masks`; false when detection could not run.
extern "C" bool tovrel_subject_masks(const QImage& picture, std::vector<QImage>& masks);
