/*
 * Shows the devices in a modal popup and maps the click back to a device: each action carries its
 * index in the list, so two devices with one name stay distinct.
 */
#include "Platform/SharingDeviceMenu.h"

#include <QAction>
#include <QMenu>

namespace tovrel {

std::optional<SharingDevice> chooseSharingDevice(const std::vector<SharingDevice>& devices, QPoint globalPosition) {
    QMenu menu;
    menu.setWindowFlag(Qt::WindowStaysOnTopHint);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // "&" would mark a shortcut in an action's text.
        QAction* action = menu.addAction(QString::fromStdString(devices[i].name).replace('&', "&&"));
        action->setData(static_cast<qulonglong>(i));
    }
    // Blocks in a nested event loop until the menu closes.
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen) return std::nullopt;
    return devices[static_cast<std::size_t>(chosen->data().toULongLong())];
}

} // namespace tovrel
