#pragma once

#include "Platform/RegistrySchedule.h"

#include <QObject>

namespace tovrel {

// Registry timers on the continuous clock (a timerfd on CLOCK_BOOTTIME), which counts suspend.
class QtRegistryTimers final : public RegistryTimers {
public:
    std::unique_ptr<PendingCall> after(std::chrono::seconds delay, std::function<void()> call) override;
    void soon(std::function<void()> call) override;

private:
    QObject context_;
};

// The network path from QNetworkInformation; reachable whenever no backend can tell.
class QtNetworkPathWatch final : public NetworkPathWatch {
public:
    std::unique_ptr<PendingCall> watch(std::function<void()> reachable) override;
};

} // namespace tovrel
