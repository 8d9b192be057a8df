/*
 * Finds the subjects of a picture and returns one full-size grey mask for each, largest first. A
 * picture with enough see-through pixels is split by its alpha alone. Any other is shrunk, scored
 * by its distance from the border colours, cut out by GrabCut and tested by several gates; the
 * surviving components are then scaled back up with soft edges. An empty list means that detection
 * ran and found no subject, while none means that it could not run. The exported function at the
 * end wraps this for callers that load the module.
 */
#include "Platform/OpenCVSubjectDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace tovrel {

namespace {

constexpr std::uint64_t kSeed = 0x7f4a7c15;   // every detection starts from the same random state
constexpr int kTransparent = 8;               // alpha at or below this counts as see-through
// Share of pixels that must be see-through before alpha decides: more than 20,000 in a 1000 by
// 1000 picture.
constexpr double kMeaningfulAlphaShare = 0.02;
constexpr int kSolidAlpha = 127;             // alpha above this is the subject's body
constexpr int kSoftEdge = 6;                  // pixels of soft edge kept around a body
constexpr double kComponentShare = 0.005;     // of the picture: smaller components are specks
constexpr double kComponentOfLargest = 0.10;  // of the largest: smaller components are crumbs
constexpr std::size_t kMaximumSubjects = 8;
constexpr double kHoleShare = 0.10;           // of the picture: enclosed holes up to this are filled
constexpr int kSaliencySide = 64;             // pixels, the spectral residual's working size
// Added to the guide's variance in guidedFilter: it keeps the division finite and smooths areas
// whose variance is well below it.
constexpr double kGuidedEpsilon = 1e-3;

// The label is valid only with the labels image filled by the same keptComponents call.
struct Component {
    int label = 0;
    int area = 0;
    cv::Rect box;
};

// Components of a binary mask worth keeping, largest first.
std::vector<Component> keptComponents(const cv::Mat& binary, cv::Mat& labels) {
    cv::Mat stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
    std::vector<Component> found;
    int largest = 0;
    // Label 0 is the background, so the components start at 1.
    for (int i = 1; i < count; ++i) {
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        largest = std::max(largest, area);
        found.push_back({i, area,
                         cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                                  stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT))});
    }
    // For 512 by 384 pixels the first limit is about 983; with a largest component of 30,000 the
    // second is 3,000, and the higher one applies.
    const double floor = std::max(kComponentShare * binary.rows * binary.cols, kComponentOfLargest * largest);
    std::erase_if(found, [&](const Component& c) { return c.area < floor; });
    // Stable, so components of equal area keep their label order and the result is repeatable.
    std::stable_sort(found.begin(), found.end(), [](const Component& a, const Component& b) { return a.area > b.area; });
    if (found.size() > kMaximumSubjects) found.resize(kMaximumSubjects);
    return found;
}

QImage toQImage(const cv::Mat& grey) {
    QImage image(grey.cols, grey.rows, QImage::Format_Grayscale8);
    // Copied row by row because both images may pad their rows, and by different amounts.
    for (int y = 0; y < grey.rows; ++y) std::copy_n(grey.ptr<std::uint8_t>(y), grey.cols, image.scanLine(y));
    return image;
}

std::vector<QImage> alphaComponents(const cv::Mat& rgba) {
    cv::Mat alpha;
    cv::extractChannel(rgba, alpha, 3);
    // Subjects are the solid parts; each keeps the soft edge around it, not a faint shadow or
    // glow that would join it to its neighbours.
    cv::Mat labels;
    // With no alpha above the solid limit nothing is kept, and the answer is an empty list.
    const std::vector<Component> kept = keptComponents(alpha > kSolidAlpha, labels);
    const cv::Mat edge = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * kSoftEdge + 1, 2 * kSoftEdge + 1));
    std::vector<QImage> masks;
    for (const Component& c : kept) {
        cv::Mat region;
        cv::dilate(labels == c.label, region, edge);
        cv::Mat mask = cv::Mat::zeros(alpha.size(), CV_8U);
        // Copies the original alpha inside the widened region only, so the edge keeps its own
        // softness and everything else stays 0.
        alpha.copyTo(mask, region);
        masks.push_back(toQImage(mask));
    }
    return masks;
}

