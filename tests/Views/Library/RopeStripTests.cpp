/*
 * Tests the widgets that show and edit what hangs on the rope: the strip of tiles, its size
 * slider, the tag cloud and the detail panel. Strip and panel tests build a rig with chosen
 * settings, start a view model from it, put a widget on that model and then act on either side.
 * Results are read back from the manager's stack, from the model and from the widget's texts and
 * visibility, so changes are followed in both directions. Widgets must be shown before isVisible()
 * is checked, because Qt reports a child of a hidden window as not visible.
 */
#include "LibraryTestSupport.h"

#include "AccessibilityEvents.h"

#include "Views/Customize/SharedStyles.h"
#include "Views/Library/CurrentRopeStrip.h"
#include "Views/Library/LibraryDetailPanel.h"
#include "Views/Library/RopeSizeSlider.h"
#include "Views/Library/RopeSlotTile.h"
#include "Views/Library/TagCloud.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// The tests need these to be four different charms. With equal ones, a check such as {b, a} after
// a move would pass even if nothing had moved.
const CharmID a = kind(kindAt(0)), b = kind(kindAt(1)), c = kind(kindAt(2)), d = kind(kindAt(3));

// Items run left to right with a gap of 6 between items and between lines, and a line breaks when
// an item's right edge would pass the width. Two items of 30 need 30 + 6 + 30 = 66, so 66 keeps
// them together and 65 sends the second to y = 10 + 6 = 16. The first item of a line stays where
// it is however wide, so one of 80 overhangs a width of 50 and the reported size becomes 80 wide.
TEST(WrappingLayoutTests, BreaksBeforeAnItemThatWouldCrossTheWidth) {
    const struct {
        const char* what;
        int width;
        std::vector<QSize> sizes;
        std::vector<QPoint> positions;
        QSize size;
    } cases[] = {
        {"nothing", 100, {}, {}, {0, 0}},
        {"one line", 100, {{30, 10}, {30, 10}}, {{0, 0}, {36, 0}}, {66, 10}},
        {"an exact fit stays on the line", 66, {{30, 10}, {30, 10}}, {{0, 0}, {36, 0}}, {66, 10}},
        {"one point more breaks", 65, {{30, 10}, {30, 10}}, {{0, 0}, {0, 16}}, {30, 26}},
        {"a wide first item overhangs on its own line", 50, {{80, 10}, {20, 10}}, {{0, 0}, {0, 16}}, {80, 26}},
        {"a taller neighbour shares the top", 200, {{20, 10}, {20, 30}, {20, 10}}, {{0, 0}, {26, 0}, {52, 0}}, {72, 30}},
        {"the next line starts below the tallest", 50, {{20, 10}, {20, 30}, {20, 10}}, {{0, 0}, {26, 0}, {0, 36}}, {46, 46}},
    };
    // Within this loop c is the test case and hides the charm of the same name.
    for (const auto& c : cases) {
        // In the last case the third item would end at 46 + 6 + 20 = 72, past 50, so it starts a
        // line below the tallest item, at 30 + 6 = 36, and the total height is 46.
        const auto arranged = WrappingLayout::arrange(c.width, c.sizes, 6);
        EXPECT_EQ(arranged.positions, c.positions) << c.what;
        EXPECT_EQ(arranged.size, c.size) << c.what;
    }
}

// With no width given, the size hint must match an arrangement for a width of 260. Equal tags must
// keep a label each: the two "amulet" entries count twice, so labels cannot be looked up by text
// alone.
TEST(WrappingLayoutTests, TheCloudWrapsAt260WithoutAWidthAndDrawsEqualTagsTwice) {
    TagCloud cloud;
    const QStringList tags{"amulet", "amulet", "protection", "evil eye", "blue glass", "turkey", "good luck"};
    cloud.setTags(tags);
    EXPECT_EQ(cloud.findChildren<QLabel*>().size(), tags.size());
    // The cast is unchecked, so this test depends on the cloud using a WrappingLayout as its
    // layout.
    auto* layout = static_cast<WrappingLayout*>(cloud.layout());
    std::vector<QSize> sizes;
    for (int i = 0; i < layout->count(); ++i) sizes.push_back(layout->itemAt(i)->sizeHint());
    EXPECT_EQ(layout->sizeHint(), WrappingLayout::arrange(260, sizes, 6).size);
    EXPECT_GT(layout->heightForWidth(120), layout->heightForWidth(600)) << "narrower wraps onto more lines";
    // The items get their geometry when the layout is activated, so the cloud is shown at its
    // final width and the pending events run before the positions are compared with arrange().
    cloud.setFixedWidth(150);
    cloud.show();
    QApplication::processEvents();
    const auto placed = WrappingLayout::arrange(150, sizes, 6);
    for (int i = 0; i < layout->count(); ++i)
        EXPECT_EQ(layout->itemAt(i)->geometry().topLeft(), placed.positions[static_cast<std::size_t>(i)]) << i;
}

