/*
 * Pins down the numbers behind the shared look: button states, plate geometry, hover and press
 * scales, colour arithmetic and animated values, and then the mail links and card for contacting
 * the maker. The look rules are static functions of plain flags, so tables of inputs and expected
 * results cover them without showing a widget. Plates are also rendered to an image, to tie the
 * stated geometry to the pixels. Animated values need a running event loop, which qWaitFor
 * provides, and they obey a static reduced-motion setting that outlasts a single test.
 */
#include "Views/Customize/ButtonStyles.h"
#include "Utilities/AppConstants.h"
#include "Views/Customize/Creator.h"
#include "Views/Customize/CreatorCard.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/StyleMotion.h"

#include <QImage>
#include <QTest>
#include <QUrlQuery>
#include <cmath>
#include <gtest/gtest.h>

#include <functional>

using namespace tovrel;

TEST(ButtonStyleTests, PrimaryLookFollowsItsStates) {
    using Look = TovrelPrimaryButton::Look;
    // One row of the state table. The flags stand in the order look() takes them, and name labels
    // a failure.
    struct Case {
        const char* name;
        double height;
        bool pressed, hovered, enabled, reduce;
        Look look;
    };
    // The first value of the look steps from 15 to 16 at a height of exactly 48, so 47.9 still
    // gives 15. Press beats hover for the second value (-0.06, not 0.05), yet the hover values
    // 0.18 and 8 stay. Reduced motion keeps the pressed shade but holds the scale at 1 instead of
    // 0.985. Disabling sets the third value to 0 and the last to 0.45, even under the pointer.
    const Case cases[] = {
        {"rest", 44, false, false, true, false, {15, 0, 0.12, 5, 1, 1}},
        {"just under 48", 47.9, false, false, true, false, {15, 0, 0.12, 5, 1, 1}},
        {"48", 48, false, false, true, false, {16, 0, 0.12, 5, 1, 1}},
        {"hover", 44, false, true, true, false, {15, 0.05, 0.18, 8, 1, 1}},
        {"press over hover", 44, true, true, true, false, {15, -0.06, 0.18, 8, 0.985, 1}},
        {"press, reduced motion", 44, true, false, true, true, {15, -0.06, 0.12, 5, 1, 1}},
        {"disabled hover", 44, false, true, false, false, {15, 0.05, 0, 8, 1, 0.45}},
    };
    for (const Case& c : cases) EXPECT_EQ(TovrelPrimaryButton::look(c.height, c.pressed, c.hovered, c.enabled, c.reduce), c.look) << c.name;
    // Press wins over hover here as well: 0.10 with both flags, 0.06 for hover alone and 0.03 at
    // rest.
    EXPECT_EQ(TovrelSecondaryButton::fillOpacity(true, true), 0.10);
    EXPECT_EQ(TovrelSecondaryButton::fillOpacity(false, true), 0.06);
    EXPECT_EQ(TovrelSecondaryButton::fillOpacity(false, false), 0.03);
}

// The plate is drawn at exactly the button's height, the two styles' plates line up, and the
// primary paints its accent over the whole plate.
TEST(ButtonStyleTests, PlatesAreExactlyTheButtonsHeight) {
    for (const double height : {44.0, 48.0}) {
        TovrelPrimaryButton primary("Continue", height);
        TovrelSecondaryButton secondary("Not Now", height);
        // The width is arbitrary but shared, so the two plates can be compared as whole
        // rectangles. The height comes from each button's own hint, which may leave room around
        // the plate.
        for (QWidget* w : {static_cast<QWidget*>(&primary), static_cast<QWidget*>(&secondary)}) w->resize(240, w->sizeHint().height());
        EXPECT_EQ(primary.plateRect().height(), height);
        EXPECT_EQ(secondary.plateRect(), primary.plateRect());
        QImage image(primary.size(), QImage::Format_ARGB32_Premultiplied);
        // A transparent ground keeps pixels outside the plate from counting as accent rows.
        image.fill(Qt::transparent);
        primary.render(&image);
        const QColor accent = primary.palette().color(QPalette::Highlight);
        const int x = static_cast<int>(primary.plateRect().left()) + 30; // clear of the corners and the text
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Nearly opaque and within 8 steps of the accent in red and blue; the margin absorbs
            // slight shading and rounding.
            if (c.alpha() > 250 && std::abs(c.blue() - accent.blue()) < 8 && std::abs(c.red() - accent.red()) < 8) ++rows;
        }
        // Two rows may miss the match, for instance softened edges: a 44-point plate needs at
        // least 42 accent rows.
        EXPECT_GE(rows, static_cast<int>(height) - 2) << "accent rows of a " << height << "-point plate";
    }
}

