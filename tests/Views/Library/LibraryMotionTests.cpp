/*
 * Checks how the library's cards, strip, chips, detail panel and search field move, and which of
 * those motions stop when the system asks for reduced motion. The flag is set through StyleMotion
 * before the widgets are built and is global, so the fixture resets it. Card motions are tested
 * alone with a clock moved by hand; the widgets are read directly after a change, while the motion
 * stands at its start, and then given a limited time to settle. Code that runs the event loop
 * between a change and its first check would let the motion advance and break these tests.
 */
#include "LibraryTestSupport.h"
#include "support/QtMessageCapture.h"

#include "Views/Customize/CustomizeTestSupport.h"
#include "Views/Customize/CustomizeView.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Library/CardMotions.h"
#include "Views/Library/CharmFilterChips.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmLibraryView.h"
#include "Views/Library/CurrentRopeStrip.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Library/FilterChip.h"
#include "Views/Library/LibraryDetailPanel.h"
#include "Views/Library/RopeSlotTile.h"
#include "Views/Library/SearchField.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

using Channel = CardMotions::Channel;

// Every test starts and ends with the system's reduced-motion flag off.
class LibraryMotionTests : public ::testing::Test {
protected:
    // The flag lives outside the fixture, so a test that turned it on would otherwise pass it on
    // to the next one.
    void TearDown() override { StyleMotion::setSystemReducesMotion(false); }
};

// Time that passes only when a test changes `now`. The function it hands out keeps a pointer to
// this object, so the object must stay where it is for as long as the time may be asked.
struct FakeClock {
    qint64 now = 1000;
    CardMotions::Clock clock() {
        return [this] { return now; };
    }
};

// Each case makes one change of state, looks at the card before any time has passed, and then lets
// the motion run out. It covers which motions reduced motion removes: the hover plate and the
// selection jump to their end, while the star still fades.
TEST_F(LibraryMotionTests, EachChangeOfACardStartsItsOwnMotion) {
    const CardState rest{}, hovered{.hovering = true}, selected{.selected = true},
        favourite{.favorite = true}, favouriteHovered{.favorite = true, .hovering = true},
        onRope{.onRope = true};
    const struct {
        const char* what;
        CardState before, after;
        // Whether the change happens within an AnimatedRopeChange. Only the badge cases set it:
        // the badge grows or shrinks inside such a change and switches at once outside it.
        bool reduce, ropeChangeAnimated;
        // In order: hover plate, selection, star, badge. {1, 0, 1, 0} is a favourite under the
        // pointer with its plate fully shown, neither selected nor on the rope.
        CardLook start; // the look at once
        bool moves;
    } cases[] = {
        {"hover eases the plate in and fades the star in", rest, hovered, false, false, {0, 0, 0, 0}, true},
        {"under reduced motion only the star still fades", rest, hovered, true, false, {1, 0, 0, 0}, true},
        {"a favourite's star stays while the hover eases",
         favourite,
         favouriteHovered,
         false,
         false,
         {0, 0, 1, 0},
         true},
        {"under reduced motion a favourite's hover is at once",
         favourite,
         favouriteHovered,
         true,
         false,
         {1, 0, 1, 0},
         false},
        {"the selection springs", rest, selected, false, false, {0, 0, 0, 0}, true},
        {"under reduced motion the selection is at once", rest, selected, true, false, {0, 1, 0, 0}, false},
        {"favouriting fades the star in", rest, favourite, true, false, {0, 0, 0, 0}, true},
        {"a badge from a plain change is there at once", rest, onRope, false, false, {0, 0, 0, 1}, false},
        {"a badge from the rope's own motion grows in", rest, onRope, false, true, {0, 0, 0, 0}, true},
        {"a badge taken off in the rope's motion shrinks away",
         onRope,
         rest,
         false,
         true,
         {0, 0, 0, 1},
         true},
    };
    for (const auto& c : cases) {
        StyleMotion::setSystemReducesMotion(c.reduce);
        FakeClock clock;
        int frames = 0;
        // Counts the calls for a repaint, so the end of the loop can compare them with the ticks.
        CardMotions motions([&](const std::vector<std::string>&) { ++frames; });
        motions.setClock(clock.clock());
        {
            // The scope ends before the look is read, so whether the badge moves must be settled
            // while change() runs.
            const AnimatedRopeChange scope(c.ropeChangeAnimated);
            motions.change("card", c.before, c.after);
        }
        // The clock has not moved since the change, so this is exactly where the motion begins, or
        // the final look if nothing moves.
        EXPECT_EQ(motions.look("card", c.after), c.start) << c.what;
        EXPECT_EQ(motions.isMoving("card"), c.moves) << c.what;
        EXPECT_EQ(motions.timerRuns(), c.moves) << c.what << ": no timer while nothing moves";
        // One tick in the middle of the motion and one well past its end. A moving card asks for
        // two frames; a still card asks for none, even though tick() is called all the same.
        clock.now += 120;
        motions.tick();
        clock.now += 1000;
        motions.tick();
        EXPECT_EQ(motions.look("card", c.after), CardMotions::endLook(c.after)) << c.what;
        EXPECT_FALSE(motions.isMoving()) << c.what;
        EXPECT_FALSE(motions.timerRuns()) << c.what << ": the timer stops once all is still";
        EXPECT_EQ(frames, c.moves ? 2 : 0) << c.what;
    }
}

