/*
 * Builds and runs three modal dialogs: an image chooser, a delete confirmation and an error box.
 * Each has a configure method that sets up the dialog it is given, and a call that makes one on
 * the stack, configures it, shows and activates it, then blocks in exec() until the user answers.
 * Buttons and labels added on the way belong to the dialog and go with it.
 */
#include "Platform/QtCharmDialogs.h"


#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace tovrel {

namespace {

// A dialog opens above the on-top overlay and takes the focus.
void bringForward(QWidget& dialog) {
    // Changing a flag hides a window already shown, so this comes before show().
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// Every glob of the supported types, in both letter cases, as one filter.
QString combinedFilter(const QStringList& imageTypes) {
    // "*.png" gives "*.png" and "*.PNG", but not "*.Png". A type the database does not know has no
    // globs and adds nothing.
    QStringList globs;
    const QMimeDatabase database;
    for (const QString& name : imageTypes)
        for (const QString& glob : database.mimeTypeForName(name).globPatterns())
            for (const QString& form : {glob.toLower(), glob.toUpper()})
                if (!globs.contains(form)) globs << form;
    return "Images (" + globs.join(' ') + ")";
}

} // namespace

void QtCharmDialogs::configureChooser(QFileDialog& dialog, const QStringList& imageTypes) {
    bringForward(dialog);
    // Qt's own dialog: it honours the stay-on-top flag and matches extensions in any case.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle("Choose an Image");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, "Import");
    dialog.setMimeTypeFilters(imageTypes);
    // The name filters made from the MIME types are read back, so that the combined one can go in
    // front and be selected.
    QStringList filters = dialog.nameFilters();
    filters.prepend(combinedFilter(imageTypes));
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    // Wide enough for each file's name, size, type and date in full.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(std::max(dialog.width(), 900), std::max(dialog.height(), 560));
    // The tree exists only in Qt's own dialog, hence the option set above; if it is not found, the
    // columns keep their widths.
    if (auto* tree = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = tree->header();
        // The last column would otherwise take spare width meant for column 0, the file name.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* message = new QLabel("PNG, JPEG, WebP, HEIC or SVG. The background is removed automatically.");
        message->setObjectName("chooserMessage");
        message->setTextFormat(Qt::PlainText);
        // A new row below the others, across all columns; adding the label makes the dialog its
        // parent.
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

QAbstractButton* QtCharmDialogs::configureConfirmation(QMessageBox& box, const std::string& name) {
    bringForward(box);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText("Delete \u201C" + QString::fromStdString(name) + "\u201D?");
    box.setInformativeText("The charm and its image are removed from Tovrel. This cannot be undone.");
    QPushButton* remove = box.addButton("Delete", QMessageBox::DestructiveRole);
    box.addButton("Cancel", QMessageBox::RejectRole);
    // Enter deletes; Escape picks Cancel, the one button with the reject role.
    box.setDefaultButton(remove);
    return remove;
}

void QtCharmDialogs::configureError(QMessageBox& box, const std::string& description, const std::string& title) {
    bringForward(box);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(title));
    // Creates the label looked up below, so it must come first.
    box.setInformativeText(QString::fromStdString(description));
    // The informative label guesses rich text by itself; the sentence may quote a file name.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel")) label->setTextFormat(Qt::PlainText);
    box.addButton("OK", QMessageBox::AcceptRole);
}

std::optional<std::filesystem::path> QtCharmDialogs::chooseImage() {
    QFileDialog dialog;
    configureChooser(dialog, imageTypes_);
    dialog.show();
    dialog.activateWindow();
    // Accepting with no file selected counts as cancelling.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

bool QtCharmDialogs::confirmDelete(const std::string& name) {
    QMessageBox box;
    const QAbstractButton* remove = configureConfirmation(box, name);
    box.show();
    box.activateWindow();
    box.exec();
    // For added buttons exec() returns no standard code, so the button itself is compared. Escape
    // or closing the window gives Cancel, and so false.
    return box.clickedButton() == remove;
}

void QtCharmDialogs::presentError(const std::string& description, const std::string& title) {
    QMessageBox box;
    configureError(box, description, title);
    box.show();
    box.activateWindow();
    box.exec();
}

} // namespace tovrel