TEST(ButtonStyleTests, BrightnessIsAddedToEachChannel) {
    const QColor accent = QColor::fromRgbF(0.2f, 0.5f, 0.98f);
    // The shift is an addition, not a multiplication: 0.2 becomes 0.25 and 0.5 becomes 0.55, while
    // 0.98 + 0.05 = 1.03 is held at 1.0.
    const QColor hovered = CustomizeTheme::shiftedBrightness(accent, 0.05);
    EXPECT_NEAR(hovered.redF(), 0.25, 1e-3);
    EXPECT_NEAR(hovered.greenF(), 0.55, 1e-3);
    EXPECT_NEAR(hovered.blueF(), 1.0, 1e-3) << "kept within range";
    EXPECT_NEAR(CustomizeTheme::shiftedBrightness(accent, -0.06).redF(), 0.14, 1e-3);
}

TEST(SharedStyleTests, ScalesAndPlateFollowHoverPressAndReducedMotion) {
    // With press and hover together the press decides, giving 0.96 rather than 1.02. Under reduced
    // motion the scale stays at 1 whatever the other flags say.
    EXPECT_EQ(SoftButton::scale(true, true, false), 0.96);
    EXPECT_EQ(SoftButton::scale(false, true, false), 1.02);
    EXPECT_EQ(SoftButton::scale(true, true, true), 1);
    EXPECT_EQ(HoverLift::scale(true, false, 1.02), 1.02);
    EXPECT_EQ(HoverLift::scale(true, true, 1.02), 1);
    // Selection of the plate's values depends on the first two flags; the third, reduced motion,
    // touches the scale of 1.025 and leaves the fill opacity at 0.8.
    const CollectiblePlate::Look both = CollectiblePlate::look(true, true, false);
    EXPECT_EQ(both, (CollectiblePlate::Look{0.8, 0.16, 1.5, true, 0.14, 11, 4, 1.025}));
    const CollectiblePlate::Look quiet = CollectiblePlate::look(false, false, false);
    EXPECT_EQ(quiet, (CollectiblePlate::Look{0.5, 0, 1, false, 0.05, 4, 2, 1}));
    EXPECT_EQ(CollectiblePlate::look(true, true, true).scale, 1) << "fill and border change, the size does not";
    EXPECT_EQ(CollectiblePlate::look(true, true, true).fillOpacity, 0.8);
}

TEST(SharedStyleTests, BandLabelShowsCapitals) {
    EXPECT_EQ(BandLabel("Created by").text(), "CREATED BY");
    // Accented letters must be raised too, which a conversion limited to ASCII would leave as they
    // are.
    EXPECT_EQ(BandLabel("ÉTÉ ok").text(), "ÉTÉ OK");
}

TEST(SharedStyleTests, ReducedMotionJumpsAndOtherwiseAnimates) {
    int changes = 0;
    AnimatedValue value(0, [&] { ++changes; }, nullptr);
    // The setting is static and so reaches beyond this value. It is switched off again below,
    // which also leaves later tests in the same process with animation on.
    StyleMotion::setSystemReducesMotion(true);
    value.animateTo(1, StyleMotion::Kind::settle);
    // The jump is complete when animateTo returns, with no event loop needed.
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(value.isAnimating());
    StyleMotion::setSystemReducesMotion(false);
    value.animateTo(0, StyleMotion::Kind::settle);
    EXPECT_TRUE(value.isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !value.isAnimating(); }, 2000));
    EXPECT_EQ(value.value(), 0);
    // One change for the jump and one for the arrival would make two, so more than two shows that
    // steps in between were reported.
    EXPECT_GT(changes, 2);
}

TEST(SharedStyleTests, AMotionTellsOfNoChangeInsideTheCallThatStartsIt) {
    // Its owner may start a motion from inside its own redraw or layout.
    int changes = 0;
    AnimatedValue value(0, [&] { ++changes; }, nullptr);
    struct Start {
        const char* name;
        std::function<void(double)> to;
    };
    // Both ways of starting a motion, by a shared kind and by an explicit spring, must keep the
    // same promise.
    const Start starts[] = {
        {"shared", [&](double t) { value.animateTo(t, StyleMotion::Kind::hover); }},
        {"spring", [&](double t) { value.animateTo(t, DampedSpring{0.3, 1}); }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        // The value starts at 0, so going to 1 and back to 0 gives each start a real distance to
        // travel and leaves 0 for the next one.
        for (double target : {1.0, 0.0}) {
            // Cleared before each start, so the zero expected below speaks of this call alone and
            // not of the previous motion's steps.
            changes = 0;
            start.to(target);
            EXPECT_EQ(changes, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !value.isAnimating(); }, 2000));
            EXPECT_EQ(value.value(), target);
            EXPECT_GT(changes, 0);
        }
    }
}

