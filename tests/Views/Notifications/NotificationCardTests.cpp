/*
 * Tests the notification card from its content to its place on screen. The helpers build a
 * broadcast or an update, the layout turns it into texts and rectangles, the painter draws those,
 * the panel adds input, motion and blur, and the window controller works out where the card rests.
 * Panel tests wait for settles() before they read resting values, since a card enters with an
 * animation and hover, press and caption changes take time. Layout rectangles are relative to the
 * card, while mouse positions are relative to the panel, so tests add the card's corner to go from
 * one to the other.
 */
#include "Views/Notifications/NotificationCardLayout.h"
#include "Views/Notifications/NotificationCardPainter.h"
#include "Views/Notifications/NotificationCardPanel.h"
#include "Views/Notifications/NotificationCardWindowController.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tovrel;
using Type = Announcement::ActionType;
using Button = NotificationCardLayout::Button;

namespace {

// The title holds a tag and an entity so that each test using it also notices if markup is
// interpreted instead of shown as written. By default there is no action and hence no button.
Announcement broadcast(Type type = Type::none, std::string target = "") {
    Announcement a;
    a.id = "a";
    a.title = "<b>Bold</b> &amp; news";
    a.message = "Winter has arrived on the rope.";
    a.actionType = type;
    a.actionTarget = std::move(target);
    a.platforms = {"linux"};
    a.durationSeconds = 30;
    return a;
}

// Each call draws a new random id, so two results count as different cards even when their content
// is equal. A test that wants to update a card must keep the presentation and change its content.
CardPresentation card(Announcement a) { return {std::move(a), UUID::random()}; }

CardPresentation updateCard(std::vector<std::string> highlights, UpdateProgress progress = UpdateProgress::idle()) {
    return {CardPresentation::Update{"2.4.0", std::move(highlights), progress}, UUID::random()};
}

} // namespace

// The button depends on whether the action can run, not merely on there being one. A link to a
// refused host gets no button at all, and opening notifications gets none either. The close
// control is there in every case.
TEST(NotificationCardLayout, BroadcastButtonsOnlyForActionsThatCanRun) {
    struct Case {
        const char* name;
        Type type;
        const char* target;
        Button button;
        const char* title;
    } cases[] = {
        {"none", Type::none, "", Button::none, ""},
        {"open notifications", Type::openNotifications, "", Button::none, ""},
        {"refused link", Type::openUrl, "https://evil.example/", Button::none, ""},
        {"allowed link", Type::openUrl, "https://youtu.be/x", Button::open, "Open"},
        {"library", Type::openLibrary, "", Button::open, "Open Library"},
    };
    for (const Case& c : cases) {
        NotificationCardLayout l = NotificationCardLayout::make(card(broadcast(c.type, c.target)));
        EXPECT_EQ(l.button, c.button) << c.name;
        EXPECT_EQ(l.buttonTitle.toStdString(), c.title) << c.name;
        EXPECT_TRUE(l.close.has_value()) << c.name;
        // An update's button spans the card at 264 wide, so staying under 200 shows that this one
        // is fitted to its title.
        if (c.button == Button::open) {
            EXPECT_LT(l.buttonRect.width(), 200) << "as wide as its title";
        }
    }
    // Remote markup is text: shown as written.
    EXPECT_EQ(NotificationCardLayout::make(card(broadcast())).title.toStdString(), "<b>Bold</b> &amp; news");
}

TEST(NotificationCardLayout, MessagesStopAfterFiveLines) {
    Announcement shortOne = broadcast();
    Announcement longOne = broadcast();
    // A run of 600 letters without a space followed by 40 short words makes the text overflow both
    // where a line must break inside a word and where it can break between words.
    longOne.message = std::string(600, 'w');
    for (int i = 0; i < 40; ++i) longOne.message += " word";
    NotificationCardLayout s = NotificationCardLayout::make(card(shortOne));
    NotificationCardLayout l = NotificationCardLayout::make(card(longOne));
    EXPECT_EQ(s.messageLines, 1);
    EXPECT_EQ(l.messageLines, 5);
    // Five lines must take five times the height of the one-line message, with a tolerance of 1
    // for rounding, so the cut-off text leaves no extra space behind.
    EXPECT_NEAR(l.messageRect.height(), 5 * s.messageRect.height(), 1);
    EXPECT_GT(l.card.height(), s.card.height());
}