// A hover is reversed half way. The new motion has to begin at the value reached so far and not at
// 1, or the plate would flash as the pointer leaves.
TEST_F(LibraryMotionTests, AMotionTurnedBackStartsWhereTheCardIs) {
    FakeClock clock;
    CardMotions motions([](const std::vector<std::string>&) {});
    motions.setClock(clock.clock());
    const CardState rest{}, hovered{.hovering = true};
    motions.change("card", rest, hovered);
    clock.now += StyleMotion::hoverMilliseconds / 2;
    const double halfway = motions.look("card", hovered).hover;
    // Loose bounds on purpose: they show that the plate is on its way without fixing the easing
    // curve.
    EXPECT_GT(halfway, 0.3);
    EXPECT_LT(halfway, 1);
    motions.change("card", hovered, rest);
    EXPECT_DOUBLE_EQ(motions.look("card", rest).hover, halfway) << "no jump when the pointer leaves half way";
    // A card that was never changed has no motion, and its look is simply the end look of the
    // state passed in.
    EXPECT_FALSE(motions.isMoving("other"));
    EXPECT_EQ(motions.look("other", hovered), CardMotions::endLook(hovered));
}

// A charm grid and a rope strip on one view model, both shown, so a change made through the strip
// can be seen in the grid. The members are built in the order they are declared, and each needs
// the ones before it.
struct GridRig {
    LibraryRig rig;
    CharmLibraryViewModel& model;
    CharmLibraryGrid grid;
    CurrentRopeStrip strip;
    explicit GridRig(std::vector<CharmID> hung)
        : rig([hung](AppSettings& s) { s.overlay.stack = hanging(hung); }), model(rig.start()), grid(model),
          strip(model) {
        grid.resize(800, 700);
        grid.show();
        strip.resize(700, 220);
        strip.show();
    }
    // The motions know a card by its charm's storage value and not by its index.
    std::string key(int index) const {
        return grid.cards()[static_cast<std::size_t>(index)].item.id.storageValue();
    }
    // Asks for the look in the card's present state without a hover: selected, on the rope,
    // favourite, hovering, in that order. The charm must be among the cards shown, because the
    // index from indexOf() is used unchecked.
    CardLook look(const CharmID& id) const {
        const auto& card = grid.cards()[static_cast<std::size_t>(indexOf(id))];
        return grid.motions().look(card.item.id.storageValue(),
                                   {card.isSelected, card.isOnRope, card.isFavorite, false});
    }
    int indexOf(const CharmID& id) const {
        for (std::size_t i = 0; i < grid.cards().size(); ++i)
            if (grid.cards()[i].item.id == id) return static_cast<int>(i);
        return -1;
    }
};

