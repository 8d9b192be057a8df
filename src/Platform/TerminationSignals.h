#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tovrel {

// Turns SIGINT, SIGTERM and SIGHUP (the session ending) into a call on the thread of the event loop: the handler only writes
// the signal's number to a socket that the loop watches. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tovrel