TEST(RopeSlotTileTests, DrawingGrowsWithTheSize) {
    const struct {
        double size, side;
    } cases[] = {{0.6, 68.88}, {1.0, 77.616}, {1.6, 90.72}};
    for (const auto& c : cases) EXPECT_NEAR(RopeSlotTile::previewSide(c.size), c.side, 1e-9) << c.size;
    // Qt measures dash patterns in pen widths, so the numbers must shrink as the pen grows. A
    // width of 2 with {2.5, 2} still draws dashes of 5 and gaps of 4.
    EXPECT_EQ(AddCharmTile::dashPattern(1), (QList<qreal>{5, 4}));
    EXPECT_EQ(AddCharmTile::dashPattern(2), (QList<qreal>{2.5, 2}));
}

// Holds a started rig, its model and a visible strip. The order of the members matters: the strip
// needs the model and the model comes from the rig, so they are built in that order and destroyed
// in reverse, the strip first.
struct StripRig {
    LibraryRig rig;
    CharmLibraryViewModel& model;
    CurrentRopeStrip strip;
    // The rope is written into the settings before rig.start() makes the model, so the strip shows
    // the wanted charms from its first layout and no later change has to reach it.
    explicit StripRig(std::vector<CharmID> hung)
        : rig([hung](AppSettings& s) { s.overlay.stack = hanging(hung); }), model(rig.start()), strip(model) {
        strip.resize(700, 220);
        strip.show();
    }
    std::vector<CharmID> charms() const { return rig.manager->stack().charms(); }
};

// Three charms fill the rope, which takes away the add tile and the "up to three" part of the
// hint. A single charm cannot be reordered or removed, so the move buttons and its remove button
// stay hidden.
TEST(CurrentRopeStripTests, TextsAndControlsFollowTheRope) {
    const struct {
        std::vector<CharmID> hung;
        const char* composition;
        const char* hint;
        bool buttons, addTile, removable;
    } cases[] = {
        {{a}, "1 charm on Spider Thread", "Drag to reorder \u00B7 up to three", false, true, false},
        {{a, b}, "2 charms on Spider Thread", "Drag to reorder \u00B7 up to three", true, true, true},
        {{a, b, c}, "3 charms on Spider Thread", "Drag to reorder", true, false, true},
    };
    // The loop variable is rc because the cases use the charm c.
    for (const auto& rc : cases) {
        StripRig s(rc.hung);
        EXPECT_EQ(s.strip.composition().toStdString(), rc.composition);
        EXPECT_EQ(s.strip.hint().toStdString(), rc.hint);
        EXPECT_EQ(s.strip.moveUpButton()->isVisible(), rc.buttons);
        EXPECT_EQ(s.strip.addTile()->isVisible(), rc.addTile);
        RopeSlotTile* top = s.strip.tiles()[0];
        QTest::mouseMove(top->card(), top->card()->rect().center());
        // The remove button appears on hover. The enter event is sent by hand so that the check
        // does not depend on the platform turning the simulated pointer move into one.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(top->card(), &enter);
        EXPECT_EQ(top->removeButton()->isVisible(), rc.removable) << rc.composition;
        // A lone charm has no place to speak of, so its accessible name ends in "Charm" where the
        // first of several ends in "Top".
        const std::string position = rc.hung.size() == 1 ? "Charm" : "Top";
        EXPECT_EQ(top->card()->accessibleName().toStdString(), s.model.ropeSlots()[0].name + ", " + position);
    }
}

