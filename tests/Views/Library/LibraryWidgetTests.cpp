/*
 * Drives the library's widgets with synthetic key, mouse and wheel input and checks both what they
 * show and what reaches the model, the manager or a callback. Rig, model and widget are built in
 * that order, so the widget is destroyed first, while what it reads still lives. Input is checked
 * at the far end: a click on a card is looked up in the manager's stack, and a change made on the
 * manager is looked up in the cards. Column widths, cover order and summary wrapping are checked
 * through static calls that need no widget.
 */
#include "LibraryTestSupport.h"

#include "Views/Library/CharmFilterChips.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmLibraryView.h"
#include "Views/Library/CollectionHeroCards.h"
#include "Views/Library/LibraryDetailPanel.h"
#include "Views/Library/RopeLibraryGrid.h"
#include "Views/Library/RopeSizeSlider.h"
#include "Views/Library/SearchField.h"
#include "support/Wheel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

using Filter = CharmLibraryViewModel::Filter;

// The expected numbers follow from columns of 152 to 188 with gaps of 18 between them. Two columns
// need 152 + 18 + 152 = 322, so 321 still gives one. At 700 there are four, (700 - 3 * 18) / 4 =
// 161.5 wide, because five would need 832. At 400 an even share would be 191, which the upper
// limit cuts to 188.
TEST(CharmLibraryGridTests, ColumnsFitTheGridsWidth) {
    const struct {
        double width;
        int count;
        double column;
    } cases[] = {
        {100, 1, 100},    // narrower than one column: one, as wide as there is room
        {151, 1, 151},
        {152, 1, 152},
        {321, 1, 188},    // one short of two columns: the widest column
        {322, 2, 152},
        {400, 2, 188},    // held at the widest
        {492, 3, 152},
        {700, 4, 161.5},
        {1000, 5, 185.6},
        {1100, 6, 1010.0 / 6},
    };
    for (const auto& c : cases) {
        const auto columns = CharmLibraryGrid::columns(c.width);
        EXPECT_EQ(columns.count, c.count) << c.width;
        EXPECT_DOUBLE_EQ(columns.width, c.column) << c.width;
    }
}

TEST(CharmLibraryGridTests, CardsAreCentredInTheViewportLessMarginsAndScrollReserve) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    grid.show();
    // The scroll bar's extent depends on the platform style, so it is asked for here and not
    // written as a number.
    const int reserve = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid.verticalScrollBar());
    for (const int width : {360, 560, 744, 980}) {
        grid.resize(width, 600);
        // The reserve comes off at each width, whether or not a scroll bar is showing, so the
        // cards would not shift when one appears.
        const double inner = width - 2 * CharmLibraryGrid::margin - reserve;
        EXPECT_DOUBLE_EQ(grid.gridWidth(width), inner);
        const auto columns = CharmLibraryGrid::columns(inner);
        // Card count - 1 ends the first row and card count starts the second. With a single
        // column, first and last are the same card.
        const QRect first = grid.cardRect(0), last = grid.cardRect(columns.count - 1);
        EXPECT_NEAR(first.width(), columns.width, 1) << width;
        EXPECT_EQ(grid.cardRect(columns.count).top(), first.top() + CharmLibraryGrid::cardHeight + 18) << "the next row";
        const double leftGap = first.left() - CharmLibraryGrid::margin;
        // QRect::right() is left + width - 1, so the 1 is added back to get the true outer edge.
        const double rightGap = (width - CharmLibraryGrid::margin - reserve) - (last.right() + 1);
        // Card rectangles are in whole pixels while column widths can be fractions, so the two
        // gaps may differ by a little over a pixel.
        EXPECT_NEAR(leftGap, rightGap, 1.5) << width;
    }
}

