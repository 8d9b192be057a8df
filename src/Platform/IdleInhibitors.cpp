/*
 * Collects the names of those who keep the computer from idling by asking up to three D-Bus
 * services in turn. holders() first checks that a service is registered, then makes a blocking
 * call, and adds a name only when the reply has the expected type. An absent service, an error or
 * a timeout adds nothing, so an empty set can also mean that no usable answer came. No result is
 * kept from one call to the next.
 */
#include "Platform/IdleInhibitors.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <unistd.h>

namespace tovrel {

namespace {

// Asked before each call, because a method call to a name nobody owns could make the bus start
// that service.
bool isThere(const QDBusConnection& bus, const QString& service) {
    if (!bus.isConnected()) return false;
    const QDBusConnectionInterface* interface = bus.interface();
    return interface && interface->isServiceRegistered(service).value();
}

QDBusMessage call(const QDBusConnection& bus, const char* service, const char* path, const char* interface,
                  const char* method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                          QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    // Waits at most 250 ms for the reply, so three silent services cost about 750 ms in these
    // calls.
    return bus.call(message, QDBus::Block, IdleInhibitors::callTimeout);
}

// Without the type test, toBool() would also turn a non-zero number or a non-empty text into true.
bool answersTrue(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().userType() == QMetaType::Bool && reply.arguments().constFirst().toBool();
}

} // namespace

IdleInhibitors::IdleInhibitors(QDBusConnection session, QDBusConnection system, std::int64_t ownPid)
    : session_(std::move(session)), system_(std::move(system)), ownPid_(ownPid < 0 ? getpid() : ownPid) {}

std::set<std::string> IdleInhibitors::holders() const {
    std::set<std::string> result;
    static const QString logind = QStringLiteral("org.freedesktop.login1");
    if (isThere(system_, logind)) {
        const QDBusMessage reply = call(system_, "org.freedesktop.login1", "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", "ListInhibitors");
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().constFirst().userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
            // The full signature is compared because the loop reads each entry blindly in this
            // order: four strings, then two unsigned 32-bit numbers.
            if (list.currentType() == QDBusArgument::ArrayType && list.currentSignature() == QLatin1String("a(ssssuu)")) {
                list.beginArray();
                while (!list.atEnd()) {
                    QString what, who, why, mode;
                    quint32 uid = 0, pid = 0;
                    list.beginStructure();
                    list >> what >> who >> why >> mode >> uid >> pid;
                    list.endStructure();
                    // `what` is a list joined by colons and is compared word by word: "sleep:idle"
                    // counts, "sleep" alone does not. Entries with the same `who` merge into one
                    // name in the set.
                    if (what.split(QLatin1Char(':')).contains(QLatin1String("idle")) &&
                        static_cast<std::int64_t>(pid) != ownPid_) {
                        result.insert("logind:" + who.toStdString());
                    }
                }
                list.endArray();
            }
        }
    }
    static const QString gnome = QStringLiteral("org.gnome.SessionManager");
    if (isThere(session_, gnome)) {
        // Typed as quint32 so that it goes out as an unsigned D-Bus number; a plain int would be
        // sent as another type.
        constexpr quint32 idleFlag = 8;
        if (answersTrue(call(session_, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                             "org.gnome.SessionManager", "IsInhibited", {QVariant::fromValue(idleFlag)}))) {
            result.insert(gnome.toStdString());
        }
    }
    static const QString kde = QStringLiteral("org.freedesktop.PowerManagement");
    if (isThere(session_, kde)) {
        if (answersTrue(call(session_, "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
                             "org.freedesktop.PowerManagement.Inhibit", "HasInhibit"))) {
            result.insert(kde.toStdString());
        }
    }
    return result;
}

} // namespace tovrel