// Adding and dressing exclude each other: while the add tile waits for a pick no tile is active,
// and a second click on it ends the wait without touching the rope.
TEST(CurrentRopeStripTests, AddTileWaitsForAPickAndMoveButtonsKeepTheDressing) {
    StripRig s({a, b});
    // The click is aimed at the centre of the card inside the tile, not at the centre of the whole
    // tile.
    QTest::mouseClick(s.strip.addTile(), Qt::LeftButton, {}, s.strip.addTile()->cardRect().center());
    EXPECT_TRUE(s.model.isAddingSlot());
    EXPECT_EQ(s.strip.hint(), "Pick a charm below");
    EXPECT_TRUE(s.strip.addTile()->isWaiting());
    EXPECT_EQ(s.strip.addTile()->toolTip(), "Choose a charm below");
    for (RopeSlotTile* tile : s.strip.tiles()) EXPECT_FALSE(tile->isActive()) << "no slot is dressed while adding";
    QTest::mouseClick(s.strip.addTile(), Qt::LeftButton, {}, s.strip.addTile()->cardRect().center());
    EXPECT_FALSE(s.model.isAddingSlot()) << "a second tap cancels";

    QTest::mouseClick(s.strip.tiles()[0]->card(), Qt::LeftButton);
    EXPECT_EQ(s.model.dressedSlot(), 0);
    EXPECT_TRUE(s.strip.tiles()[0]->isActive());
    EXPECT_FALSE(s.strip.moveUpButton()->isEnabled());
    // Slot 0 holds a and is dressed. Moving it down swaps the two charms, and the dressed slot
    // must go from 0 to 1 so that it is still a that is being dressed.
    QTest::mouseClick(s.strip.moveDownButton(), Qt::LeftButton);
    EXPECT_EQ(s.charms(), (std::vector<CharmID>{b, a}));
    EXPECT_EQ(s.model.dressedSlot(), 1);
    EXPECT_EQ(s.strip.moveDownButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    EXPECT_TRUE(s.strip.moveDownButton()->toolTip().contains("Ctrl+Shift+Down"));
}

// The tile must judge a drop by more than its format. The second round carries the strip's own
// format and a valid slot number, yet no drag of the strip is running, so it is refused like plain
// text.
TEST(CurrentRopeStripTests, TextDraggedInFromElsewhereChangesNothing) {
    StripRig s({a, b, c});
    for (const char* format : {"text/plain", CurrentRopeStrip::slotMimeType}) {
        QMimeData data;
        data.setData(format, "0");
        RopeSlotTile* target = s.strip.tiles()[2];
        QDragEnterEvent enter(target->rect().center(), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // Qt creates drag and drop events in the ignored state, so isAccepted() stays false unless
        // the tile accepts the event.
        EXPECT_FALSE(enter.isAccepted()) << format;
        // The drop is sent even though the enter was refused, to check that the drop handler
        // refuses by itself and does not lean on the earlier answer.
        QDropEvent drop(QPointF(target->rect().center()), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        EXPECT_FALSE(drop.isAccepted()) << format;
        EXPECT_EQ(s.charms(), (std::vector<CharmID>{a, b, c})) << format;
    }
}

TEST(CurrentRopeStripTests, ATileDragThatEndsOutsideEveryTileLeavesNoDragState) {
    StripRig s({a, b, c});
    // Should the platform run the drag, end it away from every tile.
    QTimer::singleShot(0, [&] {
        for (QDrag* drag : s.strip.findChildren<QDrag*>()) drag->cancel();
    });
    // A running drag can keep this call from returning until it ends, so the cancelling timer has
    // to be queued beforehand. If the call returns at once, the timer fires in processEvents()
    // below instead.
    s.strip.dragTile(0);
    QApplication::processEvents();
    EXPECT_FALSE(s.strip.dragging());
    EXPECT_FALSE(s.strip.tiles()[0]->isDimmed());
    EXPECT_EQ(s.charms(), (std::vector<CharmID>{a, b, c}));
}

// One press of the right arrow raises the size by a step of 0.05, from 1.0 to 1.05. The second
// slot must keep 1.0, which shows that the slider writes to its own slot and not to the whole
// rope.
TEST(CurrentRopeStripTests, SizeSliderWritesTheSlotsSize) {
    StripRig s({a, b});
    RopeSizeSlider* slider = s.strip.tiles()[0]->sizeSlider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(s.rig.manager->stack().sizes()[0], 1.05, 1e-9);
    EXPECT_NEAR(s.rig.manager->stack().sizes()[1], 1.0, 1e-9);
}

// The primary row shows one of three things for the selected charm: a label when it hangs on the
// rope, the add button when it does not and there is room, or a label saying that the rope is
// full.
TEST(LibraryDetailPanelTests, PrimaryRowFollowsTheRope) {
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({a, b}); });
    CharmLibraryViewModel& model = rig.start();
    LibraryDetailPanel panel(model, 230);
    panel.show();
    model.setSelection(b);
    EXPECT_TRUE(panel.onRopeLabel()->isVisible());
    EXPECT_FALSE(panel.addButton()->isVisible());
    // The rope changes while the selection stays on b, so the panel has to follow the rope as well
    // as the selection.
    model.remove(1);
    EXPECT_TRUE(panel.addButton()->isVisible()) << "taken off its tile, it can be hung again";
    EXPECT_EQ(panel.addButton()->text(), "Add to Rope");
    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    EXPECT_EQ(rig.manager->stack().charms(), (std::vector<CharmID>{a, b}));
    EXPECT_TRUE(panel.onRopeLabel()->isVisible());
    // This fills the rope without b: c takes the place of b, then d goes into a newly added third
    // slot. Selecting b afterwards gives a charm that is off the rope with no room left for it.
    model.choose(c);
    model.beginAddingSlot();
    model.choose(d);
    model.setSelection(b);
    EXPECT_FALSE(rig.manager->isOnRope(b));
    EXPECT_TRUE(panel.fullLabel()->isVisible());
    EXPECT_FALSE(panel.addButton()->isVisible());
    EXPECT_FALSE(panel.deleteButton()->isVisible()) << "built-in charms cannot be deleted";
    // The panel shows no more than four tags, so the check needs a bundled charm with at least
    // five. Should the library have none, the assertion stops the test before the pointer is used.
    const CharmLibraryEntry* many = nullptr;
    for (const auto& entry : bundledLibrary().entries())
        if (entry.tags.size() > 4 && entry.kind()) { many = &entry; break; }
    ASSERT_TRUE(many);
    model.setSelection(CharmID::builtIn(*many->kind()));
    QStringList firstFour;
    for (int i = 0; i < 4; ++i) firstFour << QString::fromStdString(many->tags[static_cast<std::size_t>(i)]);
    EXPECT_EQ(panel.tags()->tags(), firstFour);
    QTest::mouseClick(panel.favoriteButton(), Qt::LeftButton);
    EXPECT_TRUE(model.isFavorite(CharmID::builtIn(*many->kind())));
    EXPECT_TRUE(panel.favoriteButton()->text().contains("Favorited"));
    EXPECT_EQ(panel.favoriteButton()->toolTip(), "Remove from Favorites");
}

// Follows the panel through an imported charm and then through rope styles, which share the title,
// the add button and the on-rope label with the charms.
TEST(LibraryDetailPanelTests, UserCharmsAndRopeStyles) {
    LibraryRig rig({}, 1);
    CharmLibraryViewModel& model = rig.start();
    LibraryDetailPanel panel(model, 230);
    panel.show();
    model.setSelection(CharmID::custom(rig.manager->customEntries()[0].id));
    EXPECT_EQ(panel.title()->text(), "Mine 1");
    EXPECT_EQ(panel.badge()->text(), "YOURS");
    EXPECT_EQ(panel.description()->text(), "Imported from your own image.");
    EXPECT_EQ(panel.tags()->tags(), (QStringList{"imported", "custom"}));
    EXPECT_TRUE(panel.deleteButton()->isVisible());
    EXPECT_EQ(panel.deleteButton()->accessibleName(), QStringLiteral("Delete Charm\u2026"));
    // The deletion goes through the manager and not through the panel or its model, so the panel
    // has to learn of it and drop the selection by itself.
    rig.manager->deleteCharm(rig.manager->customEntries()[0].id);
    EXPECT_TRUE(panel.placeholder()->isVisible()) << "a charm deleted elsewhere leaves nothing selected";

    model.setCollection(LibraryCollection::ropes);
    model.chooseRope(RopeStyle::thread);
    EXPECT_TRUE(panel.onRopeLabel()->isVisible());
    // Choosing neon both selects it and puts it on the rope. The manager then sets thread back,
    // leaving neon selected but not in use, which is the state where the button offers to use it.
    model.chooseRope(RopeStyle::neon);
    rig.manager->setRopeStyle(RopeStyle::thread);
    EXPECT_EQ(panel.title()->text(), "Neon");
    EXPECT_EQ(panel.addButton()->text(), "Use This Rope");
    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    EXPECT_EQ(rig.manager->ropeStyle(), RopeStyle::neon);
    EXPECT_TRUE(panel.onRopeLabel()->isVisible());
}

} // namespace

