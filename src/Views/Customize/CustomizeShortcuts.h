#pragma once

#include "Models/CustomizeNavigation.h"

#include <QObject>
#include <functional>
#include <vector>

class QShortcut;
class QWidget;

namespace tovrel {

class SettingsViewModel;

// The Customize window's eight keyboard shortcuts, live whenever the window is active: four
// that switch sections, one that shows or hides the rope, the Library's favourite and search
// field, and one that closes the window.
class CustomizeShortcuts : public QObject {
    Q_OBJECT
public:
    struct Library {
        std::function<void()> favoriteSelection; // toggles the charm or rope style the Library shows
        std::function<void()> focusSearchField;
    };

    CustomizeShortcuts(QWidget* window, CustomizeNavigation& navigation, SettingsViewModel& settings);

    void setLibrary(Library library) { library_ = std::move(library); }
    const std::vector<QShortcut*>& shortcuts() const { return shortcuts_; }

    void favoriteSelection();
    void focusSearch();

private:
    CustomizeNavigation& navigation_;
    SettingsViewModel& settings_;
    Library library_;
    std::vector<QShortcut*> shortcuts_;
};

} // namespace tovrel
