/*
 * Checks what assistive technologies are told about the charm grid, the rope grid and the
 * collection row, and that the keyboard can work them. The tests drive the widgets through the
 * view model, key clicks or accessible actions, then read names, values and states from the
 * accessible interfaces, or the events that HeardEvents collected. Child numbers depend on the
 * collection row: while it shows, it is child 0 of the charm grid and card i is child i + 1;
 * during a search it is gone and card i is child i. Tests that move the focus first wait until
 * their window is exposed.
 */
#include "LibraryTestSupport.h"

#include "AccessibilityEvents.h"

#include "Views/Library/CharmFilterChips.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmLibraryView.h"
#include "Views/Library/CollectionHeroCards.h"
#include "Views/Library/RopeLibraryGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

using Filter = CharmLibraryViewModel::Filter;

// Only the corner is mapped and the size is kept, which gives the global rectangle that accessible
// interfaces report.
QRect onScreen(const QWidget* widget, const QRect& rect) {
    return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// A charm grid in a shown window, so it can take the keyboard focus.
struct WindowedGrid {
    // Declared before the grid pointer because the constructor hands its address to the grid as
    // parent. The window therefore owns the grid and deletes it, so nothing else may.
    QWidget window;
    CharmLibraryGrid* grid;
    explicit WindowedGrid(CharmLibraryViewModel& model) : grid(new CharmLibraryGrid(model, &window)) {
        grid->resize(800, 700);
        window.show();
    }
};

// The name a charm card is expected to announce: the charm's name, a comma and its region, as in
// "Daruma, Japan".
QString cardName(const CharmLibraryItem& item) {
    return QString::fromStdString(item.name + ", " + item.region);
}

// Walks the charm grid as a screen reader would: first under a search, where children and cards
// share their numbers, then with the collection row in front. Presses go through the accessible
// action interface, and their effect is read back both from the rope's stack and from the card's
// value and state.
TEST(CardAccessibilityTests, CharmCardsAreButtonsWithTheirTextsAndChooseWhenPressed) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    grid.resize(800, 700);
    grid.show();
    model.setSearchText("japan");
    // A copy, so the items and ids compared below stay put while the presses change the model and
    // the grid.
    const auto cards = grid.cards();
    ASSERT_GE(cards.size(), 2u);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->childCount(), static_cast<int>(cards.size()))
        << "one child per card, and no row while searching";
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), "Daruma, Japan");
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* card = face->child(i);
        const auto& item = cards[static_cast<std::size_t>(i)].item;
        EXPECT_EQ(card->role(), QAccessible::Button);
        EXPECT_EQ(card->text(QAccessible::Name), cardName(item)) << i;
        EXPECT_EQ(card->text(QAccessible::Value), "") << "nothing of these hangs yet";
        EXPECT_EQ(card->text(QAccessible::Description), "Puts this charm on the rope");
        EXPECT_TRUE(card->state().selectable);
        EXPECT_FALSE(card->state().selected);
        // cardRect() speaks in viewport coordinates, so it is mapped from the viewport and not
        // from the grid.
        EXPECT_EQ(card->rect(), onScreen(grid.viewport(), grid.cardRect(i))) << "in screen coordinates";
        EXPECT_EQ(card->parent(), face);
        EXPECT_EQ(face->indexOfChild(card), i);
        ASSERT_EQ(card->childCount(), 1) << "the star";
        EXPECT_EQ(card->child(0)->text(QAccessible::Name),
                  "Add " + QString::fromStdString(item.name) + " to favorites");
    }
    // The way back: a screen point in the middle of the second card has to lead to the same child
    // that index 1 gives.
    const QPoint inSecond = onScreen(grid.viewport(), grid.cardRect(1)).center();
    EXPECT_EQ(face->childAt(inSecond.x(), inSecond.y()), face->child(1));

    const CharmID second = cards[1].item.id;
    face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rig.manager->stack().charms().back(), second) << "pressing hangs it in the dressed slot";
    EXPECT_EQ(face->child(1)->text(QAccessible::Value), "On the rope");
    EXPECT_TRUE(face->child(1)->state().selected);
    EXPECT_FALSE(face->child(0)->state().selected);

    // The star is a child of its card with a press action of its own. Pressing it changes the
    // favourite and its own name, and the charm hung a moment ago must still be the last on the
    // rope.
    QAccessibleInterface* star = face->child(1)->child(0);
    star->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(model.isFavorite(second));
    EXPECT_EQ(star->text(QAccessible::Name),
              "Remove " + QString::fromStdString(cards[1].item.name) + " from favorites");
    EXPECT_EQ(rig.manager->stack().charms().back(), second);

    // Without a search the collection row leads the children, and holds its own cards.
    model.setSearchText("");
    // The interface fetched at the start is asked again, so it has to follow the cards as they
    // change; the extra child is the row.
    ASSERT_EQ(face->childCount(), static_cast<int>(grid.cards().size()) + 1);
    QAccessibleInterface* row = face->child(0);
    EXPECT_EQ(row->object(), grid.collectionCards()->content());
    EXPECT_EQ(row->parent(), face) << "the row hangs under the grid, past the scroll areas";
    EXPECT_EQ(row->childCount(), 17);
    EXPECT_EQ(face->child(1)->text(QAccessible::Name), cardName(grid.cards()[0].item));
    // Card 3 is child 4 here, as the row takes child 0. Pressing it must hang cards()[3] and not
    // its neighbour.
    face->child(1 + 3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rig.manager->stack().charms().back(), grid.cards()[3].item.id);
}