namespace {

// The cases share one rig and build on each other, so their order counts. The first two leave {a,
// b, c} alone, the third swaps the upper two to {b, a, c}, and the fourth moves the middle charm a
// down to give {b, c, a}.
TEST(CurrentRopeStripTests, TilesOfferMoveUpAndMoveDownToAssistiveTechnologies) {
    StripRig s({a, b, c});
    // The interface is asked for anew on each call, from the tile now at that index. The action
    // must be offered even at the ends of the rope, where doing it changes nothing. A failed
    // assertion leaves this lambda and not the whole test.
    const auto act = [&](int tile, const char* action) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(s.strip.tiles()[static_cast<std::size_t>(tile)]);
        ASSERT_TRUE(face && face->actionInterface());
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(action));
        face->actionInterface()->doAction(action);
    };
    const struct {
        int tile;
        const char* action;
        std::vector<CharmID> after;
    } cases[] = {
        {0, RopeSlotTile::moveUpAction, {a, b, c}},   // the top stays
        {2, RopeSlotTile::moveDownAction, {a, b, c}}, // the bottom stays
        {1, RopeSlotTile::moveUpAction, {b, a, c}},
        {1, RopeSlotTile::moveDownAction, {b, c, a}},
    };
    for (const auto& rc : cases) {
        act(rc.tile, rc.action);
        EXPECT_EQ(s.charms(), rc.after) << rc.tile << " " << rc.action;
    }
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(s.strip.tiles()[0]);
    EXPECT_EQ(top->text(QAccessible::Name).toStdString(), s.model.ropeSlots()[0].name + ", Top");
    EXPECT_EQ(top->state().selected, s.strip.tiles()[0]->isActive());
}

