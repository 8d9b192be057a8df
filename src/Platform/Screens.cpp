/*
 * Gives Qt's screens stable identities and converts between Qt's logical pixels and the X server's
 * device pixels. The functions read the current screen list on every call and cache nothing. A
 * stored identifier is resolved to an index in that list through identities() and DisplayChoice.
 * ScreenObserver connects to Qt's screen signals, whose handlers end in noteChange(), and that
 * schedules one deferred action that notifies changes().
 */
#include "Platform/Screens.h"

#include <QGuiApplication>
#include <QUuid>

namespace tovrel {

namespace Screens {

namespace {

// Our own namespace for name-based display identifiers.
const QUuid kDisplayNamespace("{6d1c3b0e-5f43-4b7a-9a52-0c8e4f2a71d9}");

} // namespace

std::string identifier(const QScreen& screen) {
    // The line breaks keep the fields apart, so "AB" with "C" and "A" with "BC" give different
    // keys. The UUID is a hash of this key: a change to its layout would change identifiers
    // already stored.
    QString key = screen.manufacturer() + QChar('\n') + screen.model() + QChar('\n') + screen.serialNumber();
    if (screen.serialNumber().isEmpty()) key += QChar('\n') + screen.name();
    return QUuid::createUuidV5(kDisplayNamespace, key).toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string name(const QScreen& screen) {
    const QString model = screen.model().trimmed();
    return (model.isEmpty() ? screen.name() : model).toStdString();
}

DisplayIdentity identity(const QScreen& screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return {identifier(screen), name(screen), !screens.isEmpty() && screens.front() == &screen};
}

std::vector<DisplayIdentity> identities() {
    std::vector<DisplayIdentity> result;
    for (QScreen* screen : QGuiApplication::screens())
        result.push_back(identity(*screen));
    return result;
}

QScreen* chosen(const std::optional<std::string>& displayID) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return QGuiApplication::primaryScreen();
    // The index fits `screens` because identities() walks the same list in the same order.
    const std::size_t index = DisplayChoice::resolve(identities(), displayID);
    return screens.at(static_cast<qsizetype>(index));
}

Rect displayBounds(const QScreen& screen) {
    // Qt keeps a screen's top-left corner in device pixels and divides only its size.
    const QRect geometry = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    // At ratio 2 a screen of 1920 by 1080 logical pixels becomes 3840 by 2160, with its corner
    // unchanged.
    return {static_cast<double>(geometry.x()), static_cast<double>(geometry.y()), geometry.width() * ratio,
            geometry.height() * ratio};
}

QRectF placementBounds(const QScreen& screen, bool ignoringMenuBar) {
    return QRectF(ignoringMenuBar ? screen.geometry() : screen.availableGeometry());
}

QPointF toDevice(QPointF logical) {
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        // Only the distance from the screen's corner is scaled: with the corner at (1920, 0) and
        // ratio 2, (2020, 50) becomes (2120, 100). A point on no screen comes back unchanged.
        if (QRectF(geometry).contains(logical))
            return QPointF(geometry.topLeft()) + (logical - QPointF(geometry.topLeft())) * screen->devicePixelRatio();
    }
    return logical;
}

QPointF fromDevice(QPointF device) {
    for (QScreen* screen : QGuiApplication::screens()) {
        const Rect bounds = displayBounds(*screen);
        // The search uses device bounds here, since the point is in device pixels; the division
        // then undoes toDevice().
        if (bounds.contains({device.x(), device.y()})) {
            const QPointF origin(bounds.x, bounds.y);
            return origin + (device - origin) / screen->devicePixelRatio();
        }
    }
    return device;
}

Rect fromDevice(const Rect& device) {
    // A corner on no screen leaves the ratio at 1, which matches the unchanged corner from the
    // point version.
    double ratio = 1;
    for (QScreen* screen : QGuiApplication::screens())
        if (displayBounds(*screen).contains({device.x, device.y})) ratio = screen->devicePixelRatio();
    const QPointF corner = fromDevice(QPointF(device.x, device.y));
    return {corner.x(), corner.y(), device.width / ratio, device.height / ratio};
}

} // namespace Screens

ScreenObserver::ScreenObserver(Deferral deferral, QObject* parent)
    : QObject(parent), pending_(deferral([this] { changes_.notify(); })) {}

void ScreenObserver::start() {
    if (isStarted_) return;
    isStarted_ = true;
    auto* app = qGuiApp;
    if (!app) return;
    connections_.push_back(connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // A screen plugged in later needs its own geometry connections, as start() covers only
        // those present then.
        watch(screen);
        noteChange();
    }));
    connections_.push_back(connect(app, &QGuiApplication::screenRemoved, this, [this] { noteChange(); }));
    connections_.push_back(connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { noteChange(); }));
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenObserver::watch(QScreen* screen) {
    connections_.push_back(connect(screen, &QScreen::geometryChanged, this, [this] { noteChange(); }));
    connections_.push_back(connect(screen, &QScreen::availableGeometryChanged, this, [this] { noteChange(); }));
    connections_.push_back(connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { noteChange(); }));
}

// Clearing the list lets a later start() connect afresh without doubled signals. A notification
// already scheduled on pending_ is not withdrawn here.
void ScreenObserver::stop() {
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    isStarted_ = false;
}

void ScreenObserver::noteChange() {
    pending_->schedule();
}

} // namespace tovrel
