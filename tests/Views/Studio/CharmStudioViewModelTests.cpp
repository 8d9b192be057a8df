/*
 * Drives the studio's view model step by step, with its background work and its debounce under the
 * test's control. Opening a picture queues a load, then a subject detection, then the building of
 * a draft, and the runner holds these steps until a test completes them. Edits go to a scheduler
 * instead, and only firing it starts the reprocess, which again waits in the runner. Completing
 * steps out of order is how the races between two opens are reproduced. The undo history, saving
 * and clearing are checked on the same model.
 */
#include "StudioRig.h"
#include "Views/Studio/CharmStudioViewModel.h"

#include "../../Services/CharmTestImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

using namespace tovrel;
using namespace tovrel::test;
using Stage = CharmStudioViewModel::Stage;

namespace {

// Adds picture files and two shortcuts for driving the model to the shared rig, from which the
// folder, model, runner and scheduler come. The two kinds of picture differ in size, 300 by 200
// against 300 by 300, so a test can tell whose pixels it got.
struct Rig : StudioRig {
    // A picture file in the rig's folder: an opaque red square on white, or a disc on clear.
    std::filesystem::path picture(const std::string& name, bool transparent = false) {
        QImage image = transparent ? discImage(300) : QImage(300, 200, QImage::Format_RGB32);
        if (!transparent) {
            // A QImage made from a size and a format starts with undefined pixels, so the
            // background must be filled before the square is drawn.
            image.fill(Qt::white);
            for (int y = 50; y < 150; ++y)
                for (int x = 100; x < 200; ++x) image.setPixel(x, y, qRgb(200, 30, 30));
        }
        const auto path = folder.path() / name;
        image.save(QString::fromStdString(path.string()), "PNG");
        return path;
    }
    // The content is plain text, but a name ending in .png gets past the check on the file type,
    // so the failure comes later, in the load step.
    std::filesystem::path broken(const std::string& name) {
        const auto path = folder.path() / name;
        writeFile(path, "not a picture at all");
        return path;
    }
    // Opens and completes every step: the studio is ready with a draft.
    void openReady(const std::filesystem::path& path) {
        model.open(path);
        // Draining also runs the steps that completed steps queue in turn, so one call takes the
        // model from load to draft.
        runner.drain();
    }
    // Fires the debounce and runs the reprocess it starts.
    void settle() {
        // The order matters: the reprocess enters the runner only once the debounce has fired, so
        // draining first would leave it waiting.
        scheduler.fire();
        runner.drain();
    }
};

// Changes one adjustment through the model's general edit call. The last argument says whether the
// change becomes an undo step; the value is captured by copy.
void setFill(CharmStudioViewModel& model, double fill, bool record = false) {
    model.apply([fill](StudioAdjustments& a) { a.fill = fill; }, record);
}

} // namespace

// Completes one step at a time to pin the states in between. The picture is there after the load,
// the stage is ready after detection, and only the third step yields a draft that can be saved.
TEST(CharmStudioViewModelTests, OpeningAPictureMakesADraft) {
    Rig rig;
    int received = 0;
    rig.model.open(rig.picture("my_cat-photo.png"), [&] { ++received; });
    EXPECT_EQ(rig.model.stage(), Stage::loading);
    EXPECT_FALSE(rig.model.hasImage());
    rig.runner.complete(); // load
    EXPECT_TRUE(rig.model.hasImage());
    EXPECT_EQ(rig.model.sourceOriginalSize(), QSize(300, 200));
    rig.runner.complete(); // detect
    EXPECT_EQ(received, 1);
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    // The name comes from the file name without its extension, with underscore and hyphen turned
    // into spaces: my_cat-photo.png gives "my cat photo". It is part of the starting state, so
    // there is nothing to undo.
    EXPECT_EQ(rig.model.adjustments(), (StudioAdjustments{SubjectRemoval::automatic(), "my cat photo"}));
    EXPECT_FALSE(rig.model.canUndo());
    EXPECT_FALSE(rig.model.canRedo());
    EXPECT_TRUE(rig.model.isProcessing());
    EXPECT_FALSE(rig.model.canSave());
    rig.runner.drain();
    EXPECT_FALSE(rig.model.isProcessing());
    ASSERT_TRUE(rig.model.draft());
    EXPECT_TRUE(rig.model.canSave());
    EXPECT_EQ(rig.model.subjectSummary(), "No subject detected");
    EXPECT_EQ(rig.model.effectiveName(), "my cat photo");
    ASSERT_TRUE(rig.model.previewCharm());
    EXPECT_EQ(rig.model.previewCharm()->displayName(), "my cat photo");
    // Building the draft must not call the callback a second time.
    EXPECT_EQ(received, 1);
}

