#pragma once

#include "Platform/DesktopSettingValues.h"
#include "Platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace tovrel {

// The desktop portal's Settings on the session bus: read whole when built (or when the portal
// appears) and followed through SettingChanged. No bus or no portal reads as "not reduced" and
// no colour preference. Main thread only.
class PortalDesktopSettings final : public QObject, public DesktopSettings {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.Settings";

    explicit PortalDesktopSettings(QDBusConnection connection = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~PortalDesktopSettings() override;

    bool reducesMotion() const override { return values_.reducesMotion(); }
    ColorScheme colorScheme() const override { return values_.scheme(); }
    ChangeSignal& changed() override { return changed_; }

    const DesktopSettingValues& values() const { return values_; }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void readAll(bool wait);
    void takeReply(const QDBusMessage& reply);
    void replace(const DesktopSettingValues& values);

    QDBusConnection connection_;
    DesktopSettingValues values_;
    QDBusServiceWatcher* watcher_ = nullptr;
    ChangeSignal changed_;
};

} // namespace tovrel
