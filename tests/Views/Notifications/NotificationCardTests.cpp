#include "Views/Notifications/NotificationCardLayout.h"
#include "Views/Notifications/NotificationCardPainter.h"
#include "Views/Notifications/NotificationCardPanel.h"
#include "Views/Notifications/NotificationCardWindowController.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tovrel;
using Type = Announcement::ActionType;
using Button = NotificationCardLayout::Button;

namespace {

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

CardPresentation card(Announcement a) { return {std::move(a), UUID::random()}; }

CardPresentation updateCard(std::vector<std::string> highlights, UpdateProgress progress = UpdateProgress::idle()) {
    return {CardPresentation::Update{"2.4.0", std::move(highlights), progress}, UUID::random()};
}

} // namespace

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
    longOne.message = std::string(600, 'w');
    for (int i = 0; i < 40; ++i) longOne.message += " word";
    NotificationCardLayout s = NotificationCardLayout::make(card(shortOne));
    NotificationCardLayout l = NotificationCardLayout::make(card(longOne));
    EXPECT_EQ(s.messageLines, 1);
    EXPECT_EQ(l.messageLines, 5);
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
    for (const Case& c : cases) {
        NotificationCardLayout l = NotificationCardLayout::make(updateCard({}, c.progress));
        EXPECT_EQ(l.caption.toStdString(), c.caption);
        EXPECT_EQ(l.button, c.button) << c.caption;
    }
    EXPECT_EQ(NotificationCardLayout::make(updateCard({}, UpdateProgress::failed())).buttonTitle.toStdString(), "Try Again");
}

TEST(NotificationCardLayout, AnnouncesTitleAndMessageOrTheShortVersion) {
    EXPECT_EQ(NotificationCardLayout::announcement(card(broadcast())).toStdString(),
              "<b>Bold</b> &amp; news. Winter has arrived on the rope.");
    EXPECT_EQ(NotificationCardLayout::announcement(updateCard({})).toStdString(), "Tovrel 2.4 is available.");
    CardPresentation patch{CardPresentation::Update{"2.3.1", {}, UpdateProgress::idle()}, UUID::random()};
    EXPECT_EQ(NotificationCardLayout::announcement(patch).toStdString(), "Tovrel 2.3.1 is available.");
}

TEST(NotificationCardPanel, TheAlertCarriesTheCardsText) {
    NotificationCardPanel panel(CardGlass::tinted);
    CardPresentation shown = card(broadcast());
    panel.setCard(shown, true);
    panel.announce(NotificationCardLayout::announcement(shown));
    EXPECT_EQ(panel.announced().toStdString(), "<b>Bold</b> &amp; news. Winter has arrived on the rope.");
    EXPECT_EQ(panel.accessibleName(), panel.announced());
}

TEST(NotificationCardPanel, TheInputRegionIsTheRoundedCardAtEachScale) {
    QRectF cardRect(252, 182, 296, 120);
    for (double scale : {1.0, 2.0}) {
        auto region = NotificationCardPanel::regionFor(cardRect, 22, scale);
        QImage mask(static_cast<int>(800 * scale), static_cast<int>(510 * scale), QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter painter(&mask);
        for (const auto& r : region) painter.fillRect(QRect(r.x, r.y, r.width, r.height), Qt::white);
        painter.end();
        auto at = [&](double x, double y) {
            return qGray(mask.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale))) > 0;
        };
        EXPECT_TRUE(at(400, 240)) << scale;                // the middle
        EXPECT_TRUE(at(252.5, 240)) << scale;              // the left edge, mid-height
        EXPECT_TRUE(at(400, 182.5)) << scale;              // the top edge, mid-width
        EXPECT_FALSE(at(252.5, 182.5)) << scale;           // outside the rounded corner
        EXPECT_FALSE(at(547.5, 301.5)) << scale;           // the other corner
        EXPECT_TRUE(at(252 + 22, 182 + 1)) << scale;       // where the arc ends
        EXPECT_FALSE(at(251, 240)) << scale;               // beside the card: clicks pass
        EXPECT_FALSE(at(400, 303)) << scale;               // under it
        // The region moves with the card.
        auto moved = NotificationCardPanel::regionFor(cardRect.translated(10, -5), 22, scale);
        ASSERT_EQ(moved.size(), region.size());
        EXPECT_EQ(moved.front().x - region.front().x, static_cast<int>(10 * scale));
    }
}

