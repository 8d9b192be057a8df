/*
 * Tests the About page as a user meets it: statistics, secrets, the fact line and the optional
 * entries. A press goes through the page's widgets into the settings store, and the tests read
 * both ends, the stored milestones and the text on screen. Motion is checked twice, with and
 * without the reduced setting: the content must change at once in both, and just the movement may
 * differ. The view model comes from a settings fixture that has to outlive the page.
 */
#include "Views/Customize/AboutPage.h"

#include "CustomizeTestSupport.h"
#include "Platform/ManualClock.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Views/Customize/AboutHero.h"
#include "Views/Customize/AboutSecrets.h"
#include "Views/Customize/AboutStatistics.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Library/FadeTransition.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QTest>

using namespace tovrel;

TEST(AboutStatistics, FiguresFollowTheLocaleAndTheSummaryDoesNot) {
    struct Case {
        QLocale locale;
        QString figure;
    };
    // The same number in two locales, which swap the grouping sign.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,234,567"},
        {QLocale(QLocale::German, QLocale::Germany), "1.234.567"},
    };
    for (const auto& c : cases) EXPECT_EQ(AboutStatistics::figure(1234567, c.locale), c.figure);
    EXPECT_EQ(AboutStatistics::figure(0, QLocale(QLocale::German)), "0");
    // The order is launches, charms hung, swings, secrets. 1500 stays without a grouping sign, and
    // the wording does not bend for a count of one.
    EXPECT_EQ(AboutStatistics::summary({12, 3, 1500, 2}),
              "12 launches. 3 charms hung. 1500 swings survived. 2 secrets found.");
    EXPECT_EQ(AboutStatistics::summary({1, 0, 0, 0}), "1 launches. 0 charms hung. 0 swings survived. 0 secrets found.");
}

TEST(AboutPage, ASecretPressCountsOneAndShowsIt) {
    test::SettingsFixture fixture;
    auto model = fixture.makeViewModel();
    ManualClock clock;
    MemoryDesktopSettings desktop;
    AboutPage page(*model, clock, &desktop);
    page.show();
    // Before the first secret there is no progress to tell about.
    EXPECT_FALSE(page.secrets()->progressLabel()->isVisible());
    page.secrets()->button()->click();
    EXPECT_EQ(fixture.store.settings().milestones.secretsFound, 1);
    ASSERT_TRUE(page.secrets()->revealed());
    EXPECT_TRUE(page.secrets()->progressLabel()->isVisible());
    // One press is made and four remain, so the next kind of secret is due at the fifth.
    EXPECT_EQ(page.secrets()->progressLabel()->text(), "4 more until something else");
    // Index 3 is the fourth figure, the secrets found, and it follows the store right after the
    // press.
    EXPECT_EQ(page.statistics()->figureText(3), "1");
    EXPECT_EQ(page.hero()->nudge(), 1);
    // These bring the total to five, where the creator's note appears. Ten more are then
    // announced, so the next mark is at fifteen.
    for (int i = 0; i < 4; ++i) page.secrets()->button()->click();
    EXPECT_EQ(page.secrets()->revealed()->rarity, Secret::Rarity::creatorNote);
    EXPECT_EQ(page.secrets()->progressLabel()->text(), "10 more until something else");
}

namespace {

// The About page on screen, the camera charm hung.
struct CameraPage {
    // The charm is stored before the view model and the page are made, so the page shows the
    // camera from its first moment. The page is declared last and so destroyed first, while the
    // model, clock and settings it uses still exist.
    explicit CameraPage(bool reducesMotion) : desktop(reducesMotion) {
        fixture.store.update([](AppSettings& s) { s.overlay.setCharm(CharmID::builtIn(CharmKind::camera)); });
        model = fixture.makeViewModel();
        page = std::make_unique<AboutPage>(*model, clock, &desktop);
        page->show();
    }
    test::SettingsFixture fixture;
    ManualClock clock;
    MemoryDesktopSettings desktop;
    std::unique_ptr<SettingsViewModel> model;
    std::unique_ptr<AboutPage> page;
};

} // namespace

