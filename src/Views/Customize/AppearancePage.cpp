#include "Views/Settings/SettingsViewModel.h" // first: before any Qt header
#include "Views/Customize/AppearancePage.h"


namespace tovrel {

AppearancePage::AppearancePage(SettingsViewModel& viewModel, QWidget* parent) : QScrollArea(parent), viewModel_(viewModel) {
    setAccessibleName("Appearance");
}

AppearancePage::~AppearancePage() = default;

} // namespace tovrel