TEST(CharmStudioViewModelTests, AnUnsupportedFileChangesNothingButTheMessage) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    const StudioAdjustments before = rig.model.adjustments();
    int received = 0;
    // The file is not created, so the refusal can rest on the name alone. The callback still runs,
    // at once and without a queued step, so a caller waiting for it is not left hanging.
    rig.model.open(rig.folder.path() / "notes.txt", [&] { ++received; });
    EXPECT_EQ(received, 1);
    EXPECT_EQ(rig.model.errorMessage(),
              "\u201Cnotes.txt\u201D is not a supported image. Choose a PNG, JPEG, WebP, HEIC or SVG file.");
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    EXPECT_EQ(rig.model.adjustments(), before);
    EXPECT_EQ(rig.model.sourceURL(), rig.folder.path() / "moth.png");
    EXPECT_TRUE(rig.runner.pending.empty());
}

// Here the failure comes after loading has begun, so the model goes back to empty and forgets the
// source, unlike the refusal by file type, which keeps the open picture.
TEST(CharmStudioViewModelTests, AnUnreadablePictureEndsEmptyAndLogsOnce) {
    Rig rig;
    LogCapture log;
    int received = 0;
    rig.model.open(rig.broken("fake.png"), [&] { ++received; });
    rig.runner.drain();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(rig.model.stage(), Stage::empty);
    EXPECT_FALSE(rig.model.hasImage());
    EXPECT_FALSE(rig.model.sourceURL());
    EXPECT_EQ(rig.model.errorMessage(), CharmImageError::unreadable().localizedDescription());
    const auto lines = log.messages("overlay");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Studio could not open image: " + CharmImageError::unreadable().localizedDescription());
}

// Both loads wait in the runner, A at index 0 and B at 1. Completing index 1 twice runs B's load
// and then the detection it queued, while A stays at the front. A's late result must then be
// dropped.
TEST(CharmStudioViewModelTests, ASlowFirstOpenNeverLandsUnderAFastSecondOne) {
    Rig rig;
    int receivedA = 0, receivedB = 0;
    const auto a = rig.picture("first.png", true);
    const auto b = rig.picture("second.png");
    rig.model.open(a, [&] { ++receivedA; });
    rig.model.open(b, [&] { ++receivedB; });
    rig.runner.complete(1); // B loads
    rig.runner.complete(1); // B's subjects
    EXPECT_EQ(receivedB, 1);
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    rig.runner.complete(0); // A finally loads: dropped
    // An overtaken open still owes its caller one callback, and no more than one.
    EXPECT_EQ(receivedA, 1);
    rig.runner.drain();
    EXPECT_EQ(rig.model.sourceURL(), b);
    // A's disc would be 300 by 300, so the size proves that the pixels are B's and not just the
    // name.
    EXPECT_EQ(rig.model.sourceImage()->size(), QSize(300, 200));
    EXPECT_EQ(rig.model.adjustments().name, "second");
    EXPECT_TRUE(rig.model.draft());
    EXPECT_EQ(receivedA, 1);
    EXPECT_EQ(receivedB, 1);
}

// The same race with a first file that cannot be read. Its late error must not reset the stage,
// show a message or write to the log, as the user has moved on to another picture.
TEST(CharmStudioViewModelTests, ALateFailureOfTheFirstOpenNeverWipesTheSecond) {
    Rig rig;
    LogCapture log;
    int receivedA = 0, receivedB = 0;
    rig.model.open(rig.broken("broken.png"), [&] { ++receivedA; });
    rig.model.open(rig.picture("good.png"), [&] { ++receivedB; });
    rig.runner.complete(1);
    rig.runner.complete(1);
    rig.runner.drain(); // includes the first open's failure
    EXPECT_EQ(receivedA, 1);
    EXPECT_EQ(receivedB, 1);
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    EXPECT_TRUE(rig.model.hasImage());
    EXPECT_FALSE(rig.model.errorMessage());
    EXPECT_TRUE(rig.model.draft());
    EXPECT_TRUE(log.messages("overlay").empty());
}

