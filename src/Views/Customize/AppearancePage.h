#pragma once

#include <QScrollArea>

namespace tovrel {

// Forward only: headers that Qt's meta-object compiler reads keep the settings records out,
// whose members are named like Qt's keywords.
class SettingsViewModel;

// The Appearance section: every look and behaviour setting in titled groups, each control bound
// to one property of the settings view model.
class AppearancePage : public QScrollArea {
    Q_OBJECT
public:
    explicit AppearancePage(SettingsViewModel& viewModel, QWidget* parent = nullptr);
    ~AppearancePage() override;

private:
    SettingsViewModel& viewModel_;
};

} // namespace tovrel