// Three different charms shared by the tests below. `third` is kind 5, not 2.
const CharmID first = kind(kindAt(0)), second = kind(kindAt(1)), third = kind(kindAt(5));

// One rig goes through three changes: a charm replaced by a plain choice, one removed with the
// strip's button, and one removed through the model. Only the second lets a badge move; the first
// springs the selection alone.
TEST_F(LibraryMotionTests, TheGridMovesOnlyTheCardsWhoseStateChanged) {
    for (const bool reduce : {false, true}) {
        StyleMotion::setSystemReducesMotion(reduce);
        const CharmID last = kind(kindAt(9));
        GridRig r({first, second, last});
        FakeClock clock; // still, so a loaded machine cannot move the springs between two looks
        r.grid.motions().setClock(clock.clock());
        // Focuses the slot that holds `last`, so choosing `third` replaces it and leaves the first
        // two charms as they were.
        r.model.focus(2);
        r.model.choose(third); // a plain change: the badge comes at once, the selection springs
        ASSERT_EQ(r.rig.manager->stack().charms(), (std::vector<CharmID>{first, second, third}));
        EXPECT_EQ(r.grid.motions().isMoving(r.key(r.indexOf(third))), !reduce) << reduce;
        EXPECT_EQ(r.look(third).badge, 1) << reduce;
        EXPECT_NEAR(r.look(third).selection, reduce ? 1 : 0, 0.1) << reduce;
        EXPECT_EQ(r.look(last).badge, 0) << "a badge lost in a plain change goes at once";
        // Kind 7 neither hung on the rope before nor was chosen, so nothing about its card
        // changed.
        EXPECT_FALSE(r.grid.motions().isMoving(r.key(r.indexOf(kind(kindAt(7))))))
            << "an unchanged card stays still";

        // Taken off from the strip, within the rope's motion: the badge shrinks away.
        r.strip.tiles()[0]->actions().remove();
        ASSERT_EQ(r.rig.manager->stack().charms(), (std::vector<CharmID>{second, third}));
        // The clock stands still, so a badge about to shrink is still at 1 here. Under reduced
        // motion it is already at 0.
        EXPECT_NEAR(r.look(first).badge, reduce ? 0 : 1, 0.1)
            << "the strip's spring is off under reduced motion";
        EXPECT_EQ(r.grid.motions().isMoving(r.key(r.indexOf(first))), !reduce);
        // Taken off elsewhere (the menu, a shortcut): no transition.
        r.model.remove(0);
        // `second` had moved up to slot 0 when `first` left, so it is the one remove(0) takes, and
        // its badge is gone without a motion.
        ASSERT_EQ(r.rig.manager->stack().charms(), (std::vector<CharmID>{third}));
        EXPECT_EQ(r.look(second).badge, 0);
    }
}

TEST_F(LibraryMotionTests, TheGridsTimerStopsOnceTheCardsSettle) {
    // Uses the real clock, unlike the test above, because it is the timer itself that has to run
    // and then stop.
    GridRig r({first});
    r.model.choose(third);
    EXPECT_TRUE(r.grid.motions().timerRuns());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.grid.motions().timerRuns(); }, 3000));
    EXPECT_FALSE(r.grid.motions().isMoving());
}