TEST(NotificationCardLayout, UpdateCards) {
    NotificationCardLayout plain = NotificationCardLayout::make(updateCard({}));
    EXPECT_EQ(plain.title.toStdString(), "Tovrel 2.4 Available");
    EXPECT_EQ(plain.subtitle.toStdString(), "New charms, fixes and refinements.");
    EXPECT_FALSE(plain.close);
    EXPECT_EQ(plain.button, Button::update);
    EXPECT_EQ(plain.buttonTitle.toStdString(), "Update in Background");
    // The button fills the card's width of 296 less 32 for the two sides, which is 264.
    EXPECT_EQ(plain.buttonRect.width(), 296 - 32);
    NotificationCardLayout listed = NotificationCardLayout::make(updateCard({"One", "Two", "Three"}));
    EXPECT_EQ(listed.subtitle.toStdString(), "What's new");
    EXPECT_EQ(listed.highlights, (QStringList{"One", "Two", "Three"}));
    struct Case {
        UpdateProgress progress;
        const char* caption;
        Button button;
    } cases[] = {
        {UpdateProgress::downloading(0.125), "Downloading 13%", Button::none},
        {UpdateProgress::downloading(std::nullopt), "Downloading…", Button::none},
        {UpdateProgress::installing(), "Installing…", Button::none},
        {UpdateProgress::restarting(), "Restarting Tovrel…", Button::none},
        {UpdateProgress::failed(), "Couldn't update. Tovrel is unchanged.", Button::update},
    };
    // The percentage is rounded and not cut off: 0.125 is 12.5 percent and reads as 13%. An
    // unknown fraction gives a caption without a figure. While work is under way there is no
    // button; after a failure it returns as "Try Again".
    for (const Case& c : cases) {
        NotificationCardLayout l = NotificationCardLayout::make(updateCard({}, c.progress));
        EXPECT_EQ(l.caption.toStdString(), c.caption);
        EXPECT_EQ(l.button, c.button) << c.caption;
    }
    EXPECT_EQ(NotificationCardLayout::make(updateCard({}, UpdateProgress::failed())).buttonTitle.toStdString(), "Try Again");
}

// A broadcast is spoken as its title, a full stop and its message. An update uses a short sentence
// of its own, where 2.4.0 loses its zero but 2.3.1 keeps all three parts.
TEST(NotificationCardLayout, AnnouncesTitleAndMessageOrTheShortVersion) {
    EXPECT_EQ(NotificationCardLayout::announcement(card(broadcast())).toStdString(),
              "<b>Bold</b> &amp; news. Winter has arrived on the rope.");
    EXPECT_EQ(NotificationCardLayout::announcement(updateCard({})).toStdString(), "Tovrel 2.4 is available.");
    CardPresentation patch{CardPresentation::Update{"2.3.1", {}, UpdateProgress::idle()}, UUID::random()};
    EXPECT_EQ(NotificationCardLayout::announcement(patch).toStdString(), "Tovrel 2.3.1 is available.");
}

// The panel is handed the text to announce and must also take it as its accessible name, so a
// reader that arrives later finds the same words.
TEST(NotificationCardPanel, TheAlertCarriesTheCardsText) {
    NotificationCardPanel panel(CardGlass::tinted);
    CardPresentation shown = card(broadcast());
    panel.setCard(shown, true);
    panel.announce(NotificationCardLayout::announcement(shown));
    EXPECT_EQ(panel.announced().toStdString(), "<b>Bold</b> &amp; news. Winter has arrived on the rope.");
    EXPECT_EQ(panel.accessibleName(), panel.announced());
}

