/*
 * Takes a picture from its file to a charm the store can save: load, detect subjects, isolate what
 * is to be kept, fit and measure it, then pack the result. No step keeps state; the caller hands
 * each result on, so one detection can serve several calls of isolate and buildDraft with other
 * choices. Pixel work is left to CharmImageProcessor and the detector, while this code chooses the
 * method, holds the mass in range and handles failed detections.
 */
#include "Services/CharmStudioPipeline.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace tovrel {

namespace {

// Serves the automatic choice and also a flat background removal that names no tolerance of its
// own.
constexpr int kAutomaticTolerance = 36;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A fixed set of ASCII blanks, so the result does not depend on the locale as std::isspace would.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

CharmImageProcessor::LoadedPicture CharmStudioPipeline::load(const std::filesystem::path& file) {
    return CharmImageProcessor::loadWithOriginalSize(file);
}

SubjectDetection CharmStudioPipeline::detectSubjects(const QImage& picture, SubjectDetector& detector) {
    const std::optional<std::vector<QImage>> masks = detector.instanceMasks(picture);
    if (!masks || masks->empty()) return SubjectDetection::empty();
    std::vector<int> all;
    // Subjects are numbered from 1: three masks give {1, 2, 3}.
    for (int i = 1; i <= static_cast<int>(masks->size()); ++i) all.push_back(i);
    std::optional<QImage> together = detector.maskedImage(picture, *masks, all);
    // The cutout of all subjects together is required; without it the detection counts as empty
    // even though masks were found.
    if (!together || together->isNull()) return SubjectDetection::empty();
    SubjectDetection detection;
    detection.instanceCount = static_cast<int>(masks->size());
    detection.cutouts.push_back(std::move(*together));
    for (int subject : all) {
        std::optional<QImage> one = detector.maskedImage(picture, *masks, {subject});
        if (one && !one->isNull()) detection.cutouts.push_back(std::move(*one));
    }
    return detection;
}

QImage CharmStudioPipeline::isolate(const QImage& source, const SubjectDetection& detection,
                                    const SubjectRemoval& removal) {
    switch (removal.kind()) {
    case SubjectRemoval::Kind::detectedSubject: {
        std::optional<QImage> cutout = detection.cutout(removal.instance());
        // The user asked for this subject, so a missing cutout is an error here, whereas the
        // automatic case goes on to the next method.
        if (!cutout) throw CharmImageError::noSubjectDetected();
        return *cutout;
    }
    case SubjectRemoval::Kind::flatBackground:
        return CharmImageProcessor::floodFillBackground(source, removal.tolerance().value_or(kAutomaticTolerance));
    case SubjectRemoval::Kind::keepOriginal: return source;
    case SubjectRemoval::Kind::automatic:
        // The order matters: a picture with its own transparency is already cut out and stays
        // untouched, then all detected subjects together are preferred, and the flood fill is the
        // last resort.
        if (CharmImageProcessor::hasMeaningfulAlpha(source)) return source;
        if (std::optional<QImage> all = detection.cutout(std::nullopt)) return *all;
        return CharmImageProcessor::floodFillBackground(source, kAutomaticTolerance);
    }
    return source;
}

StudioCharmDraft CharmStudioPipeline::buildDraft(const QImage& image, const StudioAdjustments& adjustments) {
    QImage square = CharmImageProcessor::fitToSquare(image, adjustments.fill);
    // Measured on the fitted square, because that is the picture that gets stored; a change of
    // fill can therefore change the mass too.
    const CharmImageProcessor::Analysis analysis = CharmImageProcessor::analyze(square);
    StudioCharmDraft draft;
    draft.analysedMass = analysis.metrics.mass;
    // A mass of 6 with a weight scale of 2 gives 12 and is held to 9; a mass of 2 with a scale of
    // 0.1 gives 0.2 and is raised to 0.5. analysedMass keeps the unscaled value.
    draft.metrics.mass = std::min(std::max(adjustments.weightScale * analysis.metrics.mass, kMinimumMass), kMaximumMass);
    draft.metrics.radiusRatio = adjustments.sizeRatio;
    draft.metrics.knotInset = analysis.metrics.knotInset;
    draft.metrics.alongRope = std::nullopt;
    draft.palette = analysis.palette;
    draft.square = std::move(square);
    return draft;
}

std::string CharmStudioPipeline::suggestedName(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // Leading dots go first, so ".cat.png" becomes "cat.png" and then "cat". A name of dots alone
    // becomes empty.
    name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    static const std::array<std::string, 6> rasterExtensions{"png", "jpg", "jpeg", "webp", "heic", "heif"};
    // A file called ".png" has become "png" by now, with no dot left to cut at. Such a bare
    // extension is no name, so it is dropped.
    if (std::find(rasterExtensions.begin(), rasterExtensions.end(), lowercase(name)) != rasterExtensions.end())
        name.clear();
    std::replace(name.begin(), name.end(), '_', ' ');
    std::replace(name.begin(), name.end(), '-', ' ');
    const auto first = std::find_if_not(name.begin(), name.end(), [](char c) { return isBlank(static_cast<unsigned char>(c)); });
    // base() turns the reverse position into one past the last character kept. In a name of blanks
    // alone, first is the end and last the beginning, so the test below gives an empty name.
    // "_my-cat_.png" ends as "my cat".
    const auto last = std::find_if_not(name.rbegin(), name.rend(), [](char c) { return isBlank(static_cast<unsigned char>(c)); }).base();
    name = first < last ? std::string(first, last) : std::string();
    return name.empty() ? "Custom Charm" : name;
}

ProcessedCharmImage CharmStudioPipeline::processed(const StudioCharmDraft& draft) {
    ProcessedCharmImage result;
    result.pngData = CharmImageProcessor::encodePNG(draft.square);
    result.pixelWidth = draft.square.width();
    result.metrics = draft.metrics;
    result.palette = draft.palette;
    return result;
}

} // namespace tovrel