TEST(CharmLibraryGridTests, ReadsTheModelOnChangesAndChoosesByPointerAndKeyboard) {
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({kind(kindAt(0)), kind(kindAt(1))}); }, 1);
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    grid.resize(800, 700);
    grid.show();
    // 161 bundled charms plus the one the rig added.
    ASSERT_EQ(grid.cards().size(), 162u);
    model.setSearchText("boncugu");
    ASSERT_EQ(grid.cards().size(), 1u) << "a search narrows the grid at once";
    // The id is copied before the click, because cards() is read again after each change and its
    // entries need not stay the same.
    const CharmID nazar = grid.cards()[0].item.id;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cardRect(0).center());
    EXPECT_EQ(rig.manager->stack().charms().back(), nazar) << "a click hangs it in the dressed slot";
    EXPECT_TRUE(grid.cards()[0].isOnRope);
    EXPECT_TRUE(grid.cards()[0].isSelected);
    // The star lies on the card but has a target of its own: pressing it marks a favourite.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.starRect(0).center());
    EXPECT_TRUE(model.isFavorite(nazar)) << "the star favourites";
    EXPECT_TRUE(grid.cards()[0].isFavorite);

    // The search has to be cleared first, or it would go on narrowing the list together with the
    // new filter.
    model.setSearchText("");
    model.setFilter(Filter::yours());
    ASSERT_EQ(grid.cards().size(), 1u);
    grid.setFocus();
    // No arrow key comes first, so Return must act on the only card as soon as the grid has the
    // focus.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(rig.manager->stack().charms().back(), grid.cards()[0].item.id);
}

// Only Latin letters in the buttons' texts: a symbol a font lacks would show as an empty box.
bool plainLatin(const QString& text) {
    // The limit is the 7-bit range, so spaces, digits and punctuation pass as well, and an empty
    // text returns true.
    for (const QChar c : text)
        if (c.unicode() > 0x7F) return false;
    return true;
}

TEST(LibraryDetailPanelTests, FavoriteAndDeleteDrawTheirSymbolsAsIconsNotCharacters) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    LibraryDetailPanel panel(model, 230);
    panel.resize(230, 600);
    panel.show();
    QToolButton* favorite = panel.favoriteButton();
    const struct {
        bool favourite;
        const char* text;
    } states[] = {{false, "Favorite"}, {true, "Favorited"}};
    for (const auto& state : states) {
        // Toggles only when the state differs from the wanted one, so the loop does not depend on
        // how the selected charm starts out.
        if (model.isFavorite(model.selection()) != state.favourite) model.toggleFavorite();
        // Lets pending events run before the button is read, in case its text and icon are
        // refreshed through the event loop.
        QApplication::processEvents();
        EXPECT_EQ(favorite->text(), state.text);
        EXPECT_TRUE(plainLatin(favorite->text()));
        EXPECT_FALSE(favorite->icon().isNull()) << state.text;
        EXPECT_EQ(favorite->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    // The star is drawn in the button's own tint.
    const QImage star = favorite->icon().pixmap(QSize(16, 16), 1).toImage();
    const QColor ink = favorite->palette().color(QPalette::ButtonText);
    bool tinted = false;
    for (int y = 0; y < star.height() && !tinted; ++y)
        for (int x = 0; x < star.width() && !tinted; ++x) {
            const QColor c = star.pixelColor(x, y);
            // Edge pixels are blended and may match no exact colour, so one fully opaque pixel in
            // the tint is enough. Alpha needs its own test because QColor::rgb() leaves it out.
            tinted = c.alpha() == 255 && c.rgb() == ink.rgb();
        }
    EXPECT_TRUE(tinted) << "the filled star is in " << ink.name().toStdString();
    QToolButton* remove = panel.deleteButton();
    EXPECT_TRUE(plainLatin(remove->text()));
    EXPECT_FALSE(remove->icon().isNull());
}

TEST(CharmLibraryPageTests, SearchFieldShowsCountAndClearOnlyWithText) {
    LibraryRig rig;
    // The page takes the model over, so this test reaches it through page.model() and leaves the
    // rig's own model empty.
    CharmLibraryView page(std::make_unique<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr));
    page.resize(800, 700);
    page.show();
    SearchField& field = *page.searchField();
    EXPECT_TRUE(field.countLabel()->isHidden());
    EXPECT_TRUE(field.clearButton()->isHidden());
    EXPECT_EQ(field.lineEdit()->placeholderText(), "Search charms");
    // The first layout has to be done before the height and the position are noted, or the later
    // comparison would start from unsettled values.
    QApplication::processEvents();
    const int height = field.height();
    const int chipsAt = page.filterChips()->mapTo(&page, QPoint(0, 0)).y();
    // A text that matches nothing still counts as a search, so the label must read 0 and not hide.
    QTest::keyClicks(field.lineEdit(), "zzqx");
    QApplication::processEvents();
    EXPECT_EQ(field.height(), height) << "the field keeps one height";
    EXPECT_EQ(page.filterChips()->mapTo(&page, QPoint(0, 0)).y(), chipsAt) << "nothing below it moves";
    EXPECT_EQ(page.model().searchText(), "zzqx");
    EXPECT_FALSE(field.countLabel()->isHidden());
    EXPECT_EQ(field.countLabel()->text(), "0");
    EXPECT_FALSE(field.clearButton()->isHidden());
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(page.model().searchText(), "");
    EXPECT_TRUE(field.countLabel()->isHidden());
    EXPECT_TRUE(field.clearButton()->isHidden());
    QTest::keyClicks(field.lineEdit(), " ");
    // One space leaves the list whole at 161, yet the count shows, because it depends on the field
    // having text and not on the list being narrowed.
    EXPECT_EQ(field.countLabel()->text(), "161") << "blanks are a search too";

    // Set while the charms are showing, this filter also applies to the ropes, which gives the 0
    // below. It must survive the round trip too, so its chip is still checked on return to the
    // charms.
    page.model().setFilter(Filter::favorites());
    page.model().setCollection(LibraryCollection::ropes);
    EXPECT_EQ(field.lineEdit()->placeholderText(), "Search ropes");
    EXPECT_TRUE(page.filterChips()->isHidden());
    EXPECT_EQ(field.countLabel()->text(), "0") << "no favourite rope styles";
    page.model().setCollection(LibraryCollection::charms);
    EXPECT_FALSE(page.filterChips()->isHidden());
    EXPECT_TRUE(page.filterChips()->chip("Favorites")->isChecked());
}

