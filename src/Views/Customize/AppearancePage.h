#pragma once

#include "Utilities/ChangeSignal.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace tovrel {

// Forward only: headers that Qt's meta-object compiler reads keep the settings records out,
// whose members are named like Qt's keywords.
class SettingsViewModel;
class LabeledSlider;
class SegmentedPicker;
class ToggleSwitch;

// The Appearance section: every look and behaviour setting in titled groups, each control bound
// to one property of the settings view model. Changes made elsewhere show at once.
class AppearancePage : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnWidth = 620, padding = 26; // points

    explicit AppearancePage(SettingsViewModel& viewModel, QWidget* parent = nullptr);
    ~AppearancePage() override;

    // What "View Privacy Details" opens in a sheet; the button is disabled without it.
    void setPrivacyDetails(std::function<QWidget*()> makeSheet);

    // The open reset confirmation, if any.
    QMessageBox* resetConfirmation() const;
    QLineEdit* nameField() const { return nameField_; }

    // Reads every control from the settings again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* resetBar();
    QWidget* charmAndRope();
    QWidget* behaviour();
    QWidget* soundAndMotion();
    QWidget* startupAnimation();
    QWidget* sharing();
    QWidget* aboutYou();
    QWidget* privacy();
    void confirmReset();
    void commitName();
    void showPrivacyDetails();
    // The privacy link in the accent while it can be followed, in the disabled text otherwise.
    void tintLink();

    SettingsViewModel& viewModel_;
    std::vector<std::function<void()>> refreshers_;
    QWidget* startupDivider_ = nullptr;
    QWidget* startupGroup_ = nullptr;
    LabeledSlider* volume_ = nullptr;
    QLabel* loginWarning_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* privacyButton_ = nullptr;
    // Cleared by the box itself as it goes, also when it goes with the page.
    QPointer<QMessageBox> resetConfirmation_;
    std::function<QWidget*()> makePrivacySheet_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
