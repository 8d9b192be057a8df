/*
 * Runs subject detection through a module named by its path and compares it with the same detector
 * called directly. Both get one drawn picture, and their masks must agree in number, order and
 * content. The other tests give a path where no module lies, which must yield nullopt, and check
 * the path that the program works out for its own module.
 */
#include "Platform/LoadedSubjectDetector.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Platform/OpenCVSubjectDetector.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace tovrel;

namespace {

// Two opaque shapes of different sizes on a transparent picture: two subjects.
QImage twoShapes() {
    QImage picture(240, 160, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 60, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 110, 110));
    painter.drawRect(QRectF(160, 50, 50, 60));
    return picture;
}

} // namespace

TEST(LoadedSubjectDetectorTests, TheModuleFindsWhatTheDetectorFinds) {
    LoadedSubjectDetector loaded(TOVREL_SUBJECTS_MODULE);
    const QImage picture = twoShapes();
    const auto found = loaded.instanceMasks(picture);
    const auto expected = OpenCVSubjectDetector().instanceMasks(picture);
    ASSERT_TRUE(found);
    ASSERT_TRUE(expected);
    // A fixed count comes first, so two empty results cannot pass for agreement.
    ASSERT_EQ(found->size(), 2u);
    ASSERT_EQ(found->size(), expected->size());
    for (std::size_t i = 0; i < found->size(); ++i) EXPECT_EQ((*found)[i], (*expected)[i]) << i;
    EXPECT_EQ(loaded.instanceMasks(QImage(4, 4, QImage::Format_ARGB32)), std::nullopt) << "too small to look at";
}

TEST(LoadedSubjectDetectorTests, WithoutItsModuleDetectionDoesNotRun) {
    LoadedSubjectDetector missing(std::filesystem::path(TOVREL_SUBJECTS_MODULE).parent_path() / "no-such-module.so");
    EXPECT_EQ(missing.instanceMasks(twoShapes()), std::nullopt);
    // A second call must give the same answer as the first, after the module has already failed to
    // load.
    EXPECT_EQ(missing.instanceMasks(twoShapes()), std::nullopt);
}

TEST(LoadedSubjectDetectorTests, TheProgramsModuleIsInTheLibraryFolderBesideItsOwn) {
    const std::filesystem::path module = LoadedSubjectDetector::besideProgram();
    EXPECT_EQ(module.filename(), std::filesystem::path(TOVREL_SUBJECTS_MODULE).filename());
    EXPECT_EQ(module.parent_path().filename(), "lib");
    // With the test program at /x/tests/program, the module belongs at /x/lib, so both sides come
    // down to /x.
    EXPECT_EQ(module.parent_path().parent_path(), ExecutableResourceFolder::currentExecutable().parent_path().parent_path());
}