TEST(CharmFilterChipsTests, ChipsFollowTheModel) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    CharmFilterChips chips(model);
    // Wide enough for the whole row, so each chip can be clicked without scrolling to it first.
    chips.resize(3000, 40);
    chips.show();
    QStringList texts = chips.chipTexts();
    ASSERT_GE(texts.size(), 3 + 17);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"All", "Favorites", "Recent"})) << "no badge without favourites";
    EXPECT_FALSE(texts.contains("Imported"));
    const QString firstCollection = QString::fromUtf8(chipName(CharmCollection::webWeavers).data());
    // A chip's text is its name, two spaces and its count. chip() is given the name alone, so a
    // changing count does not break the lookup.
    EXPECT_TRUE(texts.contains(QStringLiteral("%1  %2").arg(firstCollection).arg(CharmLibraryViewModel::charmCount(CharmCollection::webWeavers))));
    model.toggleFavorite(kind(kindAt(5)));
    EXPECT_EQ(chips.chipTexts()[1], "Favorites  1");
    rig.addCustom("Cat");
    EXPECT_TRUE(chips.chipTexts().contains("Imported"));
    // Chips are looked up by name for each use and not kept in a variable, since choosing one
    // rebuilds the row and an old pointer could dangle.
    QTest::mouseClick(chips.chip("Imported"), Qt::LeftButton);
    EXPECT_EQ(model.filter(), Filter::yours());
    EXPECT_TRUE(chips.chip("Imported")->isChecked());
    QTest::mouseClick(chips.chip(firstCollection), Qt::LeftButton);
    EXPECT_TRUE(model.isShowing(CharmCollection::webWeavers));
    // A plain checkable button would switch off on a second press, leaving no chip on for the
    // filter that is still in force.
    QTest::mouseClick(chips.chip(firstCollection), Qt::LeftButton);
    EXPECT_TRUE(model.isShowing(CharmCollection::webWeavers)) << "pressing the chip that is on keeps it on";
    EXPECT_TRUE(chips.chip(firstCollection)->isChecked());
}