// Spectral residual saliency of a small picture, 0…1 at its size.
cv::Mat saliency(const cv::Mat& rgbFloat) {
    cv::Mat grey, small;
    cv::cvtColor(rgbFloat, grey, cv::COLOR_RGB2GRAY);
    cv::resize(grey, small, cv::Size(kSaliencySide, kSaliencySide), 0, 0, cv::INTER_AREA);
    cv::Mat planes[] = {small, cv::Mat::zeros(small.size(), CV_32F)};
    cv::Mat complex;
    cv::merge(planes, 2, complex);
    cv::dft(complex, complex);
    cv::split(complex, planes);
    cv::Mat magnitude, phase;
    cv::cartToPolar(planes[0], planes[1], magnitude, phase);
    cv::Mat logAmplitude;
    // The small addend keeps the logarithm finite where a frequency is absent.
    cv::log(magnitude + 1e-9f, logAmplitude);
    cv::Mat averaged;
    cv::blur(logAmplitude, averaged, cv::Size(3, 3));
    cv::Mat residual;
    // Leaves each amplitude divided by the geometric mean of its neighbourhood: 8 where that mean
    // is 2 gives 4. Frequencies that fit the smooth trend shrink towards 1, and the unusual ones
    // stand out.
    cv::exp(logAmplitude - averaged, residual);
    // The original phase is put back because it carries where things are in the picture.
    cv::polarToCart(residual, phase, planes[0], planes[1]);
    cv::merge(planes, 2, complex);
    cv::idft(complex, complex, cv::DFT_SCALE);
    cv::split(complex, planes);
    cv::Mat power;
    cv::magnitude(planes[0], planes[1], power);
    power = power.mul(power);
    cv::GaussianBlur(power, power, cv::Size(0, 0), 2.5);
    cv::Mat result;
    cv::resize(power, result, rgbFloat.size(), 0, 0, cv::INTER_LINEAR);
    // The scale is relative to this picture, so a high value does not by itself prove a subject.
    cv::normalize(result, result, 0, 1, cv::NORM_MINMAX);
    return result;
}

// Per pixel, how far its colour is from the nearest background colour, in Lab units; a pixel
// that is a darkened background colour (a shadow) counts by its chroma, not its darkness.
cv::Mat backgroundDistance(const cv::Mat& lab, int band, int clusters) {
    const int w = lab.cols, h = lab.rows;
    std::vector<cv::Vec3f> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y < band || x < band || x >= w - band) samples.push_back(lab.at<cv::Vec3f>(y, x));
    // Wraps the samples without copying them, so the vector must outlive this matrix.
    cv::Mat data(static_cast<int>(samples.size()), 3, CV_32F, samples.data());
    cv::Mat assignment, centres;
    // k-means cannot make more clusters than it has samples, hence the lower of the two. Its
    // starting centres are random, which is one reason the caller resets the random state.
    cv::kmeans(data, std::min(clusters, data.rows), assignment,
               cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 0.5), 2, cv::KMEANS_PP_CENTERS,
               centres);
    cv::Mat distance(lab.size(), CV_32F);
    for (int y = 0; y < h; ++y) {
        const cv::Vec3f* in = lab.ptr<cv::Vec3f>(y);
        float* out = distance.ptr<float>(y);
        for (int x = 0; x < w; ++x) {
            float best = 1e9f;
            for (int k = 0; k < centres.rows; ++k) {
                const float* c = centres.ptr<float>(k);
                const float dl = in[x][0] - c[0], da = in[x][1] - c[1], db = in[x][2] - c[2];
                float d = std::sqrt(dl * dl + da * da + db * db);
                // Only a pixel darker than the centre can be its shadow, and the lightness test
                // avoids dividing by almost zero. Centre (80, 10, 0) and pixel (40, 5, 0) are
                // about 40 apart, but halving the centre's colour matches the pixel exactly,
                // leaving 0.15 * 40 = 6.
                if (dl < 0 && c[0] > 1) {
                    const float f = std::max(in[x][0], 0.0f) / c[0];
                    const float sa = in[x][1] - c[1] * f, sb = in[x][2] - c[2] * f;
                    d = std::min(d, std::sqrt(sa * sa + sb * sb) + 0.15f * -dl);
                }
                best = std::min(best, d);
            }
            out[x] = best;
        }
    }
    return distance;
}

