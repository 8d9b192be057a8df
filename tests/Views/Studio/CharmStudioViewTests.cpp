/*
 * Shows the studio's widgets and the Create page and checks them by state, by simulated input and
 * by the colour of drawn pixels. The widgets share one model through the rig's context: opening a
 * picture on the model changes what they show, and clicks and typing on them change the model.
 * Background steps again wait until a test settles the rig, so the states in between can be looked
 * at. The later checks cover animation, where they wait for real motion to end or switch on
 * reduced motion to skip it.
 */
#include "Services/TitledWindows.h"
#include "StudioRig.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/LabeledSlider.h"
#include "Views/Customize/SegmentedPicker.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Studio/CharmStudioView.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/CharmStudioWindowController.h"
#include "Views/Studio/CreatePage.h"
#include "Views/Studio/StudioDropZone.h"
#include "Views/Studio/StudioHeader.h"
#include "Views/Studio/StudioPreviewPanel.h"
#include "Views/Studio/StudioPreviewWidgets.h"
#include "Views/Studio/StudioPropertiesPanel.h"
#include "Views/Studio/StudioSavedOverlay.h"
#include "Views/Studio/StudioSourcePanel.h"
#include "Views/Studio/StudioStatusBar.h"

#include "../../Services/CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

using namespace tovrel;
using namespace tovrel::test;
using Stage = CharmStudioViewModel::Stage;

namespace {

struct Rig : StudioRig {
    // Draws a blue box over the middle half of a white picture. At the default 400 by 300 it
    // covers x from 100 to 299 and y from 75 to 224.
    std::filesystem::path picture(const std::string& name, QSize size = {400, 300}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y)
            for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x) image.setPixel(x, y, qRgb(40, 90, 200));
        const auto path = folder.path() / name;
        image.save(QString::fromStdString(path.string()), "PNG");
        return path;
    }
    // Works after an open as well as after an edit: the first drain finishes steps already queued,
    // firing releases a waiting edit, and the second drain runs the reprocess that this starts.
    void settle() {
        runner.drain();
        scheduler.fire();
        runner.drain();
    }
};

// Saves a look at a widget when a folder is named for it, for a person to check.
void keepShot(QWidget& widget, const char* name) {
    // Does nothing unless the environment variable is set. Saving does not create folders, so the
    // one it names must exist.
    if (const char* folder = std::getenv("TOVREL_STUDIO_SHOTS")) widget.grab().save(QString(folder) + "/" + name + ".png");
}

// Renders the widget and its children into an image of its own, so what lies behind the widget is
// not part of it. The position counts image pixels, which match widget coordinates at a device
// pixel ratio of 1.
QColor pixel(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }

} // namespace

TEST(CharmStudioViewTests, TheEmptyStudioShowsTheDropZoneAndDisablesPictureCommands) {
    Rig rig;
    CharmStudioView view(rig.context);
    view.resize(1000, 660);
    // A child widget reports itself visible only when its window is shown, so the visibility
    // checks mean nothing before this call.
    view.show();
    EXPECT_TRUE(view.dropZone()->isVisible());
    EXPECT_FALSE(view.header()->removeButton()->isEnabled());
    EXPECT_FALSE(view.header()->useOnRope()->isEnabled());
    EXPECT_TRUE(view.header()->openButton()->isEnabled());
    EXPECT_FALSE(view.header()->saveButton()->isEnabled());
    EXPECT_EQ(view.header()->title()->text(), "Custom Charm");
    EXPECT_FALSE(view.statusBar()->summary()->isVisible());
    // 684 is 148 + 300 + 236, the least widths that the source, preview and properties panels are
    // held to once a picture is open.
    EXPECT_GE(view.minimumWidth(), 684);
    EXPECT_GE(view.minimumHeight(), 540);
    keepShot(view, "empty");
}

