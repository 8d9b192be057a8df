#include "Platform/KdeConnectSharing.h"

#include "Utilities/Logger.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QUrl>
#include <algorithm>

namespace tovrel {

namespace {

const char* const kDaemonPath = "/modules/kdeconnect";
const char* const kDaemonInterface = "org.kde.kdeconnect.daemon";
const char* const kDeviceInterface = "org.kde.kdeconnect.device";
const char* const kShareInterface = "org.kde.kdeconnect.device.share";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";

QString devicePath(const std::string& id) { return QString(kDaemonPath) + "/devices/" + QString::fromStdString(id); }

} // namespace

bool KdeConnectSharing::isUsableDeviceID(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

QDBusMessage KdeConnectSharing::call(const QString& path, const char* interface, const char* method,
                                     const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, static_cast<int>(timeout_.count()));
}

std::vector<SharingDevice> KdeConnectSharing::reachableDevices() {
    if (!bus_.isConnected()) return {};
    const QDBusMessage reply = call(kDaemonPath, kDaemonInterface, "devices", {true, true});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    std::vector<SharingDevice> devices;
    for (const QString& id : reply.arguments().front().toStringList()) {
        const std::string text = id.toStdString();
        // The id becomes part of an object path; the daemon is a peer, not trusted to form one.
        if (!isUsableDeviceID(text)) {
            Logger::overlay().error("KDE Connect named a device that cannot be addressed; skipping it.");
            continue;
        }
        const QDBusMessage name =
            call(devicePath(text), kPropertiesInterface, "Get", {QString(kDeviceInterface), QString("name")});
        QString shown;
        if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty())
            shown = name.arguments().front().value<QDBusVariant>().variant().toString();
        devices.push_back({text, shown.isEmpty() ? text : shown.toStdString()});
    }
    return devices;
}

bool KdeConnectSharing::share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) {
    if (!isUsableDeviceID(device.id) || files.empty() || !bus_.isConnected()) return false;
    for (const auto& file : files) {
        const QString url = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
        const QDBusMessage reply = call(devicePath(device.id) + "/share", kShareInterface, "shareUrl", {url});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            Logger::overlay().error("KDE Connect could not send a file: " + reply.errorMessage().toStdString());
            return false;
        }
    }
    return true;
}

} // namespace tovrel