// The row is one tab stop; the arrows move along it, Return chooses, and the focus stays in the
// row when the choice rebuilds it.
TEST(CharmFilterChipsTests, TheRowIsOneTabStopWalkedWithTheArrows) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    QWidget window;
    // Line edits on both sides give Tab a place to come from and a place to go, so the test can
    // tell one stop from many.
    auto* before = new QLineEdit(&window);
    auto* chips = new CharmFilterChips(model, &window);
    auto* after = new QLineEdit(&window);
    before->move(0, 0);
    chips->setGeometry(0, 30, 3000, 40);
    after->move(0, 80);
    window.show();
    // Focus is only dependable once the window is really on screen, so the test stops here if it
    // never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    QWidget* stop = QApplication::focusWidget();
    EXPECT_EQ(stop, chips->chip("All")) << "the chosen chip is the row's tab stop";
    QTest::keyClick(stop, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "one Tab leaves the row";

    chips->chip("All")->setFocus();
    // Each key goes to whichever widget has the focus at that moment. The first Right moves from
    // All to Favorites, the second from Favorites to Recent.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), chips->chip("Recent"));
    EXPECT_EQ(model.filter(), Filter::all()) << "moving the focus chooses nothing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model.filter(), Filter::recent());
    EXPECT_EQ(QApplication::focusWidget(), chips->chip("Recent")) << "the rebuilt row keeps the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    // Space must choose just as Return does. Left has moved from Recent back to Favorites, so that
    // is the filter expected next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(model.filter(), Filter::favorites());
    // Favorites is the chosen chip by now, so coming back from the far side must land there and
    // not on the first or last chip of the row.
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), chips->chip("Favorites")) << "Shift+Tab comes back to the chosen chip";
}

} // namespace

namespace {

TEST(RopeSizeSliderTests, WritesEachUserChangeOnceAndNeverTheModelsOwn) {
    std::vector<double> writes;
    RopeSizeSlider slider([&](double size) { writes.push_back(size); });
    slider.resize(200, 24);
    slider.show();
    slider.setSize(1.0);
    EXPECT_TRUE(writes.empty()) << "the model's size is not written back";
    // The cases run in order and each starts where the one before it stopped: 1.0, up a step of
    // 0.05 to 1.05, back to 1.0, up a page of 0.1 to 1.1, down a step to 1.05, then to the upper
    // end at 1.6. Reordering them changes the expected sizes.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<double> writes;
    } cases[] = {
        {"a key step", [&] { QTest::keyClick(&slider, Qt::Key_Right); }, {1.05}},
        {"a step down", [&] { QTest::keyClick(&slider, Qt::Key_Left); }, {1.0}},
        {"a page step", [&] { QTest::keyClick(&slider, Qt::Key_PageUp); }, {1.1}},
        {"an accessibility step", [&] { slider.triggerAction(QAbstractSlider::SliderSingleStepSub); }, {1.05}},
        {"the end stops", [&] { QTest::keyClick(&slider, Qt::Key_End); }, {1.6}},
        {"a programmatic move", [&] { slider.setSize(0.8); }, {}},
    };
    for (const auto& c : cases) {
        writes.clear();
        c.act();
        // An assertion, because the loop below indexes both lists by the same number. It also
        // catches a change that is written twice.
        ASSERT_EQ(writes.size(), c.writes.size()) << c.what;
        for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_NEAR(writes[i], c.writes[i], 1e-9) << c.what;
    }
    // A drag writes while the button is held, and once more at the end.
    writes.clear();
    slider.setSliderDown(true);
    // Positions are hundredths of the size, so 120 stands for 1.2. This move makes the first
    // write.
    slider.setSliderPosition(120);
    slider.setSize(0.7);
    EXPECT_EQ(slider.size(), 1.2) << "the model does not move a dragged knob";
    // Letting go writes 1.2 again although the size has not changed, which is why the list below
    // holds it twice. The refused 0.7 must not appear there.
    slider.setSliderDown(false);
    EXPECT_EQ(writes, (std::vector<double>{1.2, 1.2}));
}

} // namespace

