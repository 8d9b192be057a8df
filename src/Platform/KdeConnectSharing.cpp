#include "Platform/KdeConnectSharing.h"

#include "Utilities/Logger.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QUrl>

namespace tovrel {

namespace {

const char* const kDaemonPath = "/modules/kdeconnect";
const char* const kDaemonInterface = "org.kde.kdeconnect.daemon";
const char* const kDeviceInterface = "org.kde.kdeconnect.device";
const char* const kShareInterface = "org.kde.kdeconnect.device.share";

QString devicePath(const std::string& id) { return QString(kDaemonPath) + "/devices/" + QString::fromStdString(id); }

} // namespace

bool KdeConnectSharing::isUsableDeviceID(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::vector<SharingDevice> KdeConnectSharing::reachableDevices() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {};
    QDBusInterface daemon(kService, kDaemonPath, kDaemonInterface, bus);
    if (!daemon.isValid()) return {};
    daemon.setTimeout(static_cast<int>(timeout_.count()));
    const QDBusReply<QStringList> ids = daemon.call("devices", true, true);
    if (!ids.isValid()) return {};
    std::vector<SharingDevice> devices;
    for (const QString& id : ids.value()) {
        const std::string text = id.toStdString();
        if (!isUsableDeviceID(text)) {
            Logger::overlay().error("KDE Connect named a device that cannot be addressed; skipping it.");
            continue;
        }
        QDBusInterface device(kService, devicePath(text), kDeviceInterface, bus);
        device.setTimeout(static_cast<int>(timeout_.count()));
        const QVariant name = device.isValid() ? device.property("name") : QVariant();
        devices.push_back({text, name.toString().isEmpty() ? text : name.toString().toStdString()});
    }
    return devices;
}

bool KdeConnectSharing::share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) {
    if (!isUsableDeviceID(device.id) || files.empty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface module(kService, devicePath(device.id) + "/share", kShareInterface, bus);
    if (!module.isValid()) return false;
    module.setTimeout(static_cast<int>(timeout_.count()));
    for (const auto& file : files) {
        const QDBusMessage reply =
            module.call("shareUrl", QUrl::fromLocalFile(QString::fromStdString(file.string())).toString());
        if (reply.type() == QDBusMessage::ErrorMessage) {
            Logger::overlay().error("KDE Connect could not send a file: " + reply.errorMessage().toStdString());
            return false;
        }
    }
    return true;
}

} // namespace tovrel