// The value below which `share` of the masked values lie.
float percentile(const cv::Mat& values, const cv::Mat& mask, double share) {
    std::vector<float> picked;
    for (int y = 0; y < values.rows; ++y)
        for (int x = 0; x < values.cols; ++x)
            if (mask.at<std::uint8_t>(y, x)) picked.push_back(values.at<float>(y, x));
    if (picked.empty()) return 0;
    // The index is cut down to a whole number: 4 values at share 0.5 give 1.5, so index 1, the
    // second smallest.
    const auto at = picked.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(picked.size() - 1));
    std::nth_element(picked.begin(), at, picked.end());
    return *at;
}

void fillSmallHoles(cv::Mat& binary) {
    cv::Mat labels, stats, centroids;
    // Holes are joined over 4 neighbours while components use 8, so a diagonal line of foreground
    // pixels still closes a hole.
    const int count = cv::connectedComponentsWithStats(binary == 0, labels, stats, centroids, 4, CV_32S);
    const double limit = kHoleShare * binary.rows * binary.cols;
    for (int i = 1; i < count; ++i) {
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT), top = stats.at<int>(i, cv::CC_STAT_TOP);
        const int right = left + stats.at<int>(i, cv::CC_STAT_WIDTH), bottom = top + stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // right and bottom lie one past the hole, so reaching the size of the picture means
        // touching its edge; such an area is open background and is not filled.
        const bool enclosed = left > 0 && top > 0 && right < binary.cols && bottom < binary.rows;
        if (enclosed && stats.at<int>(i, cv::CC_STAT_AREA) <= limit) binary.setTo(255, labels == i);
    }
}

double borderShare(const cv::Mat& binary) {
    const int w = binary.cols, h = binary.rows;
    int on = 0, all = 0;
    for (int x = 0; x < w; ++x) {
        on += (binary.at<std::uint8_t>(0, x) != 0) + (binary.at<std::uint8_t>(h - 1, x) != 0);
        all += 2;
    }
    // Skips the first and last rows, whose corners are already counted: 10 by 8 pixels give 20 +
    // 12 = 32.
    for (int y = 1; y < h - 1; ++y) {
        on += (binary.at<std::uint8_t>(y, 0) != 0) + (binary.at<std::uint8_t>(y, w - 1) != 0);
        all += 2;
    }
    return all > 0 ? static_cast<double>(on) / all : 0;
}

// He's guided filter over a grey guide, both 0…1 floats.
cv::Mat guidedFilter(const cv::Mat& guide, const cv::Mat& input, int radius) {
    const cv::Size window(2 * radius + 1, 2 * radius + 1);
    auto box = [&](const cv::Mat& m) {
        cv::Mat r;
        cv::boxFilter(m, r, CV_32F, window);
        return r;
    };
    const cv::Mat meanI = box(guide), meanP = box(input);
    const cv::Mat varI = box(guide.mul(guide)) - meanI.mul(meanI);
    const cv::Mat covIP = box(guide.mul(input)) - meanI.mul(meanP);
    // Each window fits the input as a * guide + b. Where the guide is flat, a is near 0 and the
    // result is the local mean; across a strong guide edge the mask follows that edge.
    const cv::Mat a = covIP / (varI + kGuidedEpsilon);
    const cv::Mat b = meanP - a.mul(meanI);
    // A pixel lies in many windows, so their fits are averaged before being applied.
    return box(a).mul(guide) + box(b);
}

} // namespace