namespace {

// Fan entries are in painting order, so the collection's leading kind comes last, on top of the
// others.
TEST(CollectionHeroCardsTests, CoversPaintTheFirstMemberLastAndFurthestRight) {
    for (const CharmCollection c : allCases<CharmCollection>()) {
        const auto members = charms(c);
        // The collection numbered 2 shows members 2, 13 and 11, so it needs at least 14 of them.
        // The others show their first three, in order.
        const std::vector<CharmKind> expected = caseNumber(c) == 2
                                                    ? std::vector<CharmKind>{members[2], members[13], members[11]}
                                                    : std::vector<CharmKind>{members[0], members[1], members[2]};
        const auto fan = CollectionHeroCards::cover(c);
        ASSERT_EQ(fan.size(), 3u) << rawValue(c);
        // Painted from the lowest: the third kind first at no offset, the first last at 26 points.
        const struct {
            // An index into expected, not into the collection: for the collection numbered 2,
            // fan[0] must be expected[2], which is members[11].
            std::size_t member;
            int offset, z;
        } order[] = {{2, 0, 1}, {1, 13, 2}, {0, 26, 3}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(fan[i].kind, expected[order[i].member]) << rawValue(c) << " " << i;
            EXPECT_EQ(fan[i].offset, order[i].offset);
            EXPECT_EQ(fan[i].z, order[i].z);
        }
    }
    EXPECT_EQ(charms(allCases<CharmCollection>()[2]).size(), 17u);
}

// An ordinary wheel reaches the end of both horizontal rows, then goes on to the page.
TEST(CharmLibraryPageTests, AVerticalWheelScrollsTheRowsSidewaysToTheirEnds) {
    LibraryRig rig;
    // The test keeps a share of the model here, and the page holds it as well.
    auto model = std::make_shared<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr);
    CharmLibraryView page(model);
    page.resize(770, 748);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    CharmFilterChips* chips = page.filterChips();
    // Cuts the count off the last chip's text, because chip() looks up by name: the part before
    // the two spaces is kept.
    QPushButton* last = chips->chip(chips->chipTexts().back().section("  ", 0, 0));
    ASSERT_TRUE(last);
    for (QPushButton* chip : chips->findChildren<QPushButton*>())
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << "squeezed: " << chip->text().toStdString();
    // True only when the whole widget lies inside the row's viewport. Its rectangle is mapped to
    // viewport coordinates first, so the scroll offset is already counted.
    const auto inView = [](QScrollArea* row, QWidget* w) {
        const QRect r(w->mapTo(row->viewport(), QPoint(0, 0)), w->size());
        return row->viewport()->rect().contains(r);
    };
    const QPoint overChips = chips->mapTo(&page, chips->rect().center());
    int notches = 0;
    // The limit of 100 turns makes a row that never gets there fail the check below and not hang
    // the test.
    for (; notches < 100 && !inView(chips, last); ++notches) test::turnWheel(page, overChips);
    EXPECT_TRUE(inView(chips, last)) << "the last chip is never reached";
    const int end = chips->horizontalScrollBar()->value();
    // The extra argument turns the wheel the other way, so the row must move back from the end
    // just noted.
    test::turnWheel(page, overChips, 2);
    EXPECT_LT(chips->horizontalScrollBar()->value(), end) << "a wheel up goes back";

    CharmLibraryGrid* grid = page.charmGrid();
    CollectionHeroCards* cards = grid->collectionCards();
    QScrollBar* sideways = cards->horizontalScrollBar();
    // With nothing to scroll, the loop below would not run once and would prove nothing about the
    // row.
    ASSERT_GT(sideways->maximum(), 0) << "more cards than fit";
    const QPoint overCards = cards->mapTo(&page, cards->rect().center());
    for (notches = 0; notches < 100 && sideways->value() < sideways->maximum(); ++notches) {
        test::turnWheel(page, overCards);
        // Checked after each turn, including the one that reaches the end, so no turn may move
        // both the row and the page.
        ASSERT_EQ(grid->verticalScrollBar()->value(), 0) << "the page moved before the row's end";
    }
    EXPECT_EQ(sideways->value(), sideways->maximum());
    const CharmCollection lastCollection = CharmLibraryViewModel::charmCollections().back();
    // cardRect() is in the coordinates of the scrolled content, so the scroll value is taken off
    // to compare it with the viewport.
    EXPECT_TRUE(cards->viewport()->rect().contains(cards->cardRect(lastCollection).translated(-sideways->value(), 0)))
        << "the last collection card is in view";
    // The row is at its maximum and cannot use this turn, so it has to pass to the grid around it.
    test::turnWheel(page, overCards);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "at the row's end the page scrolls";
}