// Clearing counts as a newer request: the load still in the runner may finish, but its picture
// must not appear, and its callback runs once.
TEST(CharmStudioViewModelTests, AClearOvertakesAnOpenInFlight) {
    Rig rig;
    int received = 0;
    rig.model.open(rig.picture("moth.png"), [&] { ++received; });
    rig.model.clear();
    rig.runner.drain();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(rig.model.stage(), Stage::empty);
    EXPECT_FALSE(rig.model.hasImage());
}

// While loading, the old adjustments stay readable but frozen. The fill remains 0.8 through an
// edit and an undo, and nothing is scheduled. Once the new picture is in, the fill starts again
// from its default, 0.92.
TEST(CharmStudioViewModelTests, ChangesWhileANewPictureLoadsAreIgnored) {
    Rig rig;
    rig.openReady(rig.picture("old.png"));
    setFill(rig.model, 0.8, true);
    rig.settle();
    rig.model.open(rig.picture("new.png", true));
    EXPECT_EQ(rig.model.stage(), Stage::loading);
    EXPECT_FALSE(rig.model.canUndo());
    setFill(rig.model, 0.75, true);
    rig.model.undo();
    EXPECT_EQ(rig.model.adjustments().fill, 0.8);
    EXPECT_FALSE(rig.scheduler.isPending());
    rig.runner.drain();
    EXPECT_EQ(rig.model.adjustments().fill, 0.92);
    // The new picture's own cut-out: a disc on a clear background is used as it is.
    EXPECT_EQ(rig.model.isolated()->size(), QSize(300, 300));
}

TEST(CharmStudioViewModelTests, ChangesAreDebouncedIntoOneReprocess) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    // Counts the steps started so far, so that later checks see only the work an edit causes.
    const int steps = rig.runner.started;
    setFill(rig.model, 0.8);
    // The second change replaces the first within the same delay, so one reprocess runs, with the
    // last value, 0.85.
    setFill(rig.model, 0.85);
    EXPECT_EQ(rig.scheduler.delay, std::chrono::milliseconds(60));
    EXPECT_TRUE(rig.scheduler.isPending());
    EXPECT_EQ(rig.runner.started, steps);
    rig.settle();
    // Only the draft is rebuilt: the cut-out is kept for a fill change.
    EXPECT_EQ(rig.runner.started, steps + 1);
    EXPECT_EQ(rig.model.adjustments().fill, 0.85);

    // A name does not affect the pixels, so it shows in the preview at once and schedules nothing.
    rig.model.apply([](StudioAdjustments& a) { a.name = "Moth"; }, false);
    EXPECT_FALSE(rig.scheduler.isPending());
    EXPECT_EQ(rig.model.effectiveName(), "Moth");
    EXPECT_EQ(rig.model.previewCharm()->displayName(), "Moth");

    // Picks flat background removal first, so that the tolerance has something to act on. The pick
    // is settled before counting, to keep its own steps out of the comparison.
    rig.model.apply([](StudioAdjustments& a) { a.removal = SubjectRemoval::flatBackground(36); }, true);
    rig.settle();
    const int afterPick = rig.runner.started;
    rig.model.setTolerance(40);
    rig.settle();
    EXPECT_EQ(rig.runner.started, afterPick + 2); // isolated again, then the draft
}

// Goes from 0.92 to 0.98, back and forward again, which leaves one step to undo and none to redo.
// If the clamped or NaN calls recorded anything, the final undo would not land on 0.92 with an
// empty history.
TEST(CharmStudioViewModelTests, ClampedAndNaNChangesRecordNothing) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    setFill(rig.model, 0.98, true);
    rig.settle();
    ASSERT_TRUE(rig.model.canUndo());
    rig.model.undo();
    rig.settle();
    rig.model.redo();
    rig.settle();
    EXPECT_FALSE(rig.model.canRedo());
    setFill(rig.model, 1.5, true); // clamps to 0.98, the current value
    setFill(rig.model, std::nan(""), true);
    rig.model.setTolerance(std::nan(""));
    EXPECT_FALSE(rig.scheduler.isPending());
    rig.model.undo();
    EXPECT_EQ(rig.model.adjustments().fill, 0.92);
    EXPECT_FALSE(rig.model.canUndo());
}

