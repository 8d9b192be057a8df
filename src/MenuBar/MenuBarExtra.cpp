/*
 * Puts an icon with a menu in the system tray and keeps both in step with the view model. A change
 * signal schedules a deferred refresh, which turns the rows from MenuBarLayout into Qt actions and
 * picks the icon again; opening the menu rebuilds it as well. A triggered action runs its row's
 * callback, which leads back into the model.
 */
#include "MenuBar/MenuBarExtra.h"

#include "MenuBar/MenuBarIconArtwork.h"
#include "MenuBar/MenuBarLayout.h"
#include "MenuBar/MenuBarViewModel.h"
#include "Platform/DesktopSettings.h"
#include "Utilities/Logger.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tovrel {

MenuBarExtra::MenuBarExtra(MenuBarViewModel& model, std::vector<ChangeSignal*> dependencies, DesktopSettings* desktop,
                           QObject* parent)
    : QObject(parent), model_(model), desktop_(desktop), menu_(std::make_unique<QMenu>()) {
    // Changes arrive inside settings updates, perhaps from this menu's own action: the menu is
    // rebuilt on a later turn, never under the action that is running.
    refresh_ = mainLoopDeferral()([this] {
        rebuildMenu();
        refreshIcon();
    });
    // The icon's colour depends on the desktop's scheme, so that signal counts as a dependency
    // too.
    if (desktop_) dependencies.push_back(&desktop_->changed());
    for (ChangeSignal* signal : dependencies) subscriptions_.push_back(signal->subscribe([this] { refresh_->schedule(); }));

    connect(menu_.get(), &QMenu::aboutToShow, this, &MenuBarExtra::rebuildMenu);
    rebuildMenu();
    // refreshIcon() dereferences icon_, so the icon has to exist before the first call. The
    // deferred refresh runs on a later turn and finds it set.
    icon_ = new QSystemTrayIcon(this);
    refreshIcon();
    icon_->setContextMenu(menu_.get());
    // A left click opens the same menu as a right click: an embedded icon reports it as a
    // trigger, and so does a StatusNotifierItem host that calls Activate.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The visibility test keeps a click from popping up a menu that is already open.
        if (reason == QSystemTrayIcon::Trigger && !menu_->isVisible()) menu_->popup(QCursor::pos());
    });
    icon_->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Logger::menubar().notice("No tray host was found; starting Tovrel again opens the Customize window.");
}

MenuBarExtra::~MenuBarExtra() {
    // Subscriptions go first, so that a change during teardown schedules no refresh. The icon is a
    // QObject child and outlives menu_, which is a member; hiding it takes it out of the tray
    // before its menu is destroyed.
    subscriptions_.clear();
    if (icon_) icon_->hide();
}

QString MenuBarExtra::escaped(const std::string& text) {
    // Qt takes a single ampersand in a menu text as a mnemonic marker: "Salt & Pepper" has to be
    // passed as "Salt && Pepper" to show one.
    return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void MenuBarExtra::rebuildMenu() {
    menu_->clear();
    fill(menu_.get(), MenuBarLayout::rows(model_));
}

void MenuBarExtra::fill(QMenu* menu, const std::vector<MenuRow>& rows) {
    for (const MenuRow& row : rows) {
        switch (row.kind) {
        case MenuRow::Kind::separator: menu->addSeparator(); break;
        case MenuRow::Kind::submenu: {
            QMenu* sub = menu->addMenu(escaped(row.title));
            fill(sub, row.children);
            break;
        }
        case MenuRow::Kind::hint: menu->addAction(escaped(row.title))->setEnabled(false); break;
        case MenuRow::Kind::toggle: {
            QAction* action = menu->addAction(escaped(row.title));
            action->setCheckable(true);
            action->setChecked(row.isChecked);
            if (!row.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(row.shortcut)));
            // triggered is not emitted by setChecked(), so setting the mark above cannot call back
            // into the model. The callback is copied because the rows are a temporary that is gone
            // once rebuildMenu() returns.
            connect(action, &QAction::triggered, this, [toggle = row.toggle](bool on) { toggle(on); });
            break;
        }
        case MenuRow::Kind::action: {
            QAction* action = menu->addAction(escaped(row.title));
            action->setEnabled(row.isEnabled);
            if (!row.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(row.shortcut)));
            connect(action, &QAction::triggered, this, [run = row.action] { run(); });
            break;
        }
        }
    }
}

void MenuBarExtra::refreshIcon() {
    const bool showing = model_.isOverlayVisible();
    // Without desktop settings the icon is drawn for the light scheme.
    const bool dark = desktop_ && desktop_->colorScheme() == ColorScheme::dark;
    icon_->setIcon(MenuBarIconArtwork::icon(showing, dark));
    icon_->setToolTip(MenuBarIconArtwork::accessibilityLabel(showing));
}

} // namespace tovrel
