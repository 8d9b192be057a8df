#pragma once

#include "Platform/SharingService.h"

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>

class QDBusPendingCallWatcher;

namespace tovrel {

// KDE Connect's daemon on the session bus: `devices(onlyReachable, onlyPaired)` of the daemon,
// each device's `name`, and `shareUrl` of the device's share module. Every call is made without
// waiting: the answers arrive on the main thread. A bus without the daemon gives no devices.
class KdeConnectSharing final : public SharingService {
public:
    static constexpr const char* kService = "org.kde.kdeconnect";

    // `timeout`: how long the daemon may take to answer one call.
    explicit KdeConnectSharing(QDBusConnection bus = QDBusConnection::sessionBus(),
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    ~KdeConnectSharing() override;

    void refreshDevices() override;
    std::vector<SharingDevice> reachableDevices() const override { return devices_; }
    bool share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) override;

    // Whether an answer to `refreshDevices()` is still awaited.
    bool isAsking() const { return asking_; }

    // Device ids become object paths; only letters, digits and "_" may (D-Bus path elements).
    static bool isUsableDeviceID(const std::string& id);

private:
    QDBusPendingCallWatcher* ask(const QString& path, const char* interface, const char* method, const QVariantList& arguments);
    void answered(std::uint64_t round, std::vector<SharingDevice> devices);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    std::vector<SharingDevice> devices_;
    std::uint64_t round_ = 0; // a newer question makes older answers stale
    bool asking_ = false;
    std::unique_ptr<QObject> calls_; // parent of the calls in flight; last, so it goes first
};

} // namespace tovrel