TEST(CollectionHeroCardsTests, ASummaryThatGoesOnEndsItsLastLineWithAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    // Measured from a phrase in the test's own font, so the wrapping comes out alike whichever
    // font is installed. The 4 extra pixels keep that phrase from just missing the first line.
    const int width = metrics.horizontalAdvance("a summary of some width") + 4;
    const struct {
        const char* summary;
        int lines;
        bool cut;
    } cases[] = {{"Short.", 1, false},
                 {"a summary of some width and then some more", 2, false},
                 {"a summary of some width and then some more words than two lines of it can hold", 2, true}};
    for (const auto& c : cases) {
        const QStringList lines = CollectionHeroCards::summaryLines(c.summary, QApplication::font(), width, 2);
        EXPECT_EQ(lines.size(), c.lines) << c.summary;
        // The lines are joined so that one check covers the end of the last line, and a text that
        // fits must not end in an ellipsis.
        EXPECT_EQ(lines.join(' ').endsWith(QChar(0x2026)), c.cut) << lines.join('|').toStdString();
        // The ellipsis counts towards the width, so words must be dropped to make room for it.
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    }
}

TEST(CollectionHeroCardsTests, ShowOnlyWithoutASearchAndOpenTheirCollection) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    grid.resize(900, 700);
    grid.show();
    CollectionHeroCards* cards = grid.collectionCards();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_GT(grid.cardRect(0).top(), cards->geometry().bottom()) << "the grid begins below the row";
    model.setFilter(Filter::favorites());
    // The click goes to content() and not to the viewport, because cardRect() is measured on the
    // content.
    QTest::mouseClick(cards->content(), Qt::LeftButton, {}, cards->cardRect(CharmCollection::bakery).center());
    EXPECT_TRUE(model.isShowing(CharmCollection::bakery)) << "a card replaces the filter";
    model.setSearchText("a");
    EXPECT_FALSE(cards->isVisible());
    model.setSearchText("");
    EXPECT_TRUE(cards->isVisible());
    // The rig has no favourites, so this filter empties the list although the search text is empty
    // too.
    model.setFilter(Filter::favorites());
    EXPECT_FALSE(cards->isVisible()) << "no cards while the list is empty";
}

} // namespace

namespace {

TEST(RopeLibraryGridTests, BadgeFollowsTheRopeAndTheCardTheChoice) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    RopeLibraryGrid grid(model);
    grid.resize(800, 600);
    grid.show();
    // Takes a pointer to one of the card's flags, so the same loop lists the styles with the badge
    // or the chosen ones. It reads cards() afresh on each call and keeps their order.
    const auto marked = [&](bool RopeLibraryGrid::Card::*flag) {
        std::vector<RopeStyle> out;
        for (const auto& card : grid.cards())
            if (card.*flag) out.push_back(card.item.id);
        return out;
    };
    ASSERT_EQ(grid.cards().size(), 9u);
    EXPECT_EQ(marked(&RopeLibraryGrid::Card::isOnRope), std::vector<RopeStyle>{RopeStyle::spiderThread});
    // A click does two things, selecting the card and putting its style on the rope. The next step
    // pulls the two apart.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cardRect(1).center());
    EXPECT_EQ(rig.manager->ropeStyle(), RopeStyle::leather);
    // Set on the manager and not through the model, so only the badge moves to neon while leather
    // stays selected.
    rig.manager->setRopeStyle(RopeStyle::neon); // from the menu
    EXPECT_EQ(marked(&RopeLibraryGrid::Card::isOnRope), std::vector<RopeStyle>{RopeStyle::neon});
    EXPECT_EQ(marked(&RopeLibraryGrid::Card::isSelected), std::vector<RopeStyle>{RopeStyle::leather});
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.starRect(0).center());
    EXPECT_TRUE(model.isFavoriteRope(RopeStyle::thread));
    EXPECT_EQ(rig.manager->ropeStyle(), RopeStyle::neon) << "the star chooses nothing";
    model.setSearchText("zzqx");
    EXPECT_TRUE(grid.cards().empty());
    // Two columns share 400 less one gap of 18, so each is 191. The charm grid would stop at 188
    // here, so the rope grid's upper limit is higher.
    EXPECT_EQ(RopeLibraryGrid::columns(400).count, 2);
    EXPECT_DOUBLE_EQ(RopeLibraryGrid::columns(400).width, 191);
}

} // namespace