// Counts the pictures that fade out over the panel. The checks follow each other without running
// the event loop, so earlier pictures are still there and the counts add up.
TEST_F(LibraryMotionTests, DetailPageFadesWhenItShowsAnotherThingWhateverTheFlag) {
    StyleMotion::setSystemReducesMotion(true); // the panel does not read it
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({first}); });
    CharmLibraryViewModel& model = rig.start();
    LibraryDetailPanel panel(model, 230);
    panel.resize(230, 600);
    panel.show();
    // Page pictures lie over the pages, beside them in the panel; the favourite button's inside the page.
    const auto pageFades = [&] {
        // Direct children only: a search through the whole tree would also count the button's
        // picture, which lies deeper, inside the page.
        return panel.findChildren<FadingSnapshot*>(Qt::FindDirectChildrenOnly).size();
    };
    const auto buttonFades = [&] {
        return panel.favoriteButton()
            ->parentWidget()
            ->findChildren<FadingSnapshot*>(Qt::FindDirectChildrenOnly)
            .size();
    };
    model.choose(third);
    EXPECT_EQ(pageFades(), 1) << "another charm: the old page fades out over the new";
    EXPECT_EQ(buttonFades(), 0) << "the page fades as a whole";
    // The charm on show stays the same, so only the button gets a new picture. The one page
    // picture is still that of the choice before.
    model.toggleFavorite(third);
    EXPECT_EQ(pageFades(), 1) << "the same charm changed: the page stays";
    EXPECT_EQ(buttonFades(), 1) << "the favourite's symbol is replaced";
    model.setCollection(LibraryCollection::ropes);
    // The first page picture has not finished yet, so the second makes two.
    EXPECT_EQ(pageFades(), 2) << "the rope page replaces the charm page";
    // The pictures have to remove themselves when they are done, or they would pile up over the
    // panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageFades() + buttonFades() == 0u; }, 3000));
}

TEST_F(LibraryMotionTests, ControlBandSpringsWithTheCollectionWhateverTheFlag) {
    StyleMotion::setSystemReducesMotion(true);
    LibraryRig rig;
    // Shared with the page, so the test can change the collection from outside and watch the page
    // follow.
    auto model = std::make_shared<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr);
    CharmLibraryView page(model);
    page.resize(900, 800);
    page.show();
    model->setCollection(LibraryCollection::ropes);
    EXPECT_TRUE(page.filterChips()->isHidden()) << "the chips leave at once, as a fading picture";
    EXPECT_TRUE(page.bandMotion().isAnimating());
    // The band closes towards height 0 for the ropes, which have no chips, and opens again for the
    // charms. The flag is on all the while, so this spring must not depend on it.
    EXPECT_EQ(page.bandMotion().target(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.bandMotion().isAnimating(); }, 3000));
    EXPECT_EQ(page.filterChips()->parentWidget()->height(), 0);
    model->setCollection(LibraryCollection::charms);
    EXPECT_FALSE(page.filterChips()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.bandMotion().isAnimating(); }, 3000));
    EXPECT_EQ(page.filterChips()->parentWidget()->height(),
              CharmLibraryView::chipsGap + CharmLibraryView::chipsHeight);
    // The chips fade in through a graphics effect. It has to be taken off at the end, since it
    // would otherwise keep sending their painting through an extra picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.filterChips()->graphicsEffect() == nullptr; }, 3000))
        << "no effect left once the chips are in";
}