// The region is a list of rectangles in device pixels that together approximate the rounded card.
// It is painted into a mask and probed at points given in unscaled units, so the test does not
// depend on how the shape is cut into rectangles.
TEST(NotificationCardPanel, TheInputRegionIsTheRoundedCardAtEachScale) {
    QRectF cardRect(252, 182, 296, 120);
    for (double scale : {1.0, 2.0}) {
        auto region = NotificationCardPanel::regionFor(cardRect, 22, scale);
        QImage mask(static_cast<int>(800 * scale), static_cast<int>(510 * scale), QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter painter(&mask);
        for (const auto& r : region) painter.fillRect(QRect(r.x, r.y, r.width, r.height), Qt::white);
        painter.end();
        // Takes a point in unscaled units and tells whether the region covers the device pixel
        // there.
        auto at = [&](double x, double y) {
            return qGray(mask.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale))) > 0;
        };
        EXPECT_TRUE(at(400, 240)) << scale;                // the middle
        EXPECT_TRUE(at(252.5, 240)) << scale;              // the left edge, mid-height
        EXPECT_TRUE(at(400, 182.5)) << scale;              // the top edge, mid-width
        // The card spans 252 to 548 by 182 to 302 with a radius of 22, so this corner's arc is
        // centred at (274, 204). The point lies 21.5 away on both axes, about 30.4 in all, which
        // is beyond 22 and so outside.
        EXPECT_FALSE(at(252.5, 182.5)) << scale;           // outside the rounded corner
        EXPECT_FALSE(at(547.5, 301.5)) << scale;           // the other corner
        // This point is straight above the arc's centre at a distance of 21, just within the
        // radius of 22.
        EXPECT_TRUE(at(252 + 22, 182 + 1)) << scale;       // where the arc ends
        EXPECT_FALSE(at(251, 240)) << scale;               // beside the card: clicks pass
        EXPECT_FALSE(at(400, 303)) << scale;               // under it
        // The region moves with the card.
        auto moved = NotificationCardPanel::regionFor(cardRect.translated(10, -5), 22, scale);
        // A shift by whole pixels must cut the card into the same number of rectangles. At scale 2
        // a move of 10 shows up as 20 device pixels.
        ASSERT_EQ(moved.size(), region.size());
        EXPECT_EQ(moved.front().x - region.front().x, static_cast<int>(10 * scale));
    }
}

namespace {

// Sends the event straight to the widget, so the real pointer plays no part. Qt's button names
// what caused the event and buttons what is held after it: a press has left in both, a release in
// the first alone, and a move in neither, which makes it a hover and not a drag.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Runs the event loop until both the entrance and the smaller motions have stopped. It returns
// false on timeout, so callers assert it before they trust any resting value.
bool settles(const NotificationCardPanel& panel, int milliseconds = 3000) {
    return QTest::qWaitFor([&] { return !panel.isMoving() && !panel.isAnimating(); }, milliseconds);
}

} // namespace

