#pragma once

#include "Utilities/ChangeSignal.h"
#include "Utilities/ObservationStream.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace tovrel {

class DesktopSettings;
class MenuBarViewModel;
struct MenuRow;

// The program's place in the tray: the icon and its menu, exported as a StatusNotifierItem with
// its menu over DBusMenu where a watcher is on the session bus, embedded (XEmbed) otherwise.
// The menu is built anew before it shows and after each change of what it shows. Main thread only.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    MenuBarExtra(MenuBarViewModel& model, std::vector<ChangeSignal*> dependencies, DesktopSettings* desktop,
                 QObject* parent = nullptr);
    ~MenuBarExtra() override;

    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* trayIcon() const { return icon_; }

    // A menu text with its ampersands kept literal.
    static QString escaped(const std::string& text);

private:
    void rebuildMenu();
    void refreshIcon();
    void fill(QMenu* menu, const std::vector<MenuRow>& rows);

    MenuBarViewModel& model_;
    DesktopSettings* desktop_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    std::unique_ptr<DeferredAction> refresh_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
