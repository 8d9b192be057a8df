#pragma once

#include <QDBusConnection>
#include <cstdint>
#include <set>
#include <string>

namespace tovrel {

// Who keeps the display awake: the idle inhibitors that logind lists (without this program's
// own), and GNOME's and KDE's answers whether anything inhibits idling. Each service is asked
// only when it is on its bus; none answering means nobody. Main thread; the calls block briefly.
class IdleInhibitors {
public:
    static constexpr int callTimeout = 250; // milliseconds per service

    IdleInhibitors(QDBusConnection session = QDBusConnection::sessionBus(),
                   QDBusConnection system = QDBusConnection::systemBus(), std::int64_t ownPid = -1);

    // One name per holder: "logind:" and the inhibitor's "who" for logind, the service's name for
    // GNOME and KDE (they name no holder; this program never holds an idle inhibitor there).
    std::set<std::string> holders() const;

private:
    QDBusConnection session_;
    QDBusConnection system_;
    std::int64_t ownPid_;
};

} // namespace tovrel
