/*
 * Answers how long the user has been idle, whether the display sleeps and whether the session is
 * locked. Idle time and display power come from X extensions over Qt's own connection, the lock
 * state from logind and the screen saver over D-Bus. Every question is asked afresh and blocks for
 * its reply. What cannot be found out ends as 0 or false, so a failed query reads as a user who is
 * present.
 */
#include "Platform/SessionPresence.h"

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>

#include <cstdlib>

namespace tovrel {

namespace {

// Applies to each method call by itself, and isLocked() can make three in a row.
constexpr int dbusTimeoutMs = 500;

xcb_connection_t* x11Connection() {
    auto* app = qGuiApp;
    // Null when Qt runs on another platform than X11, such as Wayland. The connection belongs to
    // Qt and must not be closed here.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A request of an extension the server lacks closes the whole connection (and with it the
// program's), so each is asked only after the server has said it has it.
bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

} // namespace

SessionPresence::SessionPresence(QDBusConnection system, QDBusConnection session)
    : system_(std::move(system)), session_(std::move(session)) {}

double SessionPresence::idleSeconds() const {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !hasExtension(connection, &xcb_screensaver_id)) return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return 0;
    auto* reply = xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, screen->root),
                                                   nullptr);
    if (!reply) return 0;
    // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 seconds.
    const double seconds = reply->ms_since_user_input / 1000.0;
    std::free(reply);
    return seconds;
}

bool SessionPresence::isDisplayAsleep() const {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !hasExtension(connection, &xcb_dpms_id)) return false;
    auto* capable = xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
    const bool hasDpms = capable && capable->capable;
    // free() accepts the null of a failed reply, and the answer was copied out before.
    std::free(capable);
    if (!hasDpms) return false;
    auto* info = xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr);
    if (!info) return false;
    // The power level counts only while DPMS is enabled; standby, suspend and off all count as
    // asleep.
    const bool asleep = info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return asleep;
}

// None means that logind could not be asked, as distinct from false, where it says the session is
// not locked.
std::optional<bool> SessionPresence::logindLocked() const {
    if (!system_.isConnected()) return std::nullopt;
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           system_);
    manager.setTimeout(dbusTimeoutMs);
    const QDBusReply<QDBusObjectPath> path =
        manager.call("GetSession", id.isEmpty() ? QStringLiteral("auto") : QString::fromUtf8(id));
    if (!path.isValid()) return std::nullopt;
    QDBusInterface properties("org.freedesktop.login1", path.value().path(), "org.freedesktop.DBus.Properties",
                              system_);
    properties.setTimeout(dbusTimeoutMs);
    const QDBusReply<QDBusVariant> locked =
        properties.call("Get", QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint"));
    if (!locked.isValid()) return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, so the boolean is unwrapped in two
    // steps.
    return locked.value().variant().toBool();
}

std::optional<bool> SessionPresence::screenSaverActive() const {
    if (!session_.isConnected()) return std::nullopt;
    QDBusInterface saver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                         session_);
    saver.setTimeout(dbusTimeoutMs);
    const QDBusReply<bool> active = saver.call("GetActive");
    if (!active.isValid()) return std::nullopt;
    return active.value();
}

bool SessionPresence::isLocked() const {
    // A yes from logind settles it. Both its no and its silence lead on to the screen saver, since
    // a locker may not set logind's hint.
    if (logindLocked().value_or(false)) return true;
    return screenSaverActive().value_or(false);
}

} // namespace tovrel
