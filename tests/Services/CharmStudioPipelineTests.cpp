/*
 * Follows a picture through the studio's steps: loading, finding subjects, isolating one, building
 * a draft and packing it as a PNG. The steps are static calls that pass their results along, so
 * each test can enter the chain where it likes with a picture painted in memory. A fake detector
 * supplies the subject masks and fails chosen renders on request. Detection trouble yields an
 * empty detection, while isolating or drafting without anything usable throws CharmImageError.
 */
#include "Services/CharmStudioPipeline.h"

#include "CharmTestImages.h"
#include "FakeSubjectDetector.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <cstdlib>

using namespace tovrel;
using test::FakeSubjectDetector;

namespace {

// The format has an alpha channel, but each pixel is opaque, so automatic removal cannot take its
// shortcut for pictures that are already transparent.
QImage opaquePicture(QSize size = {200, 100}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Three subjects side by side in a 200 × 100 picture.
FakeSubjectDetector threeSubjects() {
    FakeSubjectDetector detector;
    detector.masks = std::vector<QImage>{FakeSubjectDetector::rectangleMask({200, 100}, QRect(10, 10, 30, 30)),
                                         FakeSubjectDetector::rectangleMask({200, 100}, QRect(80, 10, 20, 40)),
                                         FakeSubjectDetector::rectangleMask({200, 100}, QRect(150, 50, 40, 10))};
    return detector;
}

} // namespace

// Underscores and hyphens become spaces and the last extension goes, so "a.b.c.jpeg" gives
// "a.b.c". Dots and spaces are trimmed at the ends, while a run of spaces inside stays. If nothing
// is left the default name is used, but ".svg" is expected to keep "svg".
TEST(CharmStudioPipelineTests, SuggestedNamesFollowTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"my_cat-photo.PNG", "my cat photo"}, {"..hidden.png", "hidden"},   {".png", "Custom Charm"},
        {"__.jpg", "Custom Charm"},           {"IMG_0001.HEIC", "IMG 0001"}, {"logo.svg", "logo"},
        {"svg.png", "svg"},                   {".svg", "svg"},              {"  spaced   out .webp", "spaced   out"},
        {"a.b.c.jpeg", "a.b.c"},              {".JPEG", "Custom Charm"},    {"...", "Custom Charm"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(CharmStudioPipeline::suggestedName(std::filesystem::path("/pictures") / file), name) << file;
}

TEST(CharmStudioPipelineTests, DetectionRendersAllSubjectsThenEachAndSkipsFailedOnes) {
    FakeSubjectDetector detector = threeSubjects();
    // Subjects are numbered from 1, so this makes the middle one fail when it is rendered alone.
    detector.failingRenders = {{2}};
    const SubjectDetection detection = CharmStudioPipeline::detectSubjects(opaquePicture(), detector);
    // The count reports what was detected, including the subject that failed to render. The three
    // cut-outs are the combined one, the first and the third.
    EXPECT_EQ(detection.instanceCount, 3);
    ASSERT_EQ(detection.cutouts.size(), 3u);
    EXPECT_EQ(detection.cutouts[0].size(), QSize(180, 50)); // all three: x 10…189, y 10…59
    EXPECT_EQ(detection.cutouts[1].size(), QSize(30, 30));
    EXPECT_EQ(detection.cutouts[2].size(), QSize(40, 10)); // the third moved up
    // The number is a position among the cut-outs that worked, not the detector's own: 2 now means
    // the third subject. 0 is not a choice; all subjects together are asked for with nullopt.
    EXPECT_EQ(detection.cutout(2)->size(), QSize(40, 10));
    EXPECT_FALSE(detection.cutout(3));
    EXPECT_FALSE(detection.cutout(0));
    EXPECT_EQ(detection.cutout(std::nullopt)->size(), QSize(180, 50));
    EXPECT_EQ(detection.choosableSubjects(), 2);
    // Outside a subject the cut-out is clear; inside it keeps the picture's pixels.
    const QImage all = detection.cutouts[0].convertToFormat(QImage::Format_ARGB32);
    // The cut-out starts at (10, 10) of the picture, so (50, 20) is picture point (60, 30), in the
    // gap between the first two subjects, and (5, 5) is (15, 15), inside the first.
    EXPECT_EQ(qAlpha(all.pixel(50, 20)), 0);
    EXPECT_EQ(all.pixelColor(5, 5), QColor(30, 120, 200));
}

TEST(CharmStudioPipelineTests, DetectionFailuresGiveTheEmptyDetection) {
    FakeSubjectDetector failed;
    failed.masks = std::nullopt;
    FakeSubjectDetector none;
    FakeSubjectDetector allFails = threeSubjects();
    allFails.failingRenders = {{1, 2, 3}};
    FakeSubjectDetector wrongSize;
    // A mask of 50 × 50 cannot be laid over a 200 × 100 picture, and it is treated like a failed
    // detection instead of being scaled.
    wrongSize.masks = std::vector<QImage>{FakeSubjectDetector::rectangleMask({50, 50}, QRect(1, 1, 5, 5))};
    for (FakeSubjectDetector* detector : {&failed, &none, &allFails, &wrongSize}) {
        const SubjectDetection detection = CharmStudioPipeline::detectSubjects(opaquePicture(), *detector);
        // Here the count is 0 even where three masks were found, unlike the partial failure above,
        // which keeps its 3.
        EXPECT_EQ(detection.instanceCount, 0);
        EXPECT_TRUE(detection.cutouts.empty());
        EXPECT_FALSE(detection.cutout(std::nullopt));
        EXPECT_FALSE(detection.cutout(1));
    }
}

TEST(CharmStudioPipelineTests, IsolateByRemoval) {
    FakeSubjectDetector detector = threeSubjects();
    const QImage picture = opaquePicture();
    const SubjectDetection found = CharmStudioPipeline::detectSubjects(picture, detector);
    const SubjectDetection nothing = SubjectDetection::empty();
    const QImage transparent = test::discImage(120);

    EXPECT_EQ(CharmStudioPipeline::isolate(picture, found, SubjectRemoval::detectedSubject()).size(), QSize(180, 50));
    // Number 2 is the second subject here, since all renders worked: 20 × 40, as its mask was
    // drawn.
    EXPECT_EQ(CharmStudioPipeline::isolate(picture, found, SubjectRemoval::detectedSubject(2)).size(), QSize(20, 40));
    EXPECT_EQ(CharmStudioPipeline::isolate(picture, found, SubjectRemoval::keepOriginal()), picture);
    EXPECT_EQ(CharmStudioPipeline::isolate(picture, found, SubjectRemoval::automatic()).size(), QSize(180, 50));
    // Existing transparency wins over found subjects.
    EXPECT_EQ(CharmStudioPipeline::isolate(transparent, found, SubjectRemoval::automatic()), transparent);
    // Without subjects: the detected-subject removal fails, automatic floods at 36.
    try {
        CharmStudioPipeline::isolate(picture, nothing, SubjectRemoval::detectedSubject());
        // Reached when nothing is thrown, which would otherwise pass silently. The catch is
        // written out because the message is checked as well as the type.
        ADD_FAILURE() << "no error";
    } catch (const CharmImageError& error) {
        EXPECT_EQ(error.localizedDescription(), "No subject was detected in this image. Try Flat background or Keep original.");
    }
    // Three subjects were found, so asking for a fourth throws and does not fall back to the
    // combined cut-out.
    EXPECT_THROW(CharmStudioPipeline::isolate(picture, found, SubjectRemoval::detectedSubject(4)), CharmImageError);
    // An opaque white field with a red square from 30 to 69 in both directions: without
    // transparency or subjects, automatic removal is left with the flood fill.
    QImage framed(100, 100, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::white);
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) framed.setPixel(x, y, qRgb(200, 0, 0));
    const QImage flooded = CharmStudioPipeline::isolate(framed, nothing, SubjectRemoval::automatic());
    EXPECT_EQ(flooded, CharmImageProcessor::floodFillBackground(framed, 36));
    EXPECT_EQ(qAlpha(flooded.pixel(2, 2)), 0);
    EXPECT_EQ(CharmStudioPipeline::isolate(framed, nothing, SubjectRemoval::flatBackground(60)),
              CharmImageProcessor::floodFillBackground(framed, 60));
}

