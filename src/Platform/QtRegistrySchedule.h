#pragma once

#include "Platform/RegistrySchedule.h"

#include <QObject>

namespace tovrel {

// Registry timers on the Qt event loop.
class QtRegistryTimers final : public RegistryTimers {
public:
    std::unique_ptr<PendingCall> after(std::chrono::seconds delay, std::function<void()> call) override;
    void soon(std::function<void()> call) override;

private:
    QObject context_;
};

// The network path from QNetworkInformation; reachable whenever no backend can tell.
class QtNetworkReachability final : public NetworkReachability {
public:
    std::unique_ptr<PendingCall> watch(std::function<void()> reachable) override;
};

} // namespace tovrel