// Waiting for a charm bounces the add tile but leaves the row alone; the row springs only when the
// charm has arrived and the count goes from one to two.
TEST_F(LibraryMotionTests, StripSpringsOnCountChangesAndTheAddTileBouncesUnlessMotionIsReduced) {
    for (const bool reduce : {false, true}) {
        StyleMotion::setSystemReducesMotion(reduce);
        GridRig r({first});
        r.model.beginAddingSlot();
        EXPECT_EQ(r.strip.addTile()->isBouncing(), !reduce) << "waiting bounces the symbol";
        EXPECT_FALSE(r.strip.isSpringing()) << "no change of the count yet";
        r.model.choose(third);
        ASSERT_EQ(r.model.ropeSlots().size(), 2u);
        EXPECT_EQ(r.strip.isSpringing(), !reduce) << reduce;
        if (!reduce) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !r.strip.isSpringing(); }, 3000));
        }
        // Every tile ends where the row puts it.
        r.strip.layout()->invalidate();
        // Where the motion left the tile. A forced layout pass must not shift it, or the tile
        // would jump at the next relayout.
        const QPoint settled = r.strip.addTile()->pos();
        r.strip.layout()->activate();
        EXPECT_EQ(r.strip.addTile()->pos(), settled) << reduce;
    }
    // The bounce rises and falls within one run: scale 1 at both ends and the full height half
    // way, so the symbol rests at its normal size before and after.
    const struct {
        double progress, scale;
    } bounce[] = {{0, 1}, {0.5, 1 + AddCharmTile::bounceHeight}, {1, 1}};
    for (const auto& b : bounce)
        EXPECT_NEAR(AddCharmTile::symbolScale(b.progress), b.scale, 1e-9) << b.progress;
}

// Removes the first, a middle and the last tile of rows of two and three. Whichever goes, the
// remaining ones must close up and stop exactly where the layout would put them.
TEST_F(LibraryMotionTests, RemovingATileClosesTheRowBehindIt) {
    const struct {
        std::vector<CharmID> hung;
        int removed;
    } cases[] = {{{first, second}, 1}, {{first, second}, 0}, {{first, second, third}, 1}, {{first, second, third}, 2}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.hung.size()) + " less slot " + std::to_string(c.removed);
        GridRig r(c.hung);
        QApplication::processEvents(); // laid out as shown
        // Taken before the removal. With two charms the add tile stood third, and it must end up
        // here once one is gone.
        const int secondPlace = r.strip.tiles()[1]->x();
        RopeSlotTile* removed = r.strip.tiles()[static_cast<std::size_t>(c.removed)];
        removed->removeButton()->click();
        ASSERT_EQ(r.model.ropeSlots().size(), c.hung.size() - 1) << what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !r.strip.isSpringing(); }, 3000));
        // Every widget of the row ends where the row puts it, without another layout pass.
        std::vector<QPoint> settled;
        // tiles()[1] is read even when a single charm is left, so the test relies on the strip
        // keeping its tile objects when the slots become fewer.
        for (QWidget* w : {static_cast<QWidget*>(r.strip.tiles()[0]), static_cast<QWidget*>(r.strip.tiles()[1]),
                           static_cast<QWidget*>(r.strip.addTile())})
            settled.push_back(w->pos());
        r.strip.layout()->invalidate();
        r.strip.layout()->activate();
        EXPECT_EQ(r.strip.tiles()[0]->pos(), settled[0]) << what;
        EXPECT_EQ(r.strip.tiles()[1]->pos(), settled[1]) << what;
        EXPECT_EQ(r.strip.addTile()->pos(), settled[2]) << what;
        if (c.hung.size() == 2) {
            EXPECT_EQ(r.strip.addTile()->x(), secondPlace) << "the add tile takes the second place";
        }
    }
}