std::optional<std::vector<QImage>> OpenCVSubjectDetector::instanceMasks(const QImage& picture) {
    try {
        // The pool already runs pictures in parallel; OpenCV's own threads would only add CPU.
        cv::setNumThreads(1);
        // The generator belongs to the thread and keeps its state between pictures, so without
        // this a result would depend on what the thread ran before.
        cv::theRNG().state = kSeed;
        if (picture.isNull() || picture.width() < 8 || picture.height() < 8) return std::nullopt;
        QImage rgbaImage = picture.convertToFormat(QImage::Format_RGBA8888);
        // Borrows the pixels of rgbaImage, which must stay alive and unchanged while this matrix
        // is used.
        const cv::Mat rgba(rgbaImage.height(), rgbaImage.width(), CV_8UC4, rgbaImage.bits(),
                           static_cast<std::size_t>(rgbaImage.bytesPerLine()));
        const int fullW = rgba.cols, fullH = rgba.rows;

        cv::Mat alpha;
        cv::extractChannel(rgba, alpha, 3);
        if (cv::countNonZero(alpha <= kTransparent) > kMeaningfulAlphaShare * fullW * fullH)
            return alphaComponents(rgba);

        cv::Mat rgb;
        cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
        // Never enlarges. 4000 by 3000 gives 0.128 and so 512 by 384; a very thin picture has its
        // short side raised to 8, so the two axes can have different scales.
        const double scale = std::min(1.0, static_cast<double>(tuning_.workingSide) / std::max(fullW, fullH));
        cv::Mat small;
        cv::resize(rgb, small, cv::Size(std::max(8, static_cast<int>(std::lround(fullW * scale))),
                                        std::max(8, static_cast<int>(std::lround(fullH * scale)))),
                   0, 0, cv::INTER_AREA);
        const int w = small.cols, h = small.rows;
        cv::Mat rgbFloat, lab;
        // The float Lab conversion expects channels in 0…1 and gives lightness in 0…100, the range
        // the distance settings rely on.
        small.convertTo(rgbFloat, CV_32F, 1.0 / 255);
        cv::cvtColor(rgbFloat, lab, cv::COLOR_RGB2Lab);

        const int band = std::max(2, static_cast<int>(std::lround(tuning_.borderBand * std::min(w, h))));
        const cv::Mat distance = backgroundDistance(lab, band, tuning_.backgroundClusters);
        const cv::Mat salient = saliency(rgbFloat);
        cv::Mat score(distance.size(), CV_32F);
        for (int y = 0; y < h; ++y) {
            const double dy = (y - h / 2.0) / (h / 2.0);
            for (int x = 0; x < w; ++x) {
                const double dx = (x - w / 2.0) / (w / 2.0);
                // Falls from 1 at the centre to 0.85 at the middle of a side and 0.7 in a corner.
                const double prior = 1 - 0.15 * (dx * dx + dy * dy);
                // Saliency scales the distance by 0.6 to 1, so it can weaken a colour difference
                // but not create one.
                score.at<float>(y, x) = static_cast<float>(distance.at<float>(y, x) *
                                                           (0.6 + 0.4 * salient.at<float>(y, x)) * prior);
            }
        }

        // How far the background's own texture strays from its colours: a subject must stand
        // out further than that.
        cv::Mat bands = cv::Mat::zeros(h, w, CV_8U);
        bands(cv::Rect(0, 0, w, band)).setTo(255);
        bands(cv::Rect(0, 0, band, h)).setTo(255);
        bands(cv::Rect(w - band, 0, band, h)).setTo(255);
        const double texture = percentile(distance, bands, tuning_.texturePercentile);
        // With the default tuning a texture of 5 gives 6, so 14 applies; a texture of 20 raises
        // the seed distance to 24.
        const double seed = std::max(tuning_.seedDistance, tuning_.textureMargin * texture);

        cv::Mat mask(h, w, CV_8U, cv::Scalar(cv::GC_PR_BGD));
        mask.setTo(cv::GC_PR_FGD, score > seed);
        // The order matters: sure foreground replaces probable, and the border bands below replace
        // both. GrabCut revises only the probable labels.
        mask.setTo(cv::GC_FGD, score > 3 * seed);
        // Subjects often stand on the bottom edge, so only the other three are surely background.
        mask(cv::Rect(0, 0, w, band)).setTo(cv::GC_BGD);
        mask(cv::Rect(0, 0, band, h)).setTo(cv::GC_BGD);
        mask(cv::Rect(w - band, 0, band, h)).setTo(cv::GC_BGD);
        const int seeds = cv::countNonZero(mask == cv::GC_PR_FGD) + cv::countNonZero(mask == cv::GC_FGD);
        // For 512 by 384 with default tuning, fewer than 492 seeds end the search. This also stops
        // a picture without seeds before GrabCut, which needs foreground samples.
        if (seeds < tuning_.minimumShare * w * h * 0.25) return std::vector<QImage>{};

        cv::Mat backgroundModel, foregroundModel;
        cv::grabCut(small, mask, cv::Rect(), backgroundModel, foregroundModel, tuning_.grabCutIterations,
                    cv::GC_INIT_WITH_MASK);
        cv::Mat binary = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        const cv::Mat opening = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
        const cv::Mat closing = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
        // Opening comes first, so that specks are gone before closing could join them to a
        // subject.
        cv::morphologyEx(binary, binary, cv::MORPH_OPEN, opening);
        cv::morphologyEx(binary, binary, cv::MORPH_CLOSE, closing);
        fillSmallHoles(binary);

        const double share = static_cast<double>(cv::countNonZero(binary)) / (w * h);
        if (share < tuning_.minimumShare || share > tuning_.maximumShare) return std::vector<QImage>{};
        if (borderShare(binary) > tuning_.maximumBorderShare) return std::vector<QImage>{};

        cv::Mat labels;
        std::vector<Component> kept = keptComponents(binary, labels);
        // A subject that hardly stands out of the background's texture is none.
        std::erase_if(kept, [&](const Component& c) {
            // The texture counts as at least 1, so even a perfectly plain background demands a
            // median distance of 2.6; a texture of 4 demands 10.4.
            return percentile(distance, labels == c.label, 0.5) < tuning_.contrastMargin * std::max(texture, 1.0);
        });
        if (kept.empty()) return std::vector<QImage>{};

        // Soft edges at full resolution, each subject within its own padded box.
        cv::Mat guide;
        cv::cvtColor(rgb, guide, cv::COLOR_RGB2GRAY);
        guide.convertTo(guide, CV_32F, 1.0 / 255);
        const int radius = std::max(2, static_cast<int>(std::lround(tuning_.guidedRadius * std::max(fullW, fullH))));
        const double upX = static_cast<double>(fullW) / w, upY = static_cast<double>(fullH) / h;
        // The padding leaves room for the filter, using the smaller scale to be enough on both
        // axes. At 4000 by 3000 the radius is 24 and the scale 7.8, so 9.2 becomes 10, plus 1.
        const int padSmall = static_cast<int>(std::ceil(3.0 * radius / std::min(upX, upY))) + 1;
        std::vector<QImage> masks;
        for (const Component& c : kept) {
            // Only the subject's padded box is scaled up and filtered.
            const cv::Rect small = cv::Rect(c.box.x - padSmall, c.box.y - padSmall, c.box.width + 2 * padSmall,
                                            c.box.height + 2 * padSmall) &
                                   cv::Rect(0, 0, w, h);
            const cv::Rect box(static_cast<int>(std::lround(small.x * upX)), static_cast<int>(std::lround(small.y * upY)),
                               0, 0);
            // The far edges are rounded and limited to the picture first, then the start is
            // subtracted, so the box cannot run past the picture.
            const cv::Rect large = cv::Rect(box.x, box.y,
                                            std::min(fullW, static_cast<int>(std::lround((small.x + small.width) * upX))) - box.x,
                                            std::min(fullH, static_cast<int>(std::lround((small.y + small.height) * upY))) - box.y);
            if (large.width <= 0 || large.height <= 0) continue;
            cv::Mat one;
            // The comparison gives 0 or 255, brought to 0…1 here. Other subjects inside the box
            // become 0 and stay out of this mask.
            cv::Mat(labels(small) == c.label).convertTo(one, CV_32F, 1.0 / 255);
            cv::Mat up;
            cv::resize(one, up, large.size(), 0, 0, cv::INTER_LINEAR);
            const cv::Mat soft = guidedFilter(guide(large), up, radius);
            cv::Mat full = cv::Mat::zeros(fullH, fullW, CV_8U);
            cv::Mat target = full(large);
            // target is a view into full with the right size and type, so this writes straight
            // into the full mask; values outside 0…1 are clamped.
            soft.convertTo(target, CV_8U, 255);
            masks.push_back(toQImage(full));
        }
        return masks;
    } catch (const cv::Exception&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace tovrel

// C linkage keeps the name as dlsym looks it up, and default visibility exports it even from a
// build that hides symbols.
extern "C" __attribute__((visibility("default"))) bool tovrel_subject_masks(const QImage& picture,
                                                                            std::vector<QImage>& masks) {
    std::optional<std::vector<QImage>> found = tovrel::OpenCVSubjectDetector().instanceMasks(picture);
    // masks is left as it was when detection could not run.
    if (!found) return false;
    masks = std::move(*found);
    return true;
}
