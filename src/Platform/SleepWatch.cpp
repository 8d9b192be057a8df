/*
 * Subscribes to logind's sleep signal and passes on the waking half.
 */
#include "Platform/SleepWatch.h"

namespace tovrel {

SleepWatch::SleepWatch(QDBusConnection bus, QObject* parent) : QObject(parent) {
    watching_ = bus.isConnected() &&
                bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                            SLOT(prepareForSleep(bool)));
}

void SleepWatch::prepareForSleep(bool sleeping) {
    // logind sends true before sleeping and false after waking, so only false notifies.
    if (!sleeping) didWake_.notify();
}

} // namespace tovrel
