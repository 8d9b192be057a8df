#pragma once

#include "Utilities/ChangeSignal.h"

#include <QDBusConnection>
#include <QObject>

namespace tovrel {

// The system's did-wake: logind's PrepareForSleep(false) on the system bus (or the bus given).
class SleepWatch final : public QObject {
    Q_OBJECT
public:
    explicit SleepWatch(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    // Notified each time the computer has woken from sleep.
    ChangeSignal& didWake() { return didWake_; }
    // Whether the bus took the subscription.
    bool isWatching() const { return watching_; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    ChangeSignal didWake_;
    bool watching_ = false;
};

} // namespace tovrel