// Hanging charms one after another, with the pointer over the tiles and a tile dragged, while
// every fade runs: Qt never refuses a paint (nested opacity effects make it).
TEST_F(LibraryMotionTests, AddingCharmsWithEveryFadeRunningPaintsWithoutAQtWarning) {
    // Puts the whole window together, because the fades that could nest belong to different parts:
    // the strip's tiles, the star and the detail panel's page.
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({first}); });
    SettingsFixture settings;
    CustomizeNavigation navigation;
    CustomizeView window(navigation, CustomizeViewParts{settings.makeViewModel(), nullptr, nullptr});
    auto* page = new CharmLibraryView(std::make_unique<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr));
    window.setPage(CustomizeSection::library, page);
    window.setLibraryDetailPanel(new LibraryDetailPanel(page->sharedModel(), 230));
    const std::shared_ptr<CharmLibraryViewModel> model = page->sharedModel();
    window.resize(1020, 748);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Begins once the window is up, so messages from building it are not counted.
    test::QtMessageCapture messages;
    // Sends the enter and leave events straight to the tile's card, so the test does not depend on
    // where the real pointer is.
    const auto hover = [](RopeSlotTile* tile, bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(tile->card(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(tile->card(), &leave);
        }
    };
    CurrentRopeStrip* strip = page->ropeStrip();
    for (const CharmID& added : {second, third}) {
        // Focusing the first slot shows another charm in the detail panel, so its page fades while
        // the strip makes room for the new tile.
        model->focus(0);
        model->beginAddingSlot();
        model->choose(added);
        // While the new tile fades in, the pointer crosses every tile and the detail panel changes.
        for (RopeSlotTile* tile : strip->tiles()) {
            hover(tile, true);
            // Short enough that the fades are still running, yet long enough for the event loop to
            // paint some frames.
            QTest::qWait(20);
            hover(tile, false);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isSpringing(); }, 3000));
    }
    // The favourite's star fades in, and another charm is chosen before it has: the panel's
    // page is pictured for its fade out with the star still fading inside it.
    for (int slot : {0, 1, 2, 0}) {
        // Toggles the charm that was focused before this turn, then moves on after 30 ms. The last
        // turn meets a charm that the first already made a favourite, so a star fading out is
        // covered too.
        model->toggleFavorite();
        QTest::qWait(30);
        model->focus(slot);
        QTest::qWait(30);
    }
    QTest::qWait(StyleMotion::durationMilliseconds(StyleMotion::Kind::settle));
    ASSERT_EQ(model->ropeSlots().size(), 3u);
    // The hover and the dimming change the same tile at the same time, which is where two effects
    // could end up one inside the other.
    hover(strip->tiles()[1], true);
    strip->tiles()[1]->setDimmed(true); // as while it is dragged
    QTest::qWait(StyleMotion::durationMilliseconds(StyleMotion::Kind::settle));
    strip->tiles()[1]->setDimmed(false);
    QTest::qWait(StyleMotion::durationMilliseconds(StyleMotion::Kind::settle));
    // Only messages that name the painter, the effect source or a widget count as refused paints.
    // Others that Qt may print on a given machine are left out.
    std::vector<std::string> refused;
    for (const std::string& line : messages.lines())
        if (line.find("QPainter::") != std::string::npos || line.find("QWidgetEffectSourcePrivate") != std::string::npos ||
            line.find("QWidget::") != std::string::npos)
            refused.push_back(line);
    // The text after << is put together only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(refused.empty()) << refused.size() << " warnings, the first: " << refused.front();
}

// Changes the size of a hung charm and follows the side its tile draws. The first size must not be
// animated, as there is nothing to grow from.
TEST_F(LibraryMotionTests, ASlotsDrawingSpringsToItsNewSizeUnlessMotionIsReduced) {
    for (const bool reduce : {false, true}) {
        StyleMotion::setSystemReducesMotion(reduce);
        GridRig r({first});
        RopeSlotTile* tile = r.strip.tiles()[0];
        const double before = tile->drawnSide();
        EXPECT_NEAR(before, RopeSlotTile::previewSide(r.model.ropeSlots()[0].size), 1e-9)
            << "the first size is shown at once";
        // Gives slot 0 the size 1.6; previewSide() turns that into the side the tile must reach.
        r.model.setSize(1.6, 0);
        const double target = RopeSlotTile::previewSide(1.6);
        if (reduce) {
            EXPECT_NEAR(tile->drawnSide(), target, 1e-9);
        } else {
            // Read before the event loop runs, so a spring has not taken a step yet. A jump to the
            // target would show here.
            EXPECT_NEAR(tile->drawnSide(), before, 1e-9) << "the drawing starts where it was";
            ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(tile->drawnSide() - target) < 1e-9; }, 3000));
        }
    }
}

