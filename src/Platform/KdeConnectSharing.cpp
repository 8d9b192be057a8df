/*
 * Asks the daemon for devices and hands it files, all with asynchronous D-Bus calls.
 * refreshDevices() lists the ids, then asks for the name of each usable one, and answered() stores
 * the list once the last name reply is in; until then `devices_` holds the former list. Each
 * refresh takes a new number from `round_`, and replies that carry an older number are dropped.
 * Pending calls are children of `calls_`, so destroying it ends them while the other members still
 * exist.
 */
#include "Platform/KdeConnectSharing.h"

#include "Utilities/Logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QUrl>
#include <algorithm>

namespace tovrel {

namespace {

const char* const kDaemonPath = "/modules/kdeconnect";
const char* const kDaemonInterface = "org.kde.kdeconnect.daemon";
const char* const kDeviceInterface = "org.kde.kdeconnect.device";
const char* const kShareInterface = "org.kde.kdeconnect.device.share";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";

QString devicePath(const std::string& id) { return QString(kDaemonPath) + "/devices/" + QString::fromStdString(id); }

} // namespace

KdeConnectSharing::KdeConnectSharing(QDBusConnection bus, std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), timeout_(timeout), calls_(std::make_unique<QObject>()) {}

KdeConnectSharing::~KdeConnectSharing() = default;

// Rejects "/" and "-" among others: "ab_12" passes, "ab-12" does not, and "a/b" would address a
// different object. Plain ranges are used, so the locale has no say in what a letter is.
bool KdeConnectSharing::isUsableDeviceID(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The watcher deletes itself after finished(), so callers connect to it and must not keep it. The
// signal comes through the event loop, so connecting after this returns misses nothing.
QDBusPendingCallWatcher* KdeConnectSharing::ask(const QString& path, const char* interface, const char* method,
                                                const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, static_cast<int>(timeout_.count())), calls_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    return watcher;
}

void KdeConnectSharing::refreshDevices() {
    const std::uint64_t round = ++round_;
    if (!bus_.isConnected()) {
        answered(round, {});
        return;
    }
    asking_ = true;
    QDBusPendingCallWatcher* listing = ask(kDaemonPath, kDaemonInterface, "devices", {true, true});
    QObject::connect(listing, &QDBusPendingCallWatcher::finished, calls_.get(), [this, round](QDBusPendingCallWatcher* call) {
        const QDBusMessage reply = call->reply();
        // Returns without touching `asking_`, which now belongs to the newer round.
        if (round != round_) return;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            answered(round, {});
            return;
        }
        auto devices = std::make_shared<std::vector<SharingDevice>>();
        for (const QString& id : reply.arguments().front().toStringList()) {
            const std::string text = id.toStdString();
            // The id becomes part of an object path; the daemon is a peer, not trusted to form one.
            if (!isUsableDeviceID(text)) {
                Logger::overlay().error("KDE Connect named a device that cannot be addressed; skipping it.");
                continue;
            }
            devices->push_back({text, text});
        }
        // With no device there is no name reply to count down, and `asking_` would stay true.
        if (devices->empty()) {
            answered(round, {});
            return;
        }
        // Each device's name, asked at once; a device that does not say keeps its id as name.
        auto waiting = std::make_shared<std::size_t>(devices->size());
        // With three devices `waiting` starts at 3; replies may come in any order, each writes
        // only its own index, and the one that reaches 0 delivers the list. Errors and timeouts
        // count down too, so a silent device delays the list but cannot hold it back. The shared
        // pointers keep list and counter alive after this handler returns.
        for (std::size_t i = 0; i < devices->size(); ++i) {
            QDBusPendingCallWatcher* naming = ask(devicePath((*devices)[i].id), kPropertiesInterface, "Get",
                                                  {QString(kDeviceInterface), QString("name")});
            QObject::connect(naming, &QDBusPendingCallWatcher::finished, calls_.get(),
                             [this, round, devices, waiting, i](QDBusPendingCallWatcher* call) {
                                 const QDBusMessage name = call->reply();
                                 if (round != round_) return;
                                 if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty()) {
                                     // Get wraps the property in a D-Bus variant, which has to be
                                     // opened before the text can be read.
                                     const QString shown = name.arguments().front().value<QDBusVariant>().variant().toString();
                                     if (!shown.isEmpty()) (*devices)[i].name = shown.toStdString();
                                 }
                                 if (--*waiting == 0) answered(round, std::move(*devices));
                             });
        }
    });
}

void KdeConnectSharing::answered(std::uint64_t round, std::vector<SharingDevice> devices) {
    if (round != round_) return;
    devices_ = std::move(devices);
    asking_ = false;
}

// True means that the calls were made, not that the files arrived; a later failure shows only in
// the log.
bool KdeConnectSharing::share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) {
    if (!isUsableDeviceID(device.id) || files.empty() || !bus_.isConnected()) return false;
    // Calls on one connection reach the daemon in the order they are made.
    for (const auto& file : files) {
        const QString url = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
        QDBusPendingCallWatcher* sending = ask(devicePath(device.id) + "/share", kShareInterface, "shareUrl", {url});
        QObject::connect(sending, &QDBusPendingCallWatcher::finished, calls_.get(), [](QDBusPendingCallWatcher* call) {
            if (call->isError())
                Logger::overlay().error("KDE Connect could not send a file: " + call->error().message().toStdString());
        });
    }
    return true;
}

} // namespace tovrel