TEST(CharmStudioPipelineTests, DraftsClampTheMassAndTakeTheSizeRatio) {
    const QImage disc = test::discImage(300);
    // Repeats the draft's own steps by hand. The 0.92 has to match the fit used inside buildDraft,
    // or the exact mass comparison below fails.
    const double analysed = CharmImageProcessor::analyze(CharmImageProcessor::fitToSquare(disc, 0.92)).metrics.mass;
    for (double weight : {0.5, 1.0, 1.37, 2.0}) {
        StudioAdjustments adjustments;
        adjustments.weightScale = weight;
        adjustments.sizeRatio = 0.15;
        const StudioCharmDraft draft = CharmStudioPipeline::buildDraft(disc, adjustments);
        EXPECT_EQ(draft.square.size(), QSize(512, 512));
        EXPECT_DOUBLE_EQ(draft.analysedMass, analysed);
        // The scaled mass is held between 0.5 and 9. For example, an analysed mass of 5 at weight
        // 2 would be 10 and become 9, and 0.8 at weight 0.5 would be 0.4 and become 0.5.
        EXPECT_DOUBLE_EQ(draft.metrics.mass, std::min(std::max(weight * analysed, 0.5), 9.0)) << weight;
        EXPECT_EQ(draft.metrics.radiusRatio, 0.15);
        EXPECT_FALSE(draft.metrics.alongRope);
    }
    // A picture with no visible pixel has nothing to fit into the square, so the draft is refused.
    QImage clear(64, 64, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_THROW(CharmStudioPipeline::buildDraft(clear, StudioAdjustments()), CharmImageError);
}

TEST(CharmStudioPipelineTests, ProcessedPacksThePNGAndTheDraftsNumbers) {
    const StudioCharmDraft draft = CharmStudioPipeline::buildDraft(test::discImage(300), StudioAdjustments());
    const ProcessedCharmImage processed = CharmStudioPipeline::processed(draft);
    EXPECT_EQ(processed.pixelWidth, 512);
    EXPECT_EQ(processed.metrics, draft.metrics);
    EXPECT_EQ(processed.palette, draft.palette);
    QImage decoded;
    // Naming the format makes Qt decode the bytes as PNG, so data in another format would not
    // pass.
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(processed.pngData), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(512, 512));
}

