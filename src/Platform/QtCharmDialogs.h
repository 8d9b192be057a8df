#pragma once

#include "Platform/CharmDialogs.h"

#include <QStringList>

#include <utility>

class QAbstractButton;
class QFileDialog;
class QMessageBox;

namespace tovrel {

// The dialogs as Qt's own file dialog and message boxes: stay-on-top, so they open above the
// on-top overlay; the file dialog filters by MIME type (extensions in any letter case); outside
// text is shown as plain text. Needs a QApplication.
class QtCharmDialogs final : public CharmDialogs {
public:
    // `imageTypes`: the MIME types the chooser offers, in order.
    explicit QtCharmDialogs(QStringList imageTypes) : imageTypes_(std::move(imageTypes)) {}

    std::optional<std::filesystem::path> chooseImage() override;
    bool confirmDelete(const std::string& name) override;
    void presentError(const std::string& description, const std::string& title) override;

    // The dialogs, built but not run, for inspection.
    static void configureChooser(QFileDialog& dialog, const QStringList& imageTypes);
    // Gives the Delete button.
    static QAbstractButton* configureConfirmation(QMessageBox& box, const std::string& name);
    static void configureError(QMessageBox& box, const std::string& description, const std::string& title);

private:
    QStringList imageTypes_;
};

} // namespace tovrel