TEST(CharmStudioViewModelTests, AGestureIsOneUndoStep) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    rig.model.beginEditing();
    // Each call asks to be recorded, yet between begin and end they fold into one step, so a
    // single undo returns to 1.0. The first value equals the starting one and changes nothing.
    for (double w = 1.0; w <= 1.5; w += 0.05) rig.model.apply([w](StudioAdjustments& a) { a.weightScale = w; }, true);
    rig.model.endEditing();
    rig.settle();
    rig.model.undo();
    EXPECT_EQ(rig.model.adjustments().weightScale, 1.0);
    EXPECT_FALSE(rig.model.canUndo());
    // A gesture that changes nothing records nothing.
    rig.model.beginEditing();
    rig.model.endEditing();
    EXPECT_FALSE(rig.model.canUndo());
}

TEST(CharmStudioViewModelTests, TheHistoryKeepsAHundredSteps) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    // With 101 recorded names and room for 100 steps, the oldest step, from the file's name to
    // "n0", is dropped. Undoing everything therefore ends at "n0" and not at "moth".
    for (int i = 0; i < 101; ++i) rig.model.apply([i](StudioAdjustments& a) { a.name = "n" + std::to_string(i); }, true);
    int undone = 0;
    while (rig.model.canUndo()) {
        rig.model.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(rig.model.adjustments().name, "n0");
    // A new change after undoing discards the steps that could have been redone, as they no longer
    // follow from the current state.
    rig.model.apply([](StudioAdjustments& a) { a.name = "fresh"; }, true);
    EXPECT_FALSE(rig.model.canRedo());
}

// A tolerance move alters the current state without adding a step: 49.5 is rounded to 50 and 300
// is limited to 96. One undo then removes the pick together with its moves, and redo brings back
// the last tolerance, 96.
TEST(CharmStudioViewModelTests, ToleranceMovesAreNoStepsOfTheirOwn) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    rig.model.apply([](StudioAdjustments& a) { a.removal = SubjectRemoval::picking(SubjectRemoval::Kind::flatBackground); },
                    true);
    rig.model.setTolerance(49.5);
    EXPECT_EQ(rig.model.adjustments().removal, SubjectRemoval::flatBackground(50));
    rig.model.setTolerance(300);
    EXPECT_EQ(rig.model.adjustments().removal, SubjectRemoval::flatBackground(96));
    rig.model.undo();
    EXPECT_EQ(rig.model.adjustments().removal, SubjectRemoval::automatic());
    rig.model.redo();
    EXPECT_EQ(rig.model.adjustments().removal, SubjectRemoval::flatBackground(96));
}

TEST(CharmStudioViewModelTests, SavingStoresTheUpdatedDraftAndHangsIt) {
    Rig rig;
    rig.openReady(rig.picture("moth.png", true));
    rig.model.apply([](StudioAdjustments& a) { a.name = "  Luna  "; }, false);
    // Unlike the name, the weight needs a reprocess, so the save that follows finds one pending.
    // Saving at once would store a draft with the old metrics.
    rig.model.apply([](StudioAdjustments& a) { a.weightScale = 2; }, false);
    bool finished = false;
    rig.model.save([&] { finished = true; });
    EXPECT_FALSE(finished); // waits for the pending reprocess
    rig.settle();
    ASSERT_TRUE(finished);
    EXPECT_EQ(rig.model.stage(), Stage::saved);
    ASSERT_TRUE(rig.model.savedEntry());
    // The blanks around the typed name are trimmed when it is stored.
    EXPECT_EQ(rig.model.savedEntry()->name, "Luna");
    EXPECT_EQ(rig.model.savedEntry()->metrics, rig.model.draft()->metrics);
    EXPECT_EQ(rig.manager.customEntries().size(), 1u);
    EXPECT_EQ(rig.manager.selection(), CharmID::custom(rig.model.savedEntry()->id));
    EXPECT_FALSE(rig.model.canUndo());

    // Returns true only when there was a finished save to put away; the second call finds the
    // studio already empty.
    EXPECT_TRUE(rig.model.discardFinishedWork());
    EXPECT_EQ(rig.model.stage(), Stage::empty);
    EXPECT_FALSE(rig.model.discardFinishedWork());
}