TEST(CharmStudioPipelineTests, LoadGivesTheSizeInTheFile) {
    test::TemporaryFolder folder;
    QImage big(3000, 1000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(QString::fromStdString((folder.path() / "wide.jpg").string()), "JPEG"));
    const auto loaded = CharmStudioPipeline::load(folder.path() / "wide.jpg");
    // The longer side is brought down to 2048: 1000 × 2048 / 3000 is 682.67, rounded to 683. The
    // original size is reported separately, before this reduction.
    EXPECT_EQ(loaded.image.size(), QSize(2048, 683));
    EXPECT_EQ(loaded.originalSize, QSize(3000, 1000));
}

TEST(CharmStudioPipelineTests, ADisplayP3PictureReachesTheStudioInSRGB) {
    test::TemporaryFolder folder;
    QImage p3(64, 64, QImage::Format_RGB32);
    p3.fill(QColor(40, 200, 60));
    // This attaches the profile without changing the pixel values, so (40, 200, 60) are now
    // Display P3 numbers. The conversion on the next line is what computes their sRGB equivalents.
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage expected = p3.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor wanted = expected.pixelColor(32, 32);
    // A phone's JPEG and a PNG, each carrying its Display P3 profile.
    for (const char* format : {"JPEG", "PNG"}) {
        SCOPED_TRACE(format);
        const auto file = folder.path() / (std::string("phone.") + format);
        // The high quality keeps the JPEG's losses within the tolerance of 6 used below.
        ASSERT_TRUE(p3.save(QString::fromStdString(file.string()), format, 95));
        // Checks the file itself first: if the profile had been lost on saving, the test would say
        // nothing about how load converts.
        ASSERT_EQ(QImage(QString::fromStdString(file.string())).colorSpace(), QColorSpace(QColorSpace::DisplayP3))
            << "the file carries no Display P3 profile";
        const QImage loaded = CharmStudioPipeline::load(file).image;
        EXPECT_EQ(loaded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        const QColor seen = loaded.pixelColor(32, 32);
        // Converted as the profile says, not the file's raw values taken as sRGB.
        EXPECT_NEAR(seen.red(), wanted.red(), 6);
        EXPECT_NEAR(seen.green(), wanted.green(), 6);
        EXPECT_NEAR(seen.blue(), wanted.blue(), 6);
        // Pixels merely relabelled as sRGB would still have red near 40 and blue near 60, giving a
        // sum near 0. The real conversion has to move them by more than 10 together.
        EXPECT_GT(std::abs(seen.red() - 40) + std::abs(seen.blue() - 60), 10);
    }
}
