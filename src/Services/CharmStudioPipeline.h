#pragma once

#include "Models/ProcessedCharmImage.h"
#include "Models/StudioAdjustments.h"
#include "Platform/SubjectDetector.h"
#include "Services/CharmImageProcessor.h"
#include "Services/StudioCharmDraft.h"
#include "Services/SubjectDetection.h"

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// The studio's picture steps, from a file to a charm draft. Stateless; every step may run on
// any thread (the studio runs the heavy ones on its pool). Failures throw CharmImageError.
namespace CharmStudioPipeline {

inline constexpr double kMinimumMass = 0.5;
inline constexpr double kMaximumMass = 9;

// The picture, downsampled to at most 2048 px, with the size it has in its file.
CharmImageProcessor::LoadedPicture load(const std::filesystem::path& file);
// Never fails: a failure is the empty detection, or for one subject that subject's missing entry.
SubjectDetection detectSubjects(const QImage& picture, SubjectDetector& detector);
QImage isolate(const QImage& source, const SubjectDetection& detection, const SubjectRemoval& removal);
StudioCharmDraft buildDraft(const QImage& image, const StudioAdjustments& adjustments);
// A charm name from the file's name; "Custom Charm" when none is left.
std::string suggestedName(const std::filesystem::path& file);
// The draft as the store takes it.
ProcessedCharmImage processed(const StudioCharmDraft& draft);

} // namespace CharmStudioPipeline

} // namespace tovrel