// Blur is asked for when three things hold together: there is a card, the panel is resting, and
// the entrance is over. Until then the surface is the denser tint, even on a panel made for
// blurred glass.
TEST(NotificationCardPanel, AtRestTheBlurIsAskedBehindTheRoundedCardOnly) {
    NotificationCardPanel panel(CardGlass::blurred);
    panel.setCard(card(broadcast()), true);
    panel.setResting(true);
    EXPECT_TRUE(panel.blurRegion().empty()) << "not while it enters";
    EXPECT_EQ(panel.surface(), CardGlass::tinted);
    ASSERT_TRUE(settles(panel));
    // This is a copy, so it keeps the old position and can be shifted by hand for the comparison
    // after the panel has moved.
    QRectF cardRect = *panel.cardRect();
    EXPECT_EQ(panel.blurRegion(), NotificationCardPanel::regionFor(cardRect, 22, panel.devicePixelRatioF()));
    EXPECT_EQ(panel.blurRegion(), panel.inputRegion());
    EXPECT_EQ(panel.surface(), CardGlass::blurred);
    // It floats at rest: the region goes with it.
    panel.setHostingOrigin(panel.hostingOrigin() + QPointF(0, 1));
    EXPECT_EQ(panel.blurRegion(), NotificationCardPanel::regionFor(cardRect.translated(0, 1), 22, panel.devicePixelRatioF()));
    // Following the rope again: no blur, the denser tint.
    panel.setResting(false);
    EXPECT_TRUE(panel.blurRegion().empty());
    EXPECT_EQ(panel.surface(), CardGlass::tinted);
    // Resting is switched on again so that the missing card, and not the resting flag, is what
    // empties the region.
    panel.setResting(true);
    panel.setCard(std::nullopt, true);
    EXPECT_TRUE(panel.blurRegion().empty()) << "no card, no blur";
}

// These two kinds of glass keep their surface at rest; the change of surface on settling belongs
// to blurred glass.
TEST(NotificationCardPanel, WithoutABlurringCompositorNoBlurIsAsked) {
    for (CardGlass glass : {CardGlass::tinted, CardGlass::opaque}) {
        NotificationCardPanel panel(glass);
        panel.setCard(card(broadcast()), true);
        panel.setResting(true);
        ASSERT_TRUE(settles(panel));
        EXPECT_TRUE(panel.blurRegion().empty());
        EXPECT_EQ(panel.surface(), glass);
    }
}

// The more the surface relies on what is behind it, the more transparent it must be: blurred, then
// tinted, then opaque. The probe sits 150 in from the card's left and 4 above its bottom, with the
// shadow margin added because the card starts that far inside the image.
TEST(NotificationCardPainter, TheBlurredSurfaceIsTheLighterTint) {
    NotificationCardLayout l = NotificationCardLayout::make(card(broadcast()));
    QPalette palette;
    double m = NotificationCardPainter::kShadowMargin;
    auto alphaInside = [&](CardGlass glass) {
        QImage image = NotificationCardPainter::renderBase(l, glass, 1, palette);
        return qAlpha(image.pixel(static_cast<int>(m + 150), static_cast<int>(m + l.card.height() - 4)));
    };
    EXPECT_LT(alphaInside(CardGlass::blurred), alphaInside(CardGlass::tinted));
    EXPECT_LT(alphaInside(CardGlass::tinted), alphaInside(CardGlass::opaque));
}

// The callback runs while the mouse event is being handled, but the drawn hover value takes time
// to get from 0 to 1. Whoever listens therefore must not take the report to mean that the
// animation is over.
TEST(NotificationCardPanel, HoverEasesInAndIsReportedAtOnce) {
    NotificationCardPanel panel(CardGlass::tinted);
    std::vector<bool> reported;
    panel.onHover = [&](bool hovering) { reported.push_back(hovering); };
    panel.setCard(card(broadcast()), true);
    panel.show();
    ASSERT_TRUE(settles(panel));
    QPointF middle = panel.cardRect()->center();
    sendMouse(panel, QEvent::MouseMove, middle);
    EXPECT_EQ(reported, std::vector<bool>{true}) << "the presenter hears of it before the ease";
    EXPECT_LT(panel.look().hover, 1);
    EXPECT_TRUE(panel.isMoving());
    ASSERT_TRUE(settles(panel, 1000));
    EXPECT_EQ(panel.look().hover, 1);
    // A point 30 above and to the left of the card's corner is off the card, so the move counts as
    // leaving it.
    sendMouse(panel, QEvent::MouseMove, panel.cardRect()->topLeft() - QPointF(30, 30));
    // The parentheses around the list are needed: without them the macro would split its arguments
    // at the comma inside the braces.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    ASSERT_TRUE(settles(panel, 1000));
    EXPECT_EQ(panel.look().hover, 0);
}