TEST(CharmStudioViewTests, AnOpenPictureShowsThePanelsAndPreviews) {
    Rig rig;
    CharmStudioView view(rig.context);
    view.resize(1000, 660);
    view.show();
    // A large picture, so the size shown must be that of the file and not that of a scaled copy.
    rig.model.open(rig.picture("blue_box.png", {4032, 3024}));
    // Completes the load alone, leaving detection queued, to look at the view in the state between
    // the two.
    rig.runner.complete();
    EXPECT_FALSE(view.dropZone()->isVisible()); // the picture is in: panels, while its subjects are sought
    rig.settle();
    ASSERT_EQ(rig.model.stage(), Stage::ready);
    EXPECT_TRUE(view.sourcePanel()->isVisible());
    EXPECT_EQ(view.sourcePanel()->sizeText(), QString("4032 \u00D7 3024"));
    EXPECT_EQ(view.header()->title()->text(), "blue box");
    EXPECT_TRUE(view.header()->saveButton()->isEnabled());
    EXPECT_EQ(view.statusBar()->summary()->text(), "No subject detected");
    EXPECT_EQ(view.previewPanel()->mode(), StudioPreviewMode::charm);
    EXPECT_GE(view.sourcePanel()->width(), 148);
    EXPECT_GE(view.previewPanel()->width(), 300);
    EXPECT_GE(view.propertiesPanel()->width(), 236);
    keepShot(view, "charm");

    // The charm stage's dark backdrop, in its corner away from the charm's shadow; the corner
    // itself is cut round.
    QWidget* charmStage = view.previewPanel()->charmStage();
    EXPECT_EQ(pixel(*charmStage, QPoint(6, 6)), QColor(33, 33, 33));
    // Maps a point of the stage into the panel and grabs the panel instead. Only there does a cut
    // corner show what lies behind it.
    const auto inPanel = [&](QPoint at) { return pixel(*view.previewPanel(), charmStage->mapTo(view.previewPanel(), at)); };
    EXPECT_EQ(inPanel(QPoint(charmStage->width() / 2, 1)), QColor(33, 33, 33)); // inside the 1-point border
    EXPECT_NE(inPanel(QPoint(0, 0)), QColor(33, 33, 33));
    // The last pixel is at width - 1 and height - 1; the full width or height would fall outside
    // the stage.
    EXPECT_NE(inPanel(QPoint(charmStage->width() - 1, charmStage->height() - 1)), QColor(33, 33, 33));

    view.previewPanel()->setMode(StudioPreviewMode::cutout);
    // Lets the change of mode take effect in the layout before anything is drawn or measured.
    QApplication::processEvents();
    keepShot(view, "cutout");
    // The checkerboard's two greys, the darker square first in its top-left corner, which is
    // cut round.
    auto* board = view.previewPanel()->cutoutStage();
    // Three samples show the pattern: dark in the first square, light one square to the right,
    // dark again one square right and down.
    EXPECT_EQ(pixel(*board, QPoint(6, 6)), QColor(204, 204, 204));
    EXPECT_EQ(pixel(*board, QPoint(13, 5)), QColor(235, 235, 235));
    EXPECT_EQ(pixel(*board, QPoint(13, 13)), QColor(204, 204, 204));
    EXPECT_NE(pixel(*board, QPoint(0, 0)), QColor(204, 204, 204));

    view.previewPanel()->setMode(StudioPreviewMode::onRope);
    QApplication::processEvents();
    auto* rope = view.previewPanel()->ropePreview();
    // Stops here if there is no rope preview, since the next lines use the pointer.
    ASSERT_TRUE(rope);
    EXPECT_TRUE(rope->swingButton()->isEnabled());
    EXPECT_EQ(rope->driver().layers().size(), 1u);
    keepShot(view, "rope");
}