// Moves the focus through the grid with the keys and checks after each step that the event heard,
// the grid's focusChild() and the card's own state agree on one card.
TEST(CardAccessibilityTests, ArrowsTellWhichCardTheKeyboardIsOn) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    WindowedGrid shown(model);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    CharmLibraryGrid* grid = shown.grid;
    model.setSearchText("a"); // many cards, no collection row
    // Asked of the grid itself, so the expected cards follow from the real layout and not from a
    // fixed number of columns.
    const int columns = CharmLibraryGrid::columns(grid->gridWidth(grid->width())).count;
    ASSERT_GT(columns, 1);
    // The step down lands on card 1 + columns, which therefore has to exist. With 4 columns the
    // walk is 0, 1, 5, 4, 0, and at least 6 cards are needed.
    ASSERT_GT(static_cast<int>(grid->cards().size()), columns + 1);
    const auto name = [&](int index) {
        return cardName(grid->cards()[static_cast<std::size_t>(index)].item);
    };
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);

    grid->clearFocus(); // the window gave it the focus when shown
    HeardEvents heard;
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    QCoreApplication::processEvents(); // the card is told after the grid itself
    const struct {
        const char* what;
        Qt::Key key;
        int card;
    } steps[] = {
        {"taking the focus", Qt::Key_unknown, 0},
        {"right", Qt::Key_Right, 1},
        {"down a row", Qt::Key_Down, 1 + columns},
        {"left", Qt::Key_Left, columns},
        {"home", Qt::Key_Home, 0},
    };
    for (const auto& step : steps) {
        // Key_unknown marks the step without a key: its events came from setFocus() above, so they
        // must not be cleared before they are read.
        if (step.key != Qt::Key_unknown) {
            heard.events.clear();
            QTest::keyClick(grid, step.key);
        }
        const auto focus = heard.of(QAccessible::Focus);
        ASSERT_FALSE(focus.empty()) << step.what;
        // The event names the grid as its object and tells the card by child number. The last
        // event is the one that counts, since the grid announces itself before the card.
        EXPECT_EQ(focus.back().object, grid) << step.what;
        EXPECT_EQ(focus.back().child, step.card) << step.what;
        EXPECT_EQ(focus.back().name, name(step.card)) << step.what;
        EXPECT_EQ(face->focusChild(), face->child(step.card)) << step.what;
        EXPECT_TRUE(face->child(step.card)->state().focused) << step.what;
    }
    // The walk ended on card 0, so Right leads to card 1 and Return chooses it. The focus must
    // have left card 0 by then.
    heard.events.clear();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    const auto chosen = heard.of(QAccessible::Selection);
    ASSERT_EQ(chosen.size(), 1u) << "choosing by keyboard tells the new selection once";
    EXPECT_EQ(chosen[0].child, 1);
    EXPECT_EQ(chosen[0].name, name(1));
    EXPECT_FALSE(face->child(0)->state().focused);

    // With the collection row shown it is the first child, so each card's child is one further.
    model.setSearchText("");
    ASSERT_TRUE(grid->collectionCards()->isVisible());
    heard.events.clear();
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_FALSE(heard.of(QAccessible::Focus).empty());
    // Card 1 is child 2 now. An event that still said 1 would make a screen reader name the card
    // before it.
    EXPECT_EQ(heard.of(QAccessible::Focus).back().child, 1 + 1);
    EXPECT_EQ(heard.of(QAccessible::Focus).back().name, name(1));
    EXPECT_EQ(face->focusChild(), face->child(1 + 1));
}