// The pressed flag follows the mouse at once, while the press value springs after it. The spring
// must come to a full stop in both directions, or settles() would run into its timeout.
TEST(NotificationCardPanel, ThePressSpringsInAndOutAndStops) {
    NotificationCardPanel panel(CardGlass::tinted);
    int clicks = 0;
    panel.onButton = [&] { ++clicks; };
    CardPresentation shown = card(broadcast(Type::openUrl, "https://youtu.be/x"));
    panel.setCard(shown, true);
    panel.show();
    ASSERT_TRUE(settles(panel));
    // The button's rectangle is measured from the card's corner, so the corner is added to get a
    // point in the panel. Laying out the same presentation again gives the rectangle the panel
    // uses.
    QPointF button = panel.cardRect()->topLeft() + NotificationCardLayout::make(shown).buttonRect.center();
    sendMouse(panel, QEvent::MouseMove, button);
    sendMouse(panel, QEvent::MouseButtonPress, button);
    EXPECT_TRUE(panel.look().buttonPressed);
    EXPECT_LT(panel.look().press, 0.5) << "the scale springs, it does not jump";
    ASSERT_TRUE(settles(panel, 2000));
    EXPECT_NEAR(panel.look().press, 1, 1e-6);
    sendMouse(panel, QEvent::MouseButtonRelease, button);
    // The click counts on release, with the pointer still over the button.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(panel.look().buttonPressed);
    ASSERT_TRUE(settles(panel, 2000));
    EXPECT_NEAR(panel.look().press, 0, 1e-6);
}

TEST(NotificationCardPanel, ANewFigureCountsUpInPlace) {
    NotificationCardPanel panel(CardGlass::tinted);
    CardPresentation shown = updateCard({}, UpdateProgress::downloading(0.12));
    panel.setCard(shown, true);
    panel.show();
    ASSERT_TRUE(settles(panel));
    // Replacing just the content keeps the id, so the panel sees new progress on the card it
    // already shows and not another card.
    shown.content = CardPresentation::Update{"2.4.0", {}, UpdateProgress::downloading(0.13)};
    panel.setCard(shown, true);
    EXPECT_FALSE(panel.isAnimating()) << "the same card: no entrance again";
    // The old caption is kept as the starting point while the figure changes and is cleared once
    // the motion ends. An empty captionFrom therefore means that no change is running.
    EXPECT_EQ(panel.look().captionFrom.toStdString(), "Downloading 12%");
    EXPECT_TRUE(panel.isMoving());
    ASSERT_TRUE(settles(panel, 2000));
    EXPECT_TRUE(panel.look().captionFrom.isEmpty());
    // A new card shows its caption at once.
    panel.setCard(updateCard({}, UpdateProgress::downloading(0.5)), true);
    EXPECT_TRUE(panel.look().captionFrom.isEmpty());
}

// The bar's endless motion must not run for a hidden panel, where it would cost work for nothing.
// It stops on hide, resumes on show, and ends when a known fraction arrives or the card goes away.
TEST(NotificationCardPanel, AnIndeterminateBarRunsOnlyWhileItShows) {
    NotificationCardPanel panel(CardGlass::tinted);
    panel.setCard(updateCard({}, UpdateProgress::installing()), true);
    ASSERT_TRUE(settles(panel)) << "hidden: nothing runs";
    panel.show();
    EXPECT_TRUE(panel.isMoving());
    // The phase is compared with its earlier value and not with a fixed one, since how far it gets
    // depends on timing.
    double phase = panel.look().barPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.look().barPhase != phase; }, 2000));
    panel.hide();
    EXPECT_FALSE(panel.isMoving());
    panel.show();
    EXPECT_TRUE(panel.isMoving());
    // A known fraction, or no bar at all: still.
    panel.setCard(updateCard({}, UpdateProgress::downloading(0.4)), true);
    EXPECT_TRUE(settles(panel));
    panel.setCard(std::nullopt, true);
    EXPECT_TRUE(settles(panel));
}