TEST(CharmStudioViewTests, ThePanelsDriveTheModel) {
    Rig rig;
    CharmStudioView view(rig.context);
    view.resize(1000, 660);
    view.show();
    rig.model.open(rig.picture("box.png"));
    rig.settle();
    StudioBackgroundControls* background = view.propertiesPanel()->background();
    // The button group uses the numeric value of the removal kind as the button's id, so the ids
    // given in the panel must follow that enum. An id not in the group yields a null pointer.
    background->methods()->button(static_cast<int>(SubjectRemoval::Kind::flatBackground))->click();
    // A click picks the method with its starting tolerance, 36.
    EXPECT_EQ(rig.model.adjustments().removal, SubjectRemoval::flatBackground(36));
    EXPECT_TRUE(background->tolerance()->isVisible());
    background->methods()->button(static_cast<int>(SubjectRemoval::Kind::detectedSubject))->click();
    EXPECT_EQ(background->note()->text(), "No subject was detected in this image.");
    QLineEdit* name = view.propertiesPanel()->nameField();
    EXPECT_EQ(name->placeholderText(), "box");
    EXPECT_EQ(name->text(), "box");
    name->setFocus();
    // Selects the name taken from the file, so that typing replaces it; without this, "Moth" would
    // be added to "box".
    name->selectAll();
    QTest::keyClicks(name, "Moth");
    EXPECT_EQ(rig.model.adjustments().name, "Moth");
    EXPECT_EQ(view.header()->title()->text(), "Moth");
    EXPECT_EQ(StudioPropertiesPanel::percent(0.12), "12%");
    EXPECT_EQ(StudioPropertiesPanel::weightDescription(1.0), QString("\u00D71.00"));
}

TEST(CharmStudioViewTests, TheSavedCardCoversTheStudioUntilDone) {
    Rig rig;
    CharmStudioView view(rig.context);
    view.resize(1000, 660);
    view.show();
    rig.model.open(rig.picture("box.png"));
    rig.settle();
    bool closed = false;
    rig.model.onRequestClose = [&] { closed = true; };
    // Nothing is waiting to be reprocessed at this point, so the click saves within the call and
    // the stage can be checked straight away.
    view.header()->saveButton()->click();
    ASSERT_EQ(rig.model.stage(), Stage::saved);
    EXPECT_TRUE(view.savedOverlay()->isVisible());
    EXPECT_EQ(view.savedOverlay()->message()->text(), QString("Saved \u201Cbox\u201D to your library"));
    EXPECT_TRUE(view.savedOverlay()->onRope()->isVisible());
    EXPECT_FALSE(view.header()->undoButton()->isEnabled());
    keepShot(view, "saved");
    // Return on the card acts as its Done button: it asks for the window to close and then empties
    // the studio, which hides the card.
    QTest::keyClick(view.savedOverlay(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rig.model.stage(), Stage::empty);
    EXPECT_FALSE(view.savedOverlay()->isVisible());
}

// The controller makes its window on the first request and keeps it, while the view inside lasts
// only as long as the window is open. The picture belongs to the model and so survives a close.
TEST(CharmStudioViewTests, TheWindowIsMadeOnceAndDropsItsViewWhenClosed) {
    Rig rig;
    CharmStudioWindowController controller(rig.context);
    EXPECT_FALSE(controller.window());
    int received = 0;
    controller.present(rig.picture("box.png"), [&] { ++received; });
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "AI Charm Studio");
    EXPECT_EQ(window->windowRole(), "studio");
    EXPECT_TRUE(TitledWindows::isMarked(window));
    rig.settle();
    EXPECT_EQ(received, 1);
    ASSERT_TRUE(controller.content());
    // Leaves the view in a mode other than its first, so that finding the charm mode after
    // reopening proves the view is a new one.
    controller.content()->previewPanel()->setMode(StudioPreviewMode::onRope);
    window->close();
    // Gives the events raised by the close a chance to run before the content is checked.
    QApplication::processEvents();
    EXPECT_FALSE(controller.content());
    EXPECT_TRUE(rig.model.hasImage());
    // Without a picture to open there is nothing to wait for, so the callback runs before the call
    // returns, and the picture already in the model stays.
    controller.present(std::nullopt, [&] { ++received; });
    EXPECT_EQ(received, 2);
    EXPECT_EQ(controller.window(), window);
    ASSERT_TRUE(controller.content());
    EXPECT_EQ(controller.content()->previewPanel()->mode(), StudioPreviewMode::charm);
    rig.model.done();
    EXPECT_FALSE(window->isVisible());
}