TEST(AboutPage, PushShowsTheFactAndReducedMotionKeepsTheHeroStill) {
    for (bool reduces : {false, true}) {
        CameraPage shown(reduces);
        test::SettingsFixture& fixture = shown.fixture;
        AboutPage& page = *shown.page;
        EXPECT_FALSE(page.factLabel()->isVisible());
        page.push();
        EXPECT_TRUE(page.factLabel()->isVisible());
        EXPECT_EQ(page.factLabel()->text(), QString::fromUtf8("Camera · Everywhere — A box that keeps a moment."));
        // The fact appears either way; the hero gets its nudge just when motion is allowed.
        EXPECT_EQ(page.hero()->nudge(), reduces ? 0 : 1);
        // Asking through the page counts a secret just like pressing the button.
        page.askForSecret();
        EXPECT_EQ(fixture.store.settings().milestones.secretsFound, 1);
    }
}

TEST(AboutPage, WithoutAPaymentIdOrReleaseNotesTheirEntriesAreLeftOut) {
    test::SettingsFixture fixture;
    auto model = fixture.makeViewModel();
    ManualClock clock;
    // Built without desktop settings and without options, so neither entry has anything to open.
    AboutPage page(*model, clock, nullptr);
    EXPECT_EQ(page.findChild<QWidget*>("aboutSupport"), nullptr);
    EXPECT_EQ(page.findChild<QWidget*>("releaseNotes"), nullptr);
    int supports = 0;
    // With the two handlers given, their entries exist. A null installation panel leaves that part
    // of the options empty.
    AboutPage given(*model, clock, nullptr, {.installationPanel = nullptr, .showReleaseNotes = [](QWidget*) {}, .showSupport = [&](QWidget*) { ++supports; }});
    ASSERT_NE(given.findChild<QAbstractButton*>("aboutSupport"), nullptr);
    EXPECT_NE(given.findChild<QWidget*>("releaseNotes"), nullptr);
    // The click has to reach the handler once, not merely find the button there.
    given.findChild<QAbstractButton*>("aboutSupport")->click();
    EXPECT_EQ(supports, 1);
}

TEST(AboutPage, ChangesMoveUnlessMotionIsReduced) {
    for (bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "motion");
        CameraPage shown(reduces);
        AboutPage& page = *shown.page;
        // A snapshot of the old content lives for as long as it fades out, so the number of
        // snapshots tells whether a change is being animated.
        const auto leaving = [&] { return page.findChildren<FadingSnapshot*>().size(); };

        page.push();
        page.secrets()->button()->click();
        // Two presses are needed: the second replaces a secret already on screen, which gives the
        // page something to fade out.
        page.secrets()->button()->click(); // common secrets never repeat back to back: the old one leaves
        EXPECT_EQ(page.statistics()->figureText(3), "2"); // the figure holds its new value at once
        // Rolling is decoration on top: the text read above is already the final one.
        EXPECT_EQ(page.statistics()->isRolling(), !reduces);
        EXPECT_EQ(leaving() > 0, !reduces);
        const QWidget* lines = page.secrets()->findChild<QWidget*>("secretLines");
        ASSERT_NE(lines, nullptr);
        // New lines fade in through a graphics effect, which is not there when motion is reduced.
        EXPECT_EQ(lines->graphicsEffect() != nullptr, !reduces);

        // The same trivia line again stays where it is.
        ASSERT_TRUE(QTest::qWaitFor([&] { return leaving() == 0 && !page.statistics()->isRolling(); }, 3000));
        page.push();
        // The wait above cleared the old snapshots, so any found here would come from this push.
        EXPECT_EQ(leaving(), 0u);
        // Once the fade is over the effect has to be taken off, or the label would go on being
        // painted through it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.factLabel()->graphicsEffect() == nullptr; }, 3000));
        EXPECT_EQ(page.factLabel()->text(), QString::fromUtf8("Camera · Everywhere — A box that keeps a moment."));
    }
}
