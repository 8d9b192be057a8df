/*
 * Reads the desktop portal's settings over D-Bus and keeps them in values_. The constructor
 * subscribes to changes before it reads, so none is lost in between. Full reads go through
 * readAll() and takeReply(), which build a fresh set; a single change is applied to a copy of the
 * current one. Both end in replace(), the one place that writes values_ and tells listeners. When
 * the portal loses its bus name the values go back to their defaults, and a new owner is read
 * afresh.
 */
#include "Platform/PortalDesktopSettings.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tovrel {

namespace {

constexpr int readTimeout = 1000; // milliseconds; a portal that answers later is read then

// Older portals wrap each value in a second variant.
QVariant unwrapped(QVariant value) {
    // Stops after four layers; a value nested deeper stays a QDBusVariant, which number() turns
    // into none.
    for (int depth = 0; depth < 4 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// Booleans, numbers and numeric text (KDE reports its factor as text) as a number.
std::optional<double> number(const QVariant& raw) {
    const QVariant value = unwrapped(raw);
    switch (value.userType()) {
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true")) return 1.0;
        if (text == QLatin1String("false")) return 0.0;
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        return ok ? std::optional<double>(parsed) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

QStringList namespaces() {
    return {QString::fromLatin1(DesktopSettingValues::appearance.data(), DesktopSettingValues::appearance.size()),
            QString::fromLatin1(DesktopSettingValues::gnomeInterface.data(), DesktopSettingValues::gnomeInterface.size()),
            QString::fromLatin1(DesktopSettingValues::kdeGlobals.data(), DesktopSettingValues::kdeGlobals.size())};
}

} // namespace

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    // Without a bus the object stays at its defaults and watcher_ stays null.
    if (!connection_.isConnected()) return;
    // The slot takes the whole message, so it has to check the signal's arguments itself.
    connection_.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
                        QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QDBusMessage)));
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(service), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty()) {
                    replace({}); // the portal is gone: nothing says reduced any more
                } else {
                    readAll(false);
                }
            });
    QDBusConnectionInterface* bus = connection_.interface();
    if (!bus) return;
    if (bus->isServiceRegistered(QString::fromLatin1(service))) {
        // Blocks for at most readTimeout, so the first values are there as soon as the object is
        // built if the portal answers in time.
        readAll(true);
    } else if (bus->activatableServiceNames().value().contains(QString::fromLatin1(service))) {
        readAll(false); // starts the portal; its answer arrives later
    }
}

PortalDesktopSettings::~PortalDesktopSettings() = default;

void PortalDesktopSettings::readAll(bool wait) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(interface), QStringLiteral("ReadAll"));
    call << namespaces();
    if (wait) {
        takeReply(connection_.call(call, QDBus::Block, readTimeout));
        return;
    }
    // Owned by this object: destroyed early, it takes the pending answer and the lambda with it.
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call, 25000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        takeReply(finished->reply());
        finished->deleteLater();
    });
}

void PortalDesktopSettings::takeReply(const QDBusMessage& reply) {
    // An error, a timeout's included, leaves the current values as they are.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>()) return;
    // The const selects QDBusArgument's reading overloads; on a mutable one endMap() and the entry
    // calls are those for writing.
    const QDBusArgument argument = first.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::MapType) return;
    // Starts from the defaults: a setting the portal no longer reports does not keep its old
    // value.
    DesktopSettingValues values;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString nameSpace;
        QVariantMap entries;
        argument.beginMapEntry();
        argument >> nameSpace >> entries;
        argument.endMapEntry();
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            values.assign(nameSpace.toStdString(), it.key().toStdString(), number(it.value()));
        }
    }
    argument.endMap();
    replace(values);
}

void PortalDesktopSettings::onSettingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].userType() != QMetaType::QString ||
        arguments[1].userType() != QMetaType::QString) {
        return;
    }
    // Changed on a copy, so that replace() can still compare the old settings with the new.
    DesktopSettingValues values = values_;
    if (!values.assign(arguments[0].toString().toStdString(), arguments[1].toString().toStdString(),
                       number(arguments[2]))) {
        return;
    }
    replace(values);
}

void PortalDesktopSettings::replace(const DesktopSettingValues& values) {
    // Taken before the overwrite. Only a different answer from reducesMotion() or colorScheme()
    // notifies; other differences are stored silently. Listeners are told after the assignment, so
    // they read the new state.
    const bool reduced = reducesMotion();
    const ColorScheme scheme = colorScheme();
    values_ = values;
    if (reduced != reducesMotion() || scheme != colorScheme()) changed_.notify();
}

} // namespace tovrel
