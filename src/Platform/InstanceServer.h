#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

class QLocalServer;

namespace tovrel {

// The running program's end of the single-instance socket: every later start that says
// "reopen" calls `onReopen` on the main thread. Main thread only.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // Takes over `listeningSocket` (from SingleInstance::claim) bound at `path`.
    InstanceServer(int listeningSocket, std::filesystem::path path, std::function<void()> onReopen,
                   QObject* parent = nullptr);
    ~InstanceServer() override;

    bool isListening() const;
    // Stops listening and removes the socket, under the claim's lock. Also done on destruction.
    void close();

private:
    void accept();

    QLocalServer* server_;
    std::filesystem::path path_;
    std::function<void()> onReopen_;
};

} // namespace tovrel
