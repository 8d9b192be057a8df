/*
 * Exercises the release notes in three settings: the bare sheet, the window a controller opens
 * around it, and the dialog that present() puts over an opener. The sheet is found through object
 * names and its button accessors, without being shown. The window and dialog tests wait for
 * exposure first, since the keys, visibility and positions they check need a window on screen.
 * Closing differs between the two: the controller's window is hidden and kept, while the presented
 * dialog is deleted.
 */
#include "CustomizeTestSupport.h"
#include "Views/Customize/ReleaseNotesSheet.h"
#include "Views/Customize/ReleaseNotesWindowController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovrel;

TEST(ReleaseNotesSheet, ListsTheFourHighlightsInOrderAsPlainText) {
    ReleaseNotesSheet sheet;
    EXPECT_EQ(sheet.size(), QSize(520, 600));
    EXPECT_EQ(test::labelTexts(sheet, "releaseNoteTitle"),
              (QStringList{"News from the charm", "Update from the charm", "Right-click the charm", "A smoother Library"}));
    const QStringList notes = test::labelTexts(sheet, "releaseNoteText");
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[1], "When a new version is ready, a card under the charm says what's new. Update in Background "
                        "installs it, or it waits until you're away.");
    EXPECT_EQ(notes[2], "The Library and Hide Charm, right where the charm hangs.");
    for (const QLabel* label : sheet.findChildren<QLabel*>("releaseNoteText")) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const auto* heading = sheet.findChild<QLabel*>("releaseNotesHeading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), "What's new in Tovrel 2.3");
    EXPECT_EQ(sheet.closeButton()->toolTip(), "Close (Esc)");
}

TEST(ReleaseNotesSheet, TheSupportButtonOpensOverTheSheetAndIsLeftOutWithoutSupport) {
    EXPECT_EQ(ReleaseNotesSheet().supportButton(), nullptr);
    QWidget* opener = nullptr;
    ReleaseNotesSheet sheet(nullptr, [&](QWidget* from) { opener = from; });
    ASSERT_TRUE(sheet.supportButton());
    EXPECT_EQ(sheet.supportButton()->text(), QString::fromUtf8("\u2764\uFE0F Support Tovrel Development"));
    // click() runs the callback before it returns, so opener is already set on the next line. It
    // must be the sheet itself, not the button, so that support opens over the whole sheet.
    sheet.supportButton()->click();
    EXPECT_EQ(opener, &sheet);
}

TEST(ReleaseNotesWindow, EscapeAndTheCloseButtonCloseTheWindow) {
    ReleaseNotesWindowController controller;
    // Both rounds share one controller, so the second also shows that a window closed with Escape
    // can be shown again.
    for (const bool escape : {true, false}) {
        controller.showWindow();
        QWidget* window = controller.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->windowRole(), "com.tovrel.window.whats-new");
        EXPECT_EQ(window->windowTitle(), "What's New in Tovrel");
        if (escape) QTest::keyClick(controller.sheet(), Qt::Key_Escape);
        else controller.sheet()->closeButton()->click();
        EXPECT_FALSE(window->isVisible()) << (escape ? "Escape" : "close button");
        EXPECT_EQ(controller.window(), window) << "the window is kept for the next showing";
    }
}

TEST(ReleaseNotesWindow, ShowingItWhileVisibleLeavesItWhereTheUserPutIt) {
    ReleaseNotesWindowController controller;
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Moved well away within the first half second: the late re-centring leaves it there.
    const QPoint moved = window->pos() + QPoint(0, 80);
    window->move(moved);
    // Outlasts the late re-centring; comparing at once would pass even if the window were about to
    // jump back.
    QTest::qWait(700);
    EXPECT_EQ(window->pos(), moved);
    controller.showWindow();
    EXPECT_EQ(window->pos(), moved);
}

TEST(ReleaseNotesSheet, AsASheetEscapeDismissesItAndLeavesItsOpener) {
    QWidget opener;
    opener.resize(600, 400);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    QPointer<QWidget> dialog = ReleaseNotesSheet::present(&opener, nullptr);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    QTest::keyClick(dialog->findChild<ReleaseNotesSheet*>(), Qt::Key_Escape);
    // The dialog is deleted through the event loop, not inside the key press, so the test waits
    // for the QPointer to turn null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    EXPECT_TRUE(opener.isVisible());
}
