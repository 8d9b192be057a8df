/*
 * Checks the adjustment values of the studio and the tagged SubjectRemoval they carry. clamped()
 * returns a copy with its numbers pulled into range and the rest untouched, equality looks at both
 * the case and its payload, and picking() turns a bare kind into a removal with its starting
 * payload.
 */
#include "Models/StudioAdjustments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tovrel::StudioAdjustments;
using tovrel::SubjectRemoval;
using Kind = SubjectRemoval::Kind;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::nan("");
} // namespace

TEST(StudioAdjustmentsTests, ClampedKeepsEachNumberInItsRange) {
    struct Case {
        double value, size, weight, fill; // what each field becomes from `value`
    };
    // One value goes into three fields with different ranges: 3 becomes 0.16, 2.0 and 0.98. NaN
    // has no nearer limit, so each field returns to its own default.
    const Case cases[] = {
        {0.2, 0.16, 0.5, 0.70},
        {0.05, 0.08, 0.5, 0.70},
        {3, 0.16, 2.0, 0.98},
        {0.1, 0.1, 0.5, 0.70},
        {1.0, 0.16, 1.0, 0.98},
        {0.5, 0.16, 0.5, 0.70},
        {notANumber, 0.12, 1.0, 0.92},
        {inf, 0.16, 2.0, 0.98},
        {-inf, 0.08, 0.5, 0.70},
    };
    for (const Case& c : cases) {
        StudioAdjustments a;
        a.sizeRatio = a.weightScale = a.fill = c.value;
        const StudioAdjustments clamped = a.clamped();
        EXPECT_EQ(clamped.sizeRatio, c.size) << c.value;
        EXPECT_EQ(clamped.weightScale, c.weight) << c.value;
        EXPECT_EQ(clamped.fill, c.fill) << c.value;
    }
}

TEST(StudioAdjustmentsTests, ClampedBringsOnlyTheFlatToleranceIntoRange) {
    const auto clampedRemoval = [](SubjectRemoval removal) {
        StudioAdjustments adjustments;
        adjustments.removal = removal;
        return adjustments.clamped().removal;
    };
    EXPECT_EQ(clampedRemoval(SubjectRemoval::flatBackground(5)), SubjectRemoval::flatBackground(8));
    EXPECT_EQ(clampedRemoval(SubjectRemoval::flatBackground(120)), SubjectRemoval::flatBackground(96));
    EXPECT_EQ(clampedRemoval(SubjectRemoval::flatBackground(50)), SubjectRemoval::flatBackground(50));
    // Only the flat tolerance, held to 8 to 96, is clamped; the payload of a detected subject
    // passes through even when negative.
    EXPECT_EQ(clampedRemoval(SubjectRemoval::detectedSubject(-3)), SubjectRemoval::detectedSubject(-3));
    // The name keeps its surrounding spaces, so clamping does not trim text.
    StudioAdjustments inRange{SubjectRemoval::keepOriginal(), " Moth ", 0.1, 1.5, 0.8};
    EXPECT_EQ(inRange.clamped(), inRange);
}

TEST(StudioAdjustmentsTests, EqualityComparesCaseAndPayload) {
    EXPECT_NE(SubjectRemoval::detectedSubject(), SubjectRemoval::detectedSubject(1));
    EXPECT_EQ(SubjectRemoval::detectedSubject(2), SubjectRemoval::detectedSubject(2));
    EXPECT_NE(SubjectRemoval::flatBackground(36), SubjectRemoval::flatBackground(37));
    EXPECT_EQ(SubjectRemoval::automatic(), SubjectRemoval::automatic());
    EXPECT_NE(SubjectRemoval::automatic(), SubjectRemoval::keepOriginal());
    StudioAdjustments a, b;
    a.name = "Moth";
    b.name = "Moth ";
    EXPECT_NE(a, b);
    // Pins the defaults, which are also the values NaN falls back to in the clamping test.
    EXPECT_EQ(StudioAdjustments(), (StudioAdjustments{SubjectRemoval::automatic(), "", 0.12, 1.0, 0.92}));
}

TEST(StudioAdjustmentsTests, KindsTitlesAndPickedPayloads) {
    EXPECT_EQ(SubjectRemoval::flatBackground(90).kind(), Kind::flatBackground);
    EXPECT_EQ(SubjectRemoval::detectedSubject(3).kind(), Kind::detectedSubject);
    EXPECT_EQ(SubjectRemoval::picking(Kind::flatBackground), SubjectRemoval::flatBackground(36));
    EXPECT_EQ(SubjectRemoval::picking(Kind::detectedSubject), SubjectRemoval::detectedSubject());
    // The order of allKinds and the titles are checked by position, so the two arrays here have to
    // be kept in step.
    const Kind order[] = {Kind::automatic, Kind::detectedSubject, Kind::flatBackground, Kind::keepOriginal};
    const char* titles[] = {"Automatic", "Detected subject", "Flat background", "Keep original"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SubjectRemoval::allKinds[static_cast<std::size_t>(i)], order[i]);
        EXPECT_EQ(title(order[i]), titles[i]);
        EXPECT_EQ(SubjectRemoval::picking(order[i]).kind(), order[i]);
    }
}