// An empty grid tells what it draws in place of the cards.
TEST(CardAccessibilityTests, AnEmptyCharmGridSaysWhy) {
    // One grid goes through all the cases, so the description has to follow the model. With a
    // search typed, the message about the search wins over the hint for an empty Recent; without
    // one, Recent explains itself and Favorites just has no results.
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
    const struct {
        Filter filter;
        const char* search;
        const char* said;
    } cases[] = {
        {Filter::recent(), "",
         "Nothing hung yet. Charms you put on the cord show up here, most recent first."},
        {Filter::recent(), "zzqx",
         "No Results for \u201Czzqx\u201D. Check the spelling or try a new search."},
        {Filter::favorites(), "", "No Results"},
        {Filter::all(), "", ""}, // cards to list: nothing to say
    };
    for (const auto& c : cases) {
        // Both the filter and the search are set for each case, so nothing is left over from the
        // case before.
        model.setFilter(c.filter);
        model.setSearchText(c.search);
        EXPECT_EQ(face->text(QAccessible::Description).toStdString(), c.said) << c.search;
    }
}

// The menu key, Shift+F10 and the accessible menu action open the menu of the card the keyboard
// is on, not of the one under the pointer.
TEST(CardAccessibilityTests, TheMenuKeysOpenTheFocusedCardsMenu) {
    LibraryRig rig({}, 2);
    CharmLibraryViewModel& model = rig.start();
    WindowedGrid shown(model);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    CharmLibraryGrid* grid = shown.grid;
    model.setFilter(Filter::yours()); // the user's two charms, which may be deleted
    model.setSearchText("mine");
    ASSERT_EQ(grid->cards().size(), 2u);
    // Only the second card becomes a favourite, so "Remove from Favorites" in a menu shows that it
    // belongs to that card and not to the first.
    model.toggleFavorite(grid->cards()[1].item.id);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    std::vector<QStringList> menus;
    // Has to be called before the menu is opened. The timer fires in the event loop that runs
    // while the menu is up, reads the entries and closes the menu, which lets the key click
    // return; called afterwards, it would come too late.
    const auto readMenu = [&] {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QStringList texts;
            for (QAction* action : menu->actions())
                texts << (action->isSeparator() ? "-" : action->text());
            menus.push_back(texts);
            menu->close();
        });
    };
    const QStringList expected{"Remove from Favorites", "-", "Delete Charm\u2026"};
    readMenu();
    QTest::keyClick(grid, Qt::Key_Menu);
    readMenu();
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    readMenu();
    // Child 1 is the second card, since the search keeps the collection row away.
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(grid)->child(1);
    second->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // One menu for each way of opening it. This also catches a way that opened nothing, which the
    // loop over the menus would pass over.
    ASSERT_EQ(menus.size(), 3u);
    for (const QStringList& menu : menus)
        EXPECT_EQ(menu, expected);
}

// The rope grid has one child for each of its nine ropes and no leading row, so a child's number
// is its rope's number.
TEST(CardAccessibilityTests, RopeCardsCarryTheBadgeAsValueAndTheirStars) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    RopeLibraryGrid grid(model);
    grid.resize(800, 600);
    grid.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_EQ(face->childCount(), 9);
    // Reads the values of all cards at once, so a badge left behind on the old rope fails the test
    // as surely as one missing on the new.
    const auto values = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < face->childCount(); ++i)
            out.push_back(face->child(i)->text(QAccessible::Value).toStdString());
        return out;
    };
    // The rope a fresh rig hangs on. Its case number serves directly as the child's index.
    const int spider = static_cast<int>(caseNumber(RopeStyle::spiderThread));
    std::vector<std::string> expected(9, "");
    expected[static_cast<std::size_t>(spider)] = "On the rope";
    EXPECT_EQ(values(), expected);
    QAccessibleInterface* leather = face->child(1);
    EXPECT_EQ(leather->text(QAccessible::Name), "Leather");
    EXPECT_EQ(leather->text(QAccessible::Description), "Hangs the charm on this cord");
    EXPECT_EQ(leather->child(0)->text(QAccessible::Name), "Add Leather to favorites");
    EXPECT_FALSE(
        leather->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()))
        << "rope cards have no menu";

    // Pressing the card changes the rope, and the badge moves from the spider thread to child 1.
    // The star pressed afterwards must touch only the favourites.
    leather->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rig.manager->ropeStyle(), RopeStyle::leather);
    EXPECT_TRUE(leather->state().selected);
    expected.assign(9, "");
    expected[1] = "On the rope";
    EXPECT_EQ(values(), expected);
    leather->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(model.isFavoriteRope(RopeStyle::leather));
    EXPECT_EQ(leather->child(0)->text(QAccessible::Name), "Remove Leather from favorites");

    model.setSearchText("no rope is called this");
    EXPECT_EQ(face->childCount(), 0);
    // The interface was fetched before the search emptied the grid. A screen reader may hold on to
    // one in the same way, so it has to report that its card is gone.
    EXPECT_FALSE(leather->isValid()) << "a card that went away says so";
    EXPECT_EQ(face->text(QAccessible::Description),
              "No Results for \u201Cno rope is called this\u201D. Check the spelling or try a new search.")
        << "the empty grid says what it shows";
}

