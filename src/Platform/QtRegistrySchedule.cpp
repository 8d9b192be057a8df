#include "Platform/QtRegistrySchedule.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>

namespace tovrel {

namespace {

// The timer goes with deleteLater, so a call may drop its own handle.
class TimerCall final : public PendingCall {
public:
    TimerCall(std::chrono::seconds delay, std::function<void()> call) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [call = std::move(call)] { call(); });
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
    }
    ~TimerCall() override {
        if (!timer_) return;
        timer_->stop();
        timer_->disconnect();
        timer_->deleteLater();
    }

private:
    QPointer<QTimer> timer_;
};

class ReachabilityWatch final : public PendingCall {
public:
    explicit ReachabilityWatch(std::function<void()> reachable) {
        auto* info = QNetworkInformation::instance();
        if (!info) QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        info = QNetworkInformation::instance();
        const auto report = [reachable = std::move(reachable)](QNetworkInformation::Reachability state) {
            if (state == QNetworkInformation::Reachability::Online ||
                state == QNetworkInformation::Reachability::Unknown)
                reachable();
        };
        if (info)
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, report);
        const auto state = info ? info->reachability() : QNetworkInformation::Reachability::Online;
        QTimer::singleShot(0, &context_, [report, state] { report(state); });
    }

private:
    QObject context_;
};

} // namespace

std::unique_ptr<PendingCall> QtRegistryTimers::after(std::chrono::seconds delay, std::function<void()> call) {
    return std::make_unique<TimerCall>(delay, std::move(call));
}

void QtRegistryTimers::soon(std::function<void()> call) { QTimer::singleShot(0, &context_, std::move(call)); }

std::unique_ptr<PendingCall> QtNetworkReachability::watch(std::function<void()> reachable) {
    return std::make_unique<ReachabilityWatch>(std::move(reachable));
}

} // namespace tovrel