TEST(CharmStudioViewTests, TheCreatePageShowsTheLastEightCharmsMadeHere) {
    Rig rig;
    // Saves "Charm 0" to "Charm 11". With 12 entries and room for 8 tiles the strip begins at 12 -
    // 8 = 4 and runs from older to newer.
    for (int i = 0; i < 12; ++i) rig.manager.saveImport(processed(), "Charm " + std::to_string(i), false);
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    EXPECT_TRUE(page.landing()->isVisible());
    ASSERT_EQ(page.recentTiles().size(), 8u);
    EXPECT_EQ(page.recentTiles().front()->accessibleName(), "Charm 4");
    EXPECT_EQ(page.recentTiles().back()->accessibleName(), "Charm 11");
    keepShot(page, "create");
    QTest::mouseClick(page.recentTiles().back(), Qt::LeftButton);
    EXPECT_EQ(rig.manager.selection(), CharmID::custom(rig.manager.customEntries().back().id));

    // Opened on the model and not through the page: the page follows the model's stage and swaps
    // its landing for the studio by itself.
    rig.model.open(rig.picture("box.png"));
    rig.settle();
    EXPECT_TRUE(page.studio()->isVisible());
    page.studio()->header()->saveButton()->click();
    // Making another empties the studio, which brings the landing back. The strip must have been
    // refreshed by then, with the charm just saved at its end.
    page.studio()->savedOverlay()->makeAnother()->click();
    EXPECT_TRUE(page.landing()->isVisible());
    EXPECT_EQ(page.recentTiles().back()->accessibleName(), "box");
}

TEST(CharmStudioViewTests, ARecentTileShowsItsCharmWithoutTheStoreKeepingTheWholePicture) {
    Rig rig;
    const CustomCharmEntry entry = rig.manager.saveImport(processed(), "Pebble", false);
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    ASSERT_EQ(page.recentTiles().size(), 1u);
    // Grabbing makes the tile paint, so its picture has been read by the time the store is asked.
    const QImage shown = page.recentTiles().front()->grab().toImage();
    // The return value counts what the store let go of. Zero means it held no full bitmap,
    // although the tile has been drawn.
    EXPECT_EQ(rig.manager.customStore().purgeBitmaps({}), 0) << "the tile read its picture small";

    // Without its picture the tile looks otherwise: what it showed was the charm.
    std::filesystem::remove(rig.manager.customStore().directory() / entry.imageFileName);
    // A second page has to look for the file itself, whereas the first one may still hold the
    // small picture it has read.
    CreatePage bare(rig.context, rig.manager);
    bare.resize(900, 600);
    bare.show();
    ASSERT_EQ(bare.recentTiles().size(), 1u);
    EXPECT_NE(bare.recentTiles().front()->grab().toImage(), shown);
}

// With no charms the strip is hidden and not merely empty. The page is shown first, as otherwise
// the strip would count as hidden in any case.
TEST(CharmStudioViewTests, TheCreatePageIsEmptyOfTheStripWithoutCharms) {
    Rig rig;
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    EXPECT_TRUE(page.recentTiles().empty());
    EXPECT_FALSE(page.recentStrip()->isVisible());
}

namespace {

// A drag of one picture over the page, and its leaving.
void dragOver(CreatePage& page, const std::filesystem::path& file) {
    // The event keeps only a pointer to this data. A local object is enough because sendEvent
    // returns after the page has handled the event.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(page.width() / 2, page.height() / 2), Qt::CopyAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
}
void dragAway(CreatePage& page) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(&page, &leave);
}