// The collection row: one tab stop before the cards, arrows walk it, Return or Space shows the
// collection, and assistive technologies hear each step.
TEST(CollectionRowKeyboardTests, OneTabStopWalkedWithTheArrows) {
    // Two line edits stand before and after the grid, so the test can see the focus come into the
    // row, pass to the cards and go back out the way it came.
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* grid = new CharmLibraryGrid(model);
    grid->setParent(&window); // placed after it was made, as the page places it
    auto* after = new QLineEdit(&window);
    before->move(0, 0);
    grid->setGeometry(0, 30, 900, 600);
    after->move(0, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* row = grid->collectionCards()->content();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
    // Rebuilds the expected name from the collection itself: its display name and the number of
    // its charms. The length of the display name is passed along, so no closing zero is relied on.
    const auto label = [](int index) {
        const CharmCollection c = allCases<CharmCollection>()[static_cast<std::size_t>(index)];
        return QString::fromUtf8(displayName(c).data(), qsizetype(displayName(c).size())) +
               QStringLiteral(", %1 charms").arg(charms(c).size());
    };
    ASSERT_EQ(face->childCount(), 17);
    // Two different numbers that happen to be equal: the row has 17 collections, and the third of
    // them holds 17 charms.
    EXPECT_TRUE(face->child(2)->text(QAccessible::Name).endsWith(", 17 charms"));
    EXPECT_EQ(face->child(0)->text(QAccessible::Description), "Shows only this collection");

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row) << "the row comes before the cards";
    HeardEvents heard;
    // Two steps from card 0 lead to card 2. The filter has to stay on all charms, because walking
    // the row must not choose anything.
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(model.filter(), Filter::all()) << "moving the focus chooses nothing";
    ASSERT_FALSE(heard.of(QAccessible::Focus).empty());
    EXPECT_EQ(heard.of(QAccessible::Focus).back().name, label(2));
    EXPECT_EQ(face->focusChild(), face->child(2));
    QTest::keyClick(row, Qt::Key_Return);
    const CharmCollection third = allCases<CharmCollection>()[2];
    EXPECT_TRUE(model.isShowing(third));
    EXPECT_TRUE(face->child(2)->state().selected);
    // The listener has run since before the arrows, so a count of one also shows that they
    // announced no selection.
    ASSERT_EQ(heard.of(QAccessible::Selection).size(), 1u);
    EXPECT_EQ(heard.of(QAccessible::Selection)[0].child, 2);
    EXPECT_EQ(QApplication::focusWidget(), row) << "choosing keeps the focus in the row";
    // Left goes from card 2 to card 1, and Space has to choose just as Return did.
    QTest::keyClick(row, Qt::Key_Left);
    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_TRUE(model.isShowing(allCases<CharmCollection>()[1]));
    // End goes to card 16, the last of 17. It cannot be in view together with the first, so the
    // row must have scrolled, and the offscreen states of both cards must say so.
    QTest::keyClick(row, Qt::Key_End);
    EXPECT_EQ(face->focusChild(), face->child(16));
    const QRect last = face->child(16)->rect();
    const QRect shown =
        onScreen(grid->collectionCards()->viewport(), grid->collectionCards()->viewport()->rect());
    EXPECT_TRUE(shown.contains(last)) << "the row scrolls to the card the keyboard is on";
    EXPECT_FALSE(face->child(16)->state().offscreen);
    EXPECT_TRUE(face->child(0)->state().offscreen) << "the first card has scrolled out of the row";

    QTest::keyClick(row, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "one Tab leaves the row for the cards";
    // The same stops in reverse: from the cards back to the row, then to the field before it, with
    // no stop at single collection cards.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), row);
    QTest::keyClick(row, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// On the page, Tab goes from the chips to the collection row and on to the cards, as they stand;
// with a screen reader listening all along, from building the page to taking it down.
TEST(CollectionRowKeyboardTests, OnThePageTheChipsLeadToTheRowAndTheRowToTheCards) {
    // Declared before the rig and the page, so it is destroyed after them and still listens while
    // they are taken down.
    HeardEvents heard;
    LibraryRig rig;
    CharmLibraryView page(std::make_unique<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr));
    page.resize(900, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* chip = page.filterChips()->chip("All");
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.charmGrid()->collectionCards()->content());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.charmGrid());
    // From here on the cards change under the listener: the search replaces them after the focus
    // has moved, Return chooses among the new ones, and the switch to the ropes takes the charms
    // away. The choice must still have been announced.
    QTest::keyClick(page.charmGrid(), Qt::Key_Right);
    page.model().setSearchText("bead");
    QTest::keyClick(page.charmGrid(), Qt::Key_Return);
    page.model().setCollection(LibraryCollection::ropes);
    EXPECT_FALSE(heard.of(QAccessible::Selection).empty());
}

} // namespace
