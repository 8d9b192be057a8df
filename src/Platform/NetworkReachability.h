#pragma once

#include <QObject>

#include <functional>

namespace tovrel {

// Whether a usable network path exists, from QNetworkInformation: Disconnected is unsatisfied,
// Local, Site and Online satisfied, Unknown no report. The first report comes on the loop turn
// after start(), as a path monitor's does.
class NetworkReachability final : public QObject {
public:
    explicit NetworkReachability(QObject* parent = nullptr);
    void start(std::function<void(bool satisfied)> report);
    void stop();

private:
    void deliver();
    std::function<void(bool)> report_;
    QMetaObject::Connection connection_;
};

} // namespace tovrel