// What has the keyboard focus is what assistive technologies hear: the tile's button with its
// reorder actions, not a nameless part of it.
TEST(CurrentRopeStripTests, TheFocusedTileIsTheButtonWithItsActionsAndTheAddTileIsOneToo) {
    StripRig s({a, b});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.strip));
    // Slot 0 is dressed before listening starts, so its own change is not recorded and the later
    // click has a tile to deselect as well as one to select.
    s.model.focus(0);
    HeardEvents heard;
    QTest::mouseClick(s.strip.tiles()[1]->card(), Qt::LeftButton);
    std::vector<QObject*> changed;
    // Other objects may report state changes too, so only those from tiles are kept, in the order
    // in which they were heard.
    for (const auto& event : heard.of(QAccessible::StateChanged))
        if (qobject_cast<RopeSlotTile*>(event.object)) changed.push_back(event.object);
    EXPECT_EQ(changed, (std::vector<QObject*>{s.strip.tiles()[0], s.strip.tiles()[1]}))
        << "both tiles tell that their selected state changed";
    EXPECT_EQ(QApplication::focusWidget(), s.strip.tiles()[1]) << "a click focuses the tile";
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    EXPECT_EQ(focused->role(), QAccessible::Button);
    EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), s.model.ropeSlots()[1].name + ", Bottom");
    EXPECT_EQ(focused->text(QAccessible::Description), "Choose a charm below to change this one");
    EXPECT_TRUE(focused->state().selected);
    EXPECT_TRUE(focused->actionInterface()->actionNames().contains(RopeSlotTile::moveUpAction));
    s.strip.tiles()[0]->setFocus();
    QTest::keyClick(s.strip.tiles()[0], Qt::Key_Space);
    EXPECT_EQ(s.model.dressedSlot(), 0) << "Space on the focused tile dresses its slot";

    QAccessibleInterface* add = QAccessible::queryAccessibleInterface(s.strip.addTile());
    EXPECT_EQ(add->role(), QAccessible::Button);
    EXPECT_EQ(add->text(QAccessible::Name), "Add a charm to the rope");
    EXPECT_EQ(add->text(QAccessible::Description), "Hang another charm on the rope");
    // The same interface is read before and after the press, so its name and description must come
    // from the tile's present state and not from values stored when it was created.
    add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(s.model.isAddingSlot());
    EXPECT_EQ(add->text(QAccessible::Name), "Waiting for a charm");
    EXPECT_EQ(add->text(QAccessible::Description), "Choose a charm below");
    add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(s.model.isAddingSlot());
}

} // namespace