TEST(NotificationCardWindow, RestsEightPointsUnderTheColumnCentred) {
    QRectF screen(0, 0, 1920, 1080);
    QRectF available(0, 30, 1920, 1050);
    // Column x 948…972, y 30…230 (y-down): card top 238, centred at 960.
    auto rest = NotificationCardWindowController::restFor(QRectF(948, 30, 24, 200), screen, available);
    // The column ends at 230, so the card starts 8 lower at 238. Centred on 960 with a width of
    // 296 it begins at 960 - 148 = 812. The hosting surface reaches 32 further left and 12 further
    // up, which puts its corner at (780, 226).
    EXPECT_EQ(rest.hostingTopLeft, QPointF(812 - 32, 238 - 12));
    // The 200 of the column plus the gap of 8.
    EXPECT_EQ(rest.hangLength, 208);
    // A second screen below the first: measured from its own top, no double flip.
    auto lower = NotificationCardWindowController::restFor(QRectF(948, 1080, 24, 200), QRectF(0, 1080, 1920, 1080),
                                                           QRectF(0, 1080, 1920, 1080));
    EXPECT_EQ(lower.hostingTopLeft, QPointF(812 - 32, 1080 + 208 - 12));
    EXPECT_EQ(lower.hangLength, 208);
    // At the right edge the card stays on screen.
    auto edge = NotificationCardWindowController::restFor(QRectF(1900, 30, 24, 200), screen, available);
    // Centred on 1912 the card would run from 1764 to 2060, past the screen's edge at 1920. It is
    // held at 1920 - 296 = 1624 instead, and the hosting surface starts 32 before that, at 1592.
    EXPECT_EQ(edge.hostingTopLeft.x(), 1920 - 296 - 32);
    // Near the bottom: beside the column, its bottom level with the column's.
    auto low = NotificationCardWindowController::restFor(QRectF(948, 30, 24, 1000), screen, available);
    // Below a column that ends at 1030 there would be just 42 left from 1038 to 1080. The card
    // goes 8 to the right of the column instead, at 972 + 8 = 980, with its top 240 above the
    // column's bottom, at 790.
    EXPECT_EQ(low.hostingTopLeft, QPointF(980 - 32, 1030 - 240 - 12));
}

// The swing is limited to 220 either way sideways and to 0 through 170 downwards. A value that is
// not a number compares false with both limits and would slip through a plain clamp, so it becomes
// 0, while the other coordinate keeps its value.
TEST(NotificationCardWindow, TheSwingStaysInItsRange) {
    EXPECT_EQ(NotificationCardWindowController::clamped({500, -3}), QPointF(220, 0));
    EXPECT_EQ(NotificationCardWindowController::clamped({-500, 900}), QPointF(-220, 170));
    EXPECT_EQ(NotificationCardWindowController::clamped({std::nan(""), 5}), QPointF(0, 5));
}

TEST(NotificationCardPainter, DrawsTheCardOnceWithRoomForItsShadow) {
    NotificationCardLayout l = NotificationCardLayout::make(card(broadcast(Type::openUrl, "https://youtu.be/x")));
    QPalette palette;
    for (double scale : {1.0, 2.0}) {
        QImage image = NotificationCardPainter::render(l, {}, CardGlass::tinted, scale, palette);
        // The image is wider than the card by 48, the shadow's room on both sides: 344 pixels at
        // scale 1 and 688 at scale 2.
        EXPECT_EQ(image.width(), static_cast<int>(std::ceil((296 + 48) * scale)));
        double m = NotificationCardPainter::kShadowMargin;
        // Inside the card it is nearly opaque; beyond the shadow it is clear.
        EXPECT_GT(qAlpha(image.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + 5) * scale))), 200);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        QImage opaque = NotificationCardPainter::render(l, {}, CardGlass::opaque, scale, palette);
        // Opaque glass must reach exactly 255, where the tinted card just has to exceed 200,
        // because with no compositor nothing can be blended behind it. For the same reason the
        // pixel 6 below the card must be fully clear.
        EXPECT_EQ(qAlpha(opaque.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + 5) * scale))), 255);
        EXPECT_EQ(qAlpha(opaque.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + l.card.height() + 6) * scale))), 0)
            << "no shadow without a compositor";
    }
}

