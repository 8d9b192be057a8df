/*
 * Drives the welcome card through its two faces, the name prompt and the greeting, by keys, clicks
 * and pastes. A submitted name is trimmed and handed to a callback, whose answer decides whether
 * the card moves on or keeps asking. The fixture records those callbacks and supplies the clock
 * and desktop settings, so motion can be reduced per test. What Return does depends on the face:
 * it submits on the prompt and explores on the greeting.
 */
#include "Views/Customize/WelcomeCard.h"

#include "Views/Customize/AboutHero.h"
#include "Views/Library/FadeTransition.h"

#include "Models/Charms/CircleCharm.h"
#include "Platform/ManualClock.h"
#include "Platform/MemoryDesktopSettings.h"
#include "Utilities/Graphemes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

using namespace tovrel;

namespace {

// Owns everything the card refers to. The clock and desktop are declared before the card and so
// are destroyed after it. The callbacks hold this, so a fixture must not be copied or moved.
struct Card {
    ManualClock clock;
    MemoryDesktopSettings desktop;
    std::vector<std::string> offered;
    // Stands for the owner's verdict on a name; an empty name is refused whatever this says.
    bool accepts = true;
    int explored = 0, dismissed = 0;
    std::unique_ptr<WelcomeCard> card;

    explicit Card(bool asksName, std::string known = "") {
        card = std::make_unique<WelcomeCard>(
            WelcomeCard::Inputs{
                .charm = std::make_shared<CircleCharm>(),
                .asksName = asksName,
                .knownName = std::move(known),
                .onName = [this](const std::string& name) { offered.push_back(name); return accepts && !name.empty(); },
                .onExplore = [this] { ++explored; },
                .onDismiss = [this] { ++dismissed; },
                .onSupport = nullptr,
            },
            clock, &desktop);
        card->show();
    }
};

std::size_t clusters(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Graphemes::count(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace

TEST(WelcomeCard, APastedLongNameKeepsFortyCharacters) {
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB3");
    // In a QString the plain letter takes one unit, the accented e two and the flag four, so forty
    // characters are 40, 80 or 160 units. A limit counted in units would cut the longer ones short
    // or split one in the middle.
    for (const QString& piece : {QString("a"), QString::fromUtf8("e\xCC\x81"), flag}) {
        Card c(true);
        QApplication::clipboard()->setText(piece.repeated(45));
        c.card->nameField()->setFocus();
        c.card->nameField()->paste();
        EXPECT_EQ(clusters(c.card->nameField()->text()), 40u) << piece.toStdString();
        EXPECT_EQ(c.card->nameField()->text(), piece.repeated(40));
    }
}

TEST(WelcomeCard, ContinueWaitsForANameAndReturnSubmits) {
    Card c(true);
    EXPECT_TRUE(c.card->isAskingName());
    EXPECT_FALSE(c.card->continueButton()->isEnabled());
    QTest::keyClicks(c.card->nameField(), "   ");
    EXPECT_FALSE(c.card->continueButton()->isEnabled());
    QTest::keyClick(c.card->nameField(), Qt::Key_Return);
    // Return reaches the callback even while the button is disabled; the three spaces arrive
    // trimmed to an empty name, which is refused, so the prompt stays.
    EXPECT_EQ(c.offered, std::vector<std::string>{""});
    EXPECT_TRUE(c.card->isAskingName());
    c.card->nameField()->setText("  Ann ");
    EXPECT_TRUE(c.card->continueButton()->isEnabled());
    QTest::keyClick(c.card->nameField(), Qt::Key_Return);
    EXPECT_EQ(c.offered.back(), "Ann");
    EXPECT_FALSE(c.card->isAskingName());
    EXPECT_EQ(c.card->greetingTitle()->text(), "Welcome, Ann");
}

TEST(WelcomeCard, ARefusedNameKeepsThePrompt) {
    Card c(true);
    c.accepts = false;
    c.card->nameField()->setText("Ann");
    c.card->continueButton()->click();
    EXPECT_TRUE(c.card->isAskingName());
    // The refused text stays in the field, so the user can correct it instead of typing it again.
    EXPECT_EQ(c.card->nameField()->text(), "Ann");
}

TEST(WelcomeCard, ReturnAndEscapeOnTheGreeting) {
    // A known name goes straight to the greeting. Its tags must appear as typed, so the label is
    // held to plain text; automatic detection could read them as bold.
    Card c(false, "<b>Zoë</b>");
    EXPECT_FALSE(c.card->isAskingName());
    EXPECT_EQ(c.card->greetingTitle()->text(), QString::fromUtf8("Welcome, <b>Zoë</b>"));
    EXPECT_EQ(c.card->greetingTitle()->textFormat(), Qt::PlainText);
    QTest::keyClick(c.card.get(), Qt::Key_Return);
    EXPECT_EQ(c.explored, 1);
    QTest::keyClick(c.card.get(), Qt::Key_Escape);
    EXPECT_EQ(c.dismissed, 1);
    // Escape only dismisses; the count from the earlier Return must not rise.
    EXPECT_EQ(c.explored, 1);
}

TEST(WelcomeCard, TapsSwingTheHeroExceptUnderReducedMotion) {
    for (bool reduces : {false, true}) {
        Card c(true);
        // Changed after the card was built and shown, so the card has to heed the setting as it
        // stands at the click.
        c.desktop.setReducesMotion(reduces);
        QTest::mouseClick(c.card->hero(), Qt::LeftButton);
        EXPECT_EQ(c.card->hero()->nudge(), reduces ? 0 : 1);
    }
}

TEST(WelcomeCard, TheNamesReturnDoesNotAlsoExplore) {
    Card c(true);
    c.card->nameField()->setText("Ann");
    c.card->nameField()->setFocus();
    QTest::keyClick(c.card->nameField(), Qt::Key_Return);
    EXPECT_FALSE(c.card->isAskingName());
    // Accepting the name brings up the greeting during the same key press, and there Return means
    // explore. The press must end with the name, or the greeting would be skipped before anyone
    // saw it.
    EXPECT_EQ(c.explored, 0);
}

TEST(WelcomeCard, ThePromptFadesIntoTheGreetingUnlessMotionIsReduced) {
    for (bool reduces : {false, true}) {
        Card c(true);
        c.desktop.setReducesMotion(reduces);
        c.card->nameField()->setText("Ann");
        c.card->submitName();
        EXPECT_FALSE(c.card->isAskingName());
        EXPECT_TRUE(c.card->greetingTitle()->isVisible()); // there at once, fading in or not
        // The fade is a snapshot laid over the finished greeting, one at most. Reduced motion
        // makes none, so the wait below ends at once in that round.
        EXPECT_EQ(c.card->findChildren<FadingSnapshot*>().size(), reduces ? 0u : 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.card->findChildren<FadingSnapshot*>().empty(); }, 3000));
    }
}
