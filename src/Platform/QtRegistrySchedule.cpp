/*
 * Hands out two kinds of waiting, a wake-up after a delay and a watch on network reachability,
 * each as a PendingCall whose destruction ends it. The first rests on BoottimeWakeTimer, the
 * second on QNetworkInformation's signal.
 */
#include "Platform/QtRegistrySchedule.h"

#include "Platform/BoottimeWakeTimer.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QTimer>

namespace tovrel {

namespace {

// One wake-up on the continuous clock. The timer is let go on a later loop turn, so a call may
// drop its own handle while it runs.
class WakeCall final : public PendingCall {
public:
    WakeCall(std::chrono::seconds delay, std::function<void()> call) : timer_(std::make_shared<BoottimeWakeTimer>()) {
        timer_->schedule(double(delay.count()), std::move(call));
    }
    ~WakeCall() override {
        timer_->cancel();
        // Without an application there is no loop turn to wait for, and the timer goes with
        // timer_.
        if (QCoreApplication::instance()) QTimer::singleShot(0, QCoreApplication::instance(), [timer = timer_] {});
    }

private:
    std::shared_ptr<BoottimeWakeTimer> timer_;
};

class ReachabilityWatch final : public PendingCall {
public:
    explicit ReachabilityWatch(std::function<void()> reachable) {
        auto* info = QNetworkInformation::instance();
        if (!info) QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        info = QNetworkInformation::instance();
        // Unknown counts as reachable, so a backend that cannot tell holds nothing back. The
        // callback may come more than once.
        const auto report = [reachable = std::move(reachable)](QNetworkInformation::Reachability state) {
            if (state == QNetworkInformation::Reachability::Online ||
                state == QNetworkInformation::Reachability::Unknown)
                reachable();
        };
        if (info)
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, report);
        // With no backend the network is taken as online: one call, then no more.
        const auto state = info ? info->reachability() : QNetworkInformation::Reachability::Online;
        // Waits for a loop turn, so the callback does not run before the caller has its handle.
        // Destroying context_ drops this report and the signal's connection.
        QTimer::singleShot(0, &context_, [report, state] { report(state); });
    }

private:
    QObject context_;
};

} // namespace

std::unique_ptr<PendingCall> QtRegistryTimers::after(std::chrono::seconds delay, std::function<void()> call) {
    return std::make_unique<WakeCall>(delay, std::move(call));
}

// Dropped if context_ is destroyed before the loop gets to it.
void QtRegistryTimers::soon(std::function<void()> call) { QTimer::singleShot(0, &context_, std::move(call)); }

std::unique_ptr<PendingCall> QtNetworkPathWatch::watch(std::function<void()> reachable) {
    return std::make_unique<ReachabilityWatch>(std::move(reachable));
}

} // namespace tovrel
