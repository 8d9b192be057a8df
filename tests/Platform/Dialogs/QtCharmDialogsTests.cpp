// Qt's dialogs need a widget application: this program has its own main for that.
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/QtCharmDialogs.h"
#include "Services/CharmImageProcessor.h"
#include "Utilities/ResourceFolder.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// Runs `act` on the first modal dialog once it is shown.
void whenShown(std::function<void(QWidget&)> act) {
    // Only queued here: it runs in the event loop that the modal dialog starts, so whenShown() has
    // to be called before the call that blocks.
    QTimer::singleShot(0, [act] {
        QDeadlineTimer deadline(5000);
        while (!QApplication::activeModalWidget() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // If no dialog appears within five seconds, `act` is never run.
        if (QWidget* dialog = QApplication::activeModalWidget()) act(*dialog);
    });
}

// Compares the whole label, which would include an "&" marking a shortcut, and returns null if no
// button matches.
QAbstractButton* buttonNamed(QWidget& dialog, const QString& text) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(QtCharmDialogsTests, TheChooserOffersSupportedPicturesInAnyLetterCase) {
    TemporaryFolder folder;
    for (const char* name : {"IMG_0001.JPG", "cat.png", "notes.txt", "scan.tiff", "Drawing.SVG"})
        std::ofstream(folder.path() / name) << "x";
    QFileDialog dialog;
    // Configured but not run modally, so the test can inspect the dialog and pump the events
    // itself.
    QtCharmDialogs::configureChooser(dialog, CharmImageProcessor::supportedTypes());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint) << "above the on-top overlay";
    EXPECT_EQ(dialog.windowTitle(), "Choose an Image");
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Import");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.mimeTypeFilters(), CharmImageProcessor::supportedTypes());
    const auto* message = dialog.findChild<QLabel*>("chooserMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "PNG, JPEG, WebP, HEIC or SVG. The background is removed automatically.");

    dialog.setDirectory(QString::fromStdString(folder.path().string()));
    // The listing is reached through the model and view inside Qt's own dialog, so this part
    // depends on that dialog being used and not a native one.
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
    dialog.show();
    QDeadlineTimer deadline(10'000);
    // QFileSystemModel reads folders on a separate thread, so events are pumped until its signal
    // arrives or ten seconds have passed.
    while (!loaded && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    const QModelIndex root = model->index(QString::fromStdString(folder.path().string()));
    QStringList shown;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // A file that the filter rejects can stay in the model as a disabled row, so the enabled
        // flag decides, not the row's presence.
        if (model->flags(index) & Qt::ItemIsEnabled) shown << model->fileName(index);
    }
    shown.sort();
    // The files hold only "x", so they are told apart by name. The sort is case-sensitive, which
    // puts "cat.png" after the capitals.
    EXPECT_EQ(shown, (QStringList{"Drawing.SVG", "IMG_0001.JPG", "cat.png"}));
    // Every column shows its texts whole.
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible()) << "the detailed list";
    // The view may show the files through a proxy, so its own model and root index are used;
    // indexes of the file model would not fit it.
    const QAbstractItemModel* list = tree->model();
    const QModelIndex listed = tree->rootIndex();
    // Without rows the loop below would compare only the headings and prove nothing about the
    // cells.
    ASSERT_GT(list->rowCount(listed), 0);
    for (int column = 0; column < tree->header()->count(); ++column) {
        if (tree->header()->isSectionHidden(column)) continue;
        // Starts from the width the heading needs, so the heading has to fit as well as the cells.
        int widest = tree->header()->sectionSizeHint(column);
        for (int row = 0; row < list->rowCount(listed); ++row)
            widest = std::max(widest, tree->fontMetrics().horizontalAdvance(list->index(row, column, listed).data().toString()));
        EXPECT_GE(tree->header()->sectionSize(column), widest) << "column " << column;
    }
    dialog.hide();
}

TEST(QtCharmDialogsTests, TheConfirmationNamesTheCharmAsPlainText) {
    QMessageBox box;
    // The markup in the name has to appear as typed, not turn the word bold.
    const QAbstractButton* remove = QtCharmDialogs::configureConfirmation(box, "<b>Moon</b>");
    EXPECT_EQ(box.text(), "Delete \u201C<b>Moon</b>\u201D?");
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.informativeText(), "The charm and its image are removed from Tovrel. This cannot be undone.");
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), "Delete");
    // Delete is the default button, so Return presses it. The cast gives both sides of the
    // comparison the same pointer type.
    EXPECT_EQ(static_cast<const QAbstractButton*>(box.defaultButton()), remove);

    QtCharmDialogs dialogs(CharmImageProcessor::supportedTypes());
    for (const auto& [press, answer] : {std::pair{"Delete", true}, std::pair{"Cancel", false}}) {
        SCOPED_TRACE(press);
        // The lambda runs later, from the event loop, so it takes its own QString copy of the
        // label.
        whenShown([press = QString(press)](QWidget& dialog) {
            if (QAbstractButton* button = buttonNamed(dialog, press)) button->click();
        });
        // The call returns only once the queued click has closed the dialog. If no button had that
        // text, the dialog would stay open and the test would wait.
        EXPECT_EQ(dialogs.confirmDelete("Moon"), answer);
    }
}

TEST(QtCharmDialogsTests, TheErrorAlertShowsTheSentenceAsPlainText) {
    QMessageBox box;
    QtCharmDialogs::configureError(box, "\u201C<i>x</i>.txt\u201D is not a supported image.", "Couldn't Open Image");
    EXPECT_EQ(box.text(), "Couldn't Open Image");
    EXPECT_EQ(box.informativeText(), "\u201C<i>x</i>.txt\u201D is not a supported image.");
    // The informative text sits in a label of its own with its own text format, so the format is
    // checked there. The label is found by the name Qt gives it internally.
    const auto* informative = box.findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_TRUE(informative);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_TRUE(buttonNamed(box, "OK"));

    bool dismissed = false;
    whenShown([&](QWidget& dialog) {
        if (QAbstractButton* ok = buttonNamed(dialog, "OK")) ok->click();
        dismissed = true;
    });
    QtCharmDialogs(CharmImageProcessor::supportedTypes()).presentError("The image could not be read.", "Couldn't Open Image");
    // Shows that a modal dialog did appear; a presentError() that showed nothing would otherwise
    // pass.
    EXPECT_TRUE(dismissed);
}

} // namespace

// The order matters. Google Test takes its own flags out of argv before Qt sees the rest, and the
// private desktop folders are in place before QApplication starts.
int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the application, so it is destroyed after it and the folder lasts as long as
    // Qt may use it.
    TemporaryFolder home;
    usePrivateDesktopFolders(home);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