TEST(CreatorTests, MessagesCarryOneEncodedSubject) {
    struct Case {
        std::optional<QUrl> url;
        QString subject;
    };
    // The last row puts characters with a meaning in URLs into the version. Left unencoded,
    // "&cc=x" would become a second query item and "#y" a fragment, and the subject would end
    // early. An empty version leaves two spaces in the subject.
    const Case cases[] = {
        {Creator::bugReport("Version 1.0.0 (1)", "maker@example.org"), "Tovrel Version 1.0.0 (1) \u2014 bug report"},
        {Creator::bugReport("", "maker@example.org"), "Tovrel  \u2014 bug report"},
        {Creator::charmSuggestion("Version 2.0 (7)", "maker@example.org"), "Tovrel Version 2.0 (7) \u2014 charm suggestion"},
        {Creator::bugReport("1.0+b&cc=x#y", "maker@example.org"), "Tovrel 1.0+b&cc=x#y \u2014 bug report"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.url);
        EXPECT_EQ(c.url->scheme(), "mailto");
        EXPECT_EQ(c.url->path(), "maker@example.org");
        const QUrlQuery query(*c.url);
        // Exactly one item proves that nothing in the version split the query; the count is
        // asserted before the subject is read.
        ASSERT_EQ(query.queryItems().size(), 1) << c.url->toString().toStdString();
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), c.subject);
        EXPECT_TRUE(c.url->fragment().isEmpty());
    }
    EXPECT_FALSE(Creator::bugReport("1", ""));
    // An address that brings its own query is refused outright, as is an empty one, rather than
    // being turned into a link with extra recipients.
    EXPECT_FALSE(Creator::bugReport("1", "a@b.c?cc=other@d.e"));
    Creator::open(std::nullopt); // nothing to open, nothing happens
}

TEST(CreatorTests, CardLeavesOutWhatTheBuildDoesNotName) {
    // The development build names no contacts: only the band and the caption remain.
    CreatorCard card("Version 1.0.0 (1)");
    // Buttons are compared with the build's own settings instead of fixed expectations, so the
    // test holds for builds with contacts and without. Both mail buttons hang on the one support
    // address.
    EXPECT_EQ(card.profileButton() != nullptr, Creator::profile().has_value());
    EXPECT_EQ(card.bugReportButton() != nullptr, !Creator::supportAddress().isEmpty());
    EXPECT_EQ(card.suggestionButton() != nullptr, !Creator::supportAddress().isEmpty());
    if (AppConstants::Creator::profileURL().empty()) {
        EXPECT_FALSE(Creator::profile());
    }
}

// Springs overshoot their target; a colour mixed past either end must stay a valid colour
// (Qt turns an out-of-range channel into an invalid colour, which paints black).
TEST(SharedStyleTests, BlendsHoldSpringOvershootWithinTheColours) {
    const QColor from = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.1f);
    const QColor to = QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        double t;
        QColor expected;
    };
    // Past the ends the nearer end is held: 1.3 gives the target colour and -0.2 the starting one.
    // NaN passes no range comparison, so it needs a rule of its own and gives the starting colour.
    const Case cases[] = {{0.0, from}, {1.0, to}, {1.3, to}, {-0.2, from}, {std::nan(""), from}};
    for (const auto& c : cases) {
        const QColor mixed = CustomizeTheme::blend(from, to, c.t);
        EXPECT_TRUE(mixed.isValid()) << c.t;
        // Compared as 8-bit channels, where tiny floating-point differences from mixing vanish.
        EXPECT_EQ(mixed.rgba(), c.expected.rgba()) << c.t;
    }
    EXPECT_TRUE(CustomizeTheme::withOpacity(Qt::black, 1.4).isValid());
    // An opacity of NaN counts as fully transparent, while 1.4 above must merely stay valid.
    EXPECT_EQ(CustomizeTheme::withOpacity(Qt::black, std::nan("")).alpha(), 0);
}