// Writes pictures to be judged by eye and checks nothing itself, so it is skipped unless the
// variable names a folder.
TEST(NotificationCardPainter, WritesSamplesWhenAsked) {
    const char* folder = std::getenv("TOVREL_CARD_SAMPLES");
    if (!folder) GTEST_SKIP() << "set TOVREL_CARD_SAMPLES to a folder to look at the cards";
    QPalette palette;
    Announcement a = broadcast(Type::openUrl, "https://youtu.be/x");
    a.actionLabel = "Watch";
    a.message = "Nine new charms hang in the winter collection, with a frosted rope to match. Open the Library to see them all.";
    // Starts from a resting look and lets the caller change single values, which freezes an
    // animation at a chosen moment without a panel or any waiting.
    auto lookWith = [](auto change) {
        NotificationCardLook look;
        change(look);
        return look;
    };
    NotificationCardLook hovered = lookWith([](NotificationCardLook& l) { l.hover = 1; });
    NotificationCardLook halfHovered = lookWith([](NotificationCardLook& l) { l.hover = 0.5; });
    NotificationCardLook pressed = lookWith([](NotificationCardLook& l) {
        l.hover = 1;
        l.buttonHovered = l.buttonPressed = true;
        l.press = 0.6;
    });
    // Catches the caption 0.4 of the way from 39% to the 40% that the sample's own progress of 0.4
    // gives.
    NotificationCardLook counting = lookWith([](NotificationCardLook& l) {
        l.captionFrom = QStringLiteral("Downloading 39%");
        l.captionProgress = 0.4;
    });
    NotificationCardLook running = lookWith([](NotificationCardLook& l) { l.barPhase = 0.45; });
    const std::tuple<const char*, CardPresentation, NotificationCardLook, CardGlass> samples[] = {
        {"broadcast", card(a), hovered, CardGlass::tinted},
        {"broadcast-half-hover", card(a), halfHovered, CardGlass::tinted},
        {"broadcast-pressed", card(a), pressed, CardGlass::tinted},
        {"broadcast-blurred", card(a), {}, CardGlass::blurred},
        {"update", updateCard({"Nine new charms", "Faster start", "A frosted rope"}), {}, CardGlass::tinted},
        {"downloading", updateCard({}, UpdateProgress::downloading(0.4)), {}, CardGlass::tinted},
        {"downloading-counting", updateCard({}, UpdateProgress::downloading(0.4)), counting, CardGlass::tinted},
        {"installing", updateCard({}, UpdateProgress::installing()), running, CardGlass::tinted},
    };
    for (const auto& [name, presentation, look, glass] : samples) {
        QImage image = NotificationCardPainter::render(NotificationCardLayout::make(presentation), look, glass, 2, palette);
        // The card is translucent and its shadow fades out, so it is laid over a solid mid grey
        // that lets both be seen in the saved picture.
        QImage shown(image.size(), QImage::Format_ARGB32);
        shown.fill(QColor(90, 90, 90));
        QPainter p(&shown);
        p.drawImage(0, 0, image);
        // Painting must end before the image is saved. The folder has to exist already, as
        // QImage::save does not create it.
        p.end();
        shown.save(QString(folder) + "/" + name + ".png");
    }
}
