/*
 * Listens on a socket that is already bound and calls `onReopen_` when a client sends the reopen
 * line. accept() gives each client its own handlers, which read one line, hang up and then compare
 * it. A client that sends too much without a newline, or is still connected when its timer ends,
 * is aborted.
 */
#include "Platform/InstanceServer.h"

#include "Platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cstring>

namespace tovrel {

namespace {
constexpr qint64 longestMessage = 64;   // bytes; anything longer is not ours
constexpr int messageMilliseconds = 2000; // a client that says nothing for this long is dropped
} // namespace

InstanceServer::InstanceServer(int listeningSocket, std::filesystem::path path, std::function<void()> onReopen,
                               QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), path_(std::move(path)), onReopen_(std::move(onReopen)) {
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
    server_->listen(listeningSocket);
}

InstanceServer::~InstanceServer() {
    close();
}

bool InstanceServer::isListening() const {
    return server_->isListening();
}

void InstanceServer::close() {
    // A second close(), as from the destructor, returns here without taking the lock.
    if (!server_->isListening()) return;
    SingleInstance::underLock(path_, [this] { server_->close(); });
}

void InstanceServer::accept() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        QPointer<QLocalSocket> guarded(client);
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded) return;
            // The message may arrive in parts; until its newline is there, wait for the next
            // readyRead().
            if (!guarded->canReadLine()) {
                if (guarded->bytesAvailable() > longestMessage) guarded->abort();
                return;
            }
            const QByteArray line = guarded->readLine(longestMessage);
            guarded->disconnectFromServer();
            if (line == SingleInstance::kReopenMessage && onReopen_) onReopen_();
        });
        QTimer::singleShot(messageMilliseconds, client, [guarded] {
            if (guarded) guarded->abort();
        });
        // Bytes that came before the handler was connected have already been signalled, so the
        // signal is repeated for them.
        if (client->bytesAvailable() > 0) Q_EMIT client->readyRead();
    }
}

} // namespace tovrel
