/*
 * Binds key sequences to actions on the navigation, the settings and the Library's two callbacks.
 * The constructor registers them all; the navigation and settings are held by reference and must
 * outlive this object.
 */
#include "Views/Settings/SettingsViewModel.h" // first: before any Qt header
#include "Views/Customize/CustomizeShortcuts.h"


#include <QApplication>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace tovrel {

CustomizeShortcuts::CustomizeShortcuts(QWidget* window, CustomizeNavigation& navigation, SettingsViewModel& settings)
    : QObject(window), navigation_(navigation), settings_(settings) {
    // Each shortcut is a child of the window, which deletes it; shortcuts_ only lists them.
    const auto key = [&](QKeySequence sequence, std::function<void()> action) {
        auto* shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
        shortcuts_.push_back(shortcut);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { navigation_.setSection(CustomizeSection::library); });
    key(QKeySequence(Qt::CTRL | Qt::Key_2), [this] { navigation_.setSection(CustomizeSection::create); });
    key(QKeySequence(Qt::CTRL | Qt::Key_3), [this] { navigation_.setSection(CustomizeSection::appearance); });
    key(QKeySequence(Qt::CTRL | Qt::Key_4), [this] { navigation_.setSection(CustomizeSection::about); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] { settings_.setOverlayVisible(!settings_.isOverlayVisible()); });
    key(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { favoriteSelection(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { focusSearch(); });
    // Looks up the active window when the key is pressed; there may be none.
    key(QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        if (QWidget* active = QApplication::activeWindow()) active->close();
    });
}

void CustomizeShortcuts::favoriteSelection() {
    // Outside the Library this does nothing, whereas focusSearch() switches to it.
    if (navigation_.section() != CustomizeSection::library) return;
    // The callbacks are empty until setLibrary() is called, and calling an empty std::function
    // throws.
    if (library_.favoriteSelection) library_.favoriteSelection();
}

void CustomizeShortcuts::focusSearch() {
    navigation_.setSection(CustomizeSection::library);
    // On the next turn, once the Library page and its search field exist.
    QPointer<CustomizeShortcuts> self(this);
    // library_ is read when the timer fires, so a callback set in the meantime is the one used.
    QTimer::singleShot(0, this, [self] {
        if (self && self->library_.focusSearchField) self->library_.focusSearchField();
    });
}

} // namespace tovrel