TEST_F(LibraryMotionTests, ChipsEnlargeOnlyWhenOffAndTheirSelectionSpringsAcrossTheRebuild) {
    // A chip grows to 1.04 in just one of these cases: under the pointer, switched off and with
    // motion allowed. A chip that is on or under reduced motion stays at 1.
    const struct {
        bool hovering, on, reduce;
        double scale;
    } scales[] = {
        {false, false, false, 1}, {true, false, false, 1.04}, {true, true, false, 1}, {true, false, true, 1}};
    for (const auto& s : scales)
        EXPECT_EQ(FilterChip::scale(s.hovering, s.on, s.reduce), s.scale);

    for (const bool reduce : {false, true}) {
        StyleMotion::setSystemReducesMotion(reduce);
        LibraryRig rig;
        CharmLibraryViewModel& model = rig.start();
        CharmFilterChips chips(model);
        chips.resize(3000, 40);
        chips.show();
        QTest::mouseClick(chips.chip("Recent"), Qt::LeftButton);
        // Looked up after the click and not before, since choosing a filter rebuilds the chips and
        // an older pointer could belong to a chip that is gone.
        auto* recent = qobject_cast<FilterChip*>(chips.chip("Recent"));
        auto* all = qobject_cast<FilterChip*>(chips.chip("All"));
        ASSERT_TRUE(recent && all);
        EXPECT_TRUE(recent->isOn());
        // The selection is carried over the rebuild: the new "Recent" begins at 0 and the new
        // "All" at 1, as their predecessors were, and then they change places. Under reduced
        // motion they have already done so.
        EXPECT_EQ(recent->selection(), reduce ? 1 : 0) << "the new chip starts where the old one was";
        EXPECT_EQ(all->selection(), reduce ? 0 : 1);
        EXPECT_EQ(recent->isMoving(), !reduce);
        if (!reduce) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !recent->isMoving() && !all->isMoving(); }, 3000));
        }
        EXPECT_EQ(recent->selection(), 1);
        EXPECT_EQ(all->selection(), 0);
    }
}

TEST_F(LibraryMotionTests, SearchFieldEasesItsFocusAndFadesItsCountWhateverTheFlag) {
    StyleMotion::setSystemReducesMotion(true);
    QWidget window;
    // Somewhere for the focus to go, so that the search field can be seen losing it.
    auto* other = new QLineEdit(&window);
    auto* field = new SearchField({}, &window);
    field->move(0, 40);
    window.resize(400, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->focusField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }, 2000));
    // The amount runs from 0 without the focus to 1 with it. It is read as soon as the focus has
    // arrived, when the easing has only begun.
    EXPECT_LT(field->focusAmount(), 1) << "the focus eases in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(field->focusAmount() - 1.0) < 1e-9; }, 2000));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(field->focusAmount()) < 1e-9; }, 2000));

    // Searches the whole window, wherever the field places its pictures.
    const auto fading = [&] { return window.findChildren<FadingSnapshot*>().size(); };
    field->setResultCount(12);
    // The first count has no older number to picture, so it fades in by an effect on the label
    // alone, and the number of pictures stays at 0.
    EXPECT_NE(field->countLabel()->graphicsEffect(), nullptr) << "the count fades in";
    field->setResultCount(12);
    EXPECT_EQ(fading(), 0) << "the same number stays";
    field->setResultCount(3);
    EXPECT_EQ(fading(), 1) << "a new number fades in over the old";
    // Taking the count away hides the label at once and leaves its picture to fade. The picture of
    // 12 is still there beside that of 3, hence two.
    field->setResultCount(std::nullopt);
    EXPECT_TRUE(field->countLabel()->isHidden());
    EXPECT_EQ(fading(), 2) << "and the count fades out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fading() == 0; }, 2000));
}

} // namespace