// After load and detection the stage is ready, but no draft exists yet. Saving then calls its
// callback at once and stores nothing, so the callback alone does not mean success; the stage
// tells.
TEST(CharmStudioViewModelTests, SavingDuringTheFirstReprocessDoesNothing) {
    Rig rig;
    rig.model.open(rig.picture("moth.png"));
    rig.runner.complete();
    rig.runner.complete();
    bool finished = false;
    rig.model.save([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    EXPECT_TRUE(rig.manager.customEntries().empty());
}

TEST(CharmStudioViewModelTests, AFailedSaveKeepsTheDraftAndCanBeRetried) {
    Rig rig;
    LogCapture log;
    rig.model.setUseOnRopeAfterSave(false);
    rig.openReady(rig.picture("moth.png"));
    // The store's folder cannot be made: a file stands in its way.
    writeFile(rig.folder.path() / "Charms", "in the way");
    // The draft must outlive the failure, so that the same work can be saved again once the
    // obstacle is gone, without opening the picture anew.
    rig.model.save();
    EXPECT_EQ(rig.model.stage(), Stage::ready);
    ASSERT_TRUE(rig.model.errorMessage());
    EXPECT_TRUE(rig.model.draft());
    ASSERT_EQ(log.messages("overlay").size(), 1u);
    EXPECT_EQ(log.messages("overlay")[0], "Studio save failed: " + *rig.model.errorMessage());
    std::filesystem::remove(rig.folder.path() / "Charms");
    rig.model.save();
    EXPECT_EQ(rig.model.stage(), Stage::saved);
    // The toggle was switched off before the picture was opened, so this also shows that opening
    // keeps it.
    EXPECT_NE(rig.manager.selection(), CharmID::custom(rig.model.savedEntry()->id));
}

TEST(CharmStudioViewModelTests, DoneClosesBeforeClearingAndClearKeepsTheToggle) {
    Rig rig;
    rig.openReady(rig.picture("moth.png"));
    rig.model.setUseOnRopeAfterSave(false);
    bool hadImageWhenClosed = false;
    // Looks at the model at the moment of the close request. Clearing first would empty the studio
    // while its window is still on screen.
    rig.model.onRequestClose = [&] { hadImageWhenClosed = rig.model.hasImage(); };
    rig.model.done();
    EXPECT_TRUE(hadImageWhenClosed);
    EXPECT_FALSE(rig.model.hasImage());
    EXPECT_FALSE(rig.model.useOnRopeAfterSave());
    EXPECT_EQ(rig.model.effectiveName(), "Custom Charm");
    EXPECT_EQ(rig.model.subjectSummary(), "");
    EXPECT_FALSE(rig.model.discardFinishedWork());
}

TEST(CharmStudioViewModelTests, SummariesCountTheSubjects) {
    Rig rig;
    const QSize size(300, 200);
    // Set before opening, as detection takes its masks from here. They are made in the size of the
    // picture they belong to.
    rig.detector.masks = std::vector<QImage>{FakeSubjectDetector::rectangleMask(size, QRect(10, 10, 50, 50))};
    rig.openReady(rig.picture("one.png"));
    EXPECT_EQ(rig.model.subjectSummary(), "1 subject detected");
    // Added to the same list, so the second picture is found to have two subjects and the summary
    // must use the plural.
    rig.detector.masks->push_back(FakeSubjectDetector::rectangleMask(size, QRect(100, 100, 50, 50)));
    rig.openReady(rig.picture("two.png"));
    EXPECT_EQ(rig.model.subjectSummary(), "2 subjects detected");
    // A name of blanks falls back to the file's.
    rig.model.apply([](StudioAdjustments& a) { a.name = "  \n "; }, false);
    EXPECT_EQ(rig.model.effectiveName(), "two");
}
