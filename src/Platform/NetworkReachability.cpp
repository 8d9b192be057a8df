/*
 * Turns Qt's reachability into yes or no reports: start() hooks the change signal and queues a
 * first report, and both go through deliver(), which reads the current state.
 */
#include "Platform/NetworkReachability.h"

#include <QNetworkInformation>
#include <QTimer>

namespace tovrel {

NetworkReachability::NetworkReachability(QObject* parent) : QObject(parent) {}

void NetworkReachability::start(std::function<void(bool)> report) {
    // Drops the earlier connection, so a second start() does not report each change twice.
    stop();
    report_ = std::move(report);
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return; // no backend: no reports, as with Unknown
    connection_ = connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                          [this] { deliver(); });
    // Having this object as context cancels the queued call if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { deliver(); });
}

void NetworkReachability::stop() {
    disconnect(connection_);
    report_ = nullptr;
}

void NetworkReachability::deliver() {
    QNetworkInformation* information = QNetworkInformation::instance();
    // A first report still queued when stop() runs ends here.
    if (!information || !report_) return;
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Unknown: return;
    case QNetworkInformation::Reachability::Disconnected: report_(false); return;
    default: report_(true); return;
    }
}

} // namespace tovrel