namespace {

// In Qt a layout depends on width for its height as soon as one of its items does, and a widget
// normally passes on the answer of its own layout. The panel has to stop that, or the window would
// inherit the dependence.
TEST(LibraryDetailPanelTests, WrappedTextsDoNotTieTheWindowsHeightToItsWidth) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* panel = new LibraryDetailPanel(model, 230);
    column->addWidget(panel);
    // Without this the next check could pass merely because nothing in the panel wraps.
    ASSERT_TRUE(panel->layout()->hasHeightForWidth()) << "its description and tags wrap inside it";
    EXPECT_FALSE(window.layout()->hasHeightForWidth()) << "the window is not sized to a height for its width";
}

} // namespace

namespace {

// The sidebar may be shorter than the page of a charm with a long description: the description
// is cut, and the well, the heading and the actions keep their places without overlapping.
TEST(LibraryDetailPanelTests, ALongDescriptionGivesUpItsSpaceFirst) {
    LibraryRig rig;
    CharmLibraryViewModel& model = rig.start();
    const CharmLibraryEntry* longest = nullptr;
    for (const auto& entry : bundledLibrary().entries())
        if (entry.kind() && (!longest || entry.description.size() > longest->description.size())) longest = &entry;
    ASSERT_TRUE(longest);
    model.setSelection(CharmID::builtIn(*longest->kind()));
    LibraryDetailPanel panel(model, 230);
    QWidget* page = panel.title()->parentWidget();
    const int needed = page->layout()->totalHeightForWidth(230);
    EXPECT_GE(panel.sizeHint().height(), needed) << "the sidebar gives the panel the height it asks for";
    // The panel gets 60 less than its page needs at a width of 230, so some row has to shrink.
    panel.resize(230, needed - 60);
    panel.show();
    QCoreApplication::processEvents();

    QWidget* well = page->layout()->itemAt(0)->widget();
    // Whether the chosen charm already hangs on the default rope decides which of the two widgets
    // fills the primary row, so the visible one is taken.
    QWidget* primary = panel.addButton()->isVisible() ? static_cast<QWidget*>(panel.addButton()) : panel.onRopeLabel();
    const std::vector<QWidget*> rows{well, panel.title(), panel.badge(), panel.description(), panel.tags(), primary,
                                     panel.favoriteButton()};
    // QRect::bottom() is top + height - 1, so rows that just touch still pass: a row at 0 with
    // height 158 has its bottom at 157 and the next may start at 158. The positions are relative
    // to the parent, which is why the rows must share one page.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom()) << "row " << i << " overlaps the one above";
    EXPECT_EQ(well->height(), 158);
    EXPECT_LT(panel.description()->height(), panel.description()->heightForWidth(230)) << "the description gave up the space";
    EXPECT_GE(panel.title()->height(), panel.title()->heightForWidth(230));
}

} // namespace

TEST(LibraryDetailPanelTests, TheAddButtonIsFilledWithTheAccentOfTheCurrentLook) {
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({a}); });
    CharmLibraryViewModel& model = rig.start();
    LibraryDetailPanel panel(model, 230);
    panel.show();
    model.setSelection(b);
    ASSERT_TRUE(panel.addButton()->isVisible());
    // Reads the palette afresh at each call, so the same check serves before and after the change
    // of look.
    const auto fill = [&] { return panel.addButton()->palette().color(QPalette::Active, QPalette::Button); };
    EXPECT_EQ(fill(), panel.palette().color(QPalette::Active, QPalette::Highlight));

    QPalette dark = panel.palette();
    dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    panel.setPalette(dark);
    EXPECT_EQ(fill(), QColor(10, 132, 255)) << "a new look reaches the button";
    EXPECT_EQ(panel.addButton()->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
    // The second panel has no parent and so takes the application's palette, which stands for the
    // look before the change.
    EXPECT_NE(panel.description()->palette().color(QPalette::WindowText),
              LibraryDetailPanel(model, 230).description()->palette().color(QPalette::WindowText))
        << "the quiet texts follow the new look too";
}
