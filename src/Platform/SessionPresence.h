#pragma once

#include <QDBusConnection>

#include <optional>

namespace tovrel {

// Whether the user is at the computer: input idle time from the X server's screen-saver
// extension, the session's lock from logind (or the desktop's screen saver), and display sleep
// from DPMS where the X server has it. Main thread; each call asks afresh.
class SessionPresence {
public:
    SessionPresence(QDBusConnection system = QDBusConnection::systemBus(),
                    QDBusConnection session = QDBusConnection::sessionBus());

    // Seconds since the last input of any kind; 0 when the X server cannot tell.
    double idleSeconds() const;
    // logind's LockedHint of this session (XDG_SESSION_ID, else "auto"), else the screen saver's
    // GetActive; false when neither answers.
    bool isLocked() const;
    // The display is in DPMS standby, suspend or off; false without DPMS.
    bool isDisplayAsleep() const;

private:
    std::optional<bool> logindLocked() const;
    std::optional<bool> screenSaverActive() const;

    QDBusConnection system_;
    QDBusConnection session_;
};

} // namespace tovrel