TEST(NotificationCardWindow, RestsEightPointsUnderTheColumnCentred) {
    QRectF screen(0, 0, 1920, 1080);
    QRectF available(0, 30, 1920, 1050);
    // Column x 948…972, y 30…230 (y-down): card top 238, centred at 960.
    auto rest = NotificationCardWindowController::restFor(QRectF(948, 30, 24, 200), screen, available);
    EXPECT_EQ(rest.hostingTopLeft, QPointF(812 - 32, 238 - 12));
    EXPECT_EQ(rest.hangLength, 208);
    // A second screen below the first: measured from its own top, no double flip.
    auto lower = NotificationCardWindowController::restFor(QRectF(948, 1080, 24, 200), QRectF(0, 1080, 1920, 1080),
                                                           QRectF(0, 1080, 1920, 1080));
    EXPECT_EQ(lower.hostingTopLeft, QPointF(812 - 32, 1080 + 208 - 12));
    EXPECT_EQ(lower.hangLength, 208);
    // At the right edge the card stays on screen.
    auto edge = NotificationCardWindowController::restFor(QRectF(1900, 30, 24, 200), screen, available);
    EXPECT_EQ(edge.hostingTopLeft.x(), 1920 - 296 - 32);
    // Near the bottom: beside the column, its bottom level with the column's.
    auto low = NotificationCardWindowController::restFor(QRectF(948, 30, 24, 1000), screen, available);
    EXPECT_EQ(low.hostingTopLeft, QPointF(980 - 32, 1030 - 240 - 12));
}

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
        EXPECT_EQ(image.width(), static_cast<int>(std::ceil((296 + 48) * scale)));
        double m = NotificationCardPainter::kShadowMargin;
        // Inside the card it is nearly opaque; beyond the shadow it is clear.
        EXPECT_GT(qAlpha(image.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + 5) * scale))), 200);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        QImage opaque = NotificationCardPainter::render(l, {}, CardGlass::opaque, scale, palette);
        EXPECT_EQ(qAlpha(opaque.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + 5) * scale))), 255);
        EXPECT_EQ(qAlpha(opaque.pixel(static_cast<int>((m + 150) * scale), static_cast<int>((m + l.card.height() + 6) * scale))), 0)
            << "no shadow without a compositor";
    }
}

TEST(NotificationCardPainter, WritesSamplesWhenAsked) {
    const char* folder = std::getenv("TOVREL_CARD_SAMPLES");
    if (!folder) GTEST_SKIP() << "set TOVREL_CARD_SAMPLES to a folder to look at the cards";
    QPalette palette;
    Announcement a = broadcast(Type::openUrl, "https://youtu.be/x");
    a.actionLabel = "Watch";
    a.message = "Nine new charms hang in the winter collection, with a frosted rope to match. Open the Library to see them all.";
    const std::pair<const char*, CardPresentation> samples[] = {
        {"broadcast", card(a)},
        {"update", updateCard({"Nine new charms", "Faster start", "A frosted rope"})},
        {"downloading", updateCard({}, UpdateProgress::downloading(0.4))},
    };
    for (const auto& [name, presentation] : samples) {
        QImage image = NotificationCardPainter::render(NotificationCardLayout::make(presentation), {true}, CardGlass::tinted, 2, palette);
        QImage shown(image.size(), QImage::Format_ARGB32);
        shown.fill(QColor(90, 90, 90));
        QPainter p(&shown);
        p.drawImage(0, 0, image);
        p.end();
        shown.save(QString(folder) + "/" + name + ".png");
    }
}
