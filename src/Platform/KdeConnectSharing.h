#pragma once

#include "Platform/SharingService.h"

#include <QDBusConnection>
#include <chrono>

namespace tovrel {

// KDE Connect's daemon on the session bus: `devices(onlyReachable, onlyPaired)` of the daemon,
// each device's `name`, and `shareUrl` of the device's share module. A bus without the daemon
// gives no devices.
class KdeConnectSharing final : public SharingService {
public:
    static constexpr const char* kService = "org.kde.kdeconnect";

    // `timeout`: how long one call may wait for the daemon.
    explicit KdeConnectSharing(QDBusConnection bus = QDBusConnection::sessionBus(),
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(1500))
        : bus_(std::move(bus)), timeout_(timeout) {}

    std::vector<SharingDevice> reachableDevices() override;
    bool share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) override;

    // Device ids become object paths; only letters, digits and "_" may (D-Bus path elements).
    static bool isUsableDeviceID(const std::string& id);

private:
    QDBusMessage call(const QString& path, const char* interface, const char* method, const QVariantList& arguments);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
};

} // namespace tovrel