// Runs with the system's reduced-motion flag on, and puts it back.
struct ReducedMotion {
    ReducedMotion() { StyleMotion::setSystemReducesMotion(true); }
    ~ReducedMotion() { StyleMotion::setSystemReducesMotion(false); }
};

} // namespace

TEST(CharmStudioViewTests, TheDropTargetSpringsLargerUnderADragAndBackWhenItLeaves) {
    Rig rig;
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    QWidget* target = page.dropTarget();
    // Just outside the plate's left edge (26 points in), where only the grown plate reaches.
    const QPoint beside(26 - 2, target->height() / 2);
    // The colour at rest is kept for comparison, which spares the check from knowing the page's
    // background.
    const QColor atRest = pixel(*target, beside);
    EXPECT_EQ(page.dropTargetScale(), 1);

    dragOver(page, rig.picture("box.png"));
    EXPECT_TRUE(page.isTargeted());
    EXPECT_TRUE(page.isSymbolBouncing());
    EXPECT_TRUE(page.isDropTargetMoving());
    // The 5000 ms are only an upper limit for slow machines; the wait ends as soon as the motion
    // does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isDropTargetMoving(); }, 5000)); // both motions end
    EXPECT_DOUBLE_EQ(page.dropTargetScale(), 1.012);
    EXPECT_NE(pixel(*target, beside), atRest);
    keepShot(page, "create-targeted");

    dragAway(page);
    EXPECT_FALSE(page.isTargeted());
    EXPECT_TRUE(page.isSymbolBouncing()); // the symbol bounces at each change
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isDropTargetMoving(); }, 5000));
    // Compared exactly: after the spring has ended the scale must be 1 itself and not a value
    // close to it, or the plate would stay slightly enlarged.
    EXPECT_EQ(page.dropTargetScale(), 1);
    EXPECT_EQ(pixel(*target, beside), atRest);
}

TEST(CharmStudioViewTests, UnderReducedMotionTheDropTargetChangesAtOnce) {
    // Declared first, so the flag is set before the page is built and cleared after the page is
    // gone.
    ReducedMotion reduced;
    Rig rig;
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    dragOver(page, rig.picture("box.png"));
    // No events are processed between the drag and this check, so the final scale must be set in
    // the handler itself.
    EXPECT_DOUBLE_EQ(page.dropTargetScale(), 1.012);
    EXPECT_FALSE(page.isDropTargetMoving());
    EXPECT_FALSE(page.isSymbolBouncing());
    dragAway(page);
    EXPECT_EQ(page.dropTargetScale(), 1);
}

TEST(CharmStudioViewTests, ARecentTileGrowsEasingOutUnderThePointer) {
    Rig rig;
    rig.manager.saveImport(processed(), "Pebble", false);
    CreatePage page(rig.context, rig.manager);
    page.resize(900, 600);
    page.show();
    ASSERT_EQ(page.recentTiles().size(), 1u);
    QWidget* tile = page.recentTiles().front();
    const QColor plateBefore = pixel(*tile, QPoint(tile->width() / 2, 6));

    // The enter event is made by hand and sent to the tile, so the check does not depend on where
    // the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(page.isTileMoving(0));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isTileMoving(0); }, 5000));
    // The bound lies below the full 140 ms because the clock starts only after the event has been
    // handled and timers are not exact. A jump would end far sooner.
    EXPECT_GE(clock.elapsed(), 100); // an ease-out of 0.14 s, not a jump
    EXPECT_DOUBLE_EQ(page.tileScale(0), 1.05);
    EXPECT_NE(pixel(*tile, QPoint(tile->width() / 2, 6)), plateBefore); // the plate shows

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isTileMoving(0); }, 5000));
    EXPECT_EQ(page.tileScale(0), 1);

    // Set only now, so the earlier part of the test runs with motion. The same enter event must
    // then bring the tile to 1.05 at once.
    ReducedMotion reduced;
    QApplication::sendEvent(tile, &enter);
    EXPECT_FALSE(page.isTileMoving(0));
    EXPECT_DOUBLE_EQ(page.tileScale(0), 1.05);
}
