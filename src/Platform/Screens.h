#pragma once

#include "Utilities/ChangeSignal.h"
#include "Utilities/DisplayChoice.h"
#include "Utilities/Geometry.h"
#include "Utilities/ObservationStream.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QScreen>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// The screens as the overlay and the menu see them. Geometry from Qt is in logical pixels with
// y downwards; the X server's (window list, pointer) is in device pixels. Main thread only.
namespace Screens {

// The display identifier: a name-based UUID of manufacturer, model and serial, upper case; the
// connector name is mixed in when the serial is empty, so identical monitors stay apart.
std::string identifier(const QScreen& screen);
// The screen's name for people: its model where the system knows one, else its connector.
std::string name(const QScreen& screen);
DisplayIdentity identity(const QScreen& screen);
std::vector<DisplayIdentity> identities();
// The screen for a stored identifier, with the fallbacks of DisplayChoice; the primary screen
// when the list is empty (which may be none).
QScreen* chosen(const std::optional<std::string>& displayID);
// The screen's bounds in the X server's root coordinates, device pixels.
Rect displayBounds(const QScreen& screen);
// Where the overlay may be placed: the whole screen, or the part free of panels and docks.
QRectF placementBounds(const QScreen& screen, bool ignoringMenuBar);
// A point between logical and device pixels, through the screen that holds it.
QPointF toDevice(QPointF logical);
QPointF fromDevice(QPointF device);
// A rectangle of the X server's root in logical pixels, through the screen of its corner.
Rect fromDevice(const Rect& device);

} // namespace Screens

// Reports changes of the screen configuration: every screen added or removed and every change
// of a screen's geometry, coalesced into one change on a later turn of the main loop.
class ScreenObserver : public QObject {
public:
    explicit ScreenObserver(Deferral deferral = mainLoopDeferral(), QObject* parent = nullptr);

    // Begins watching; a second start does nothing. A stopped observer can start again and feeds
    // the same observers.
    void start();
    void stop();
    bool isStarted() const { return isStarted_; }

    // One notification per coalesced configuration change.
    ChangeSignal& changes() { return changes_; }

    // A change seen by the platform; any number before the next turn count as one.
    void noteChange();

private:
    void watch(QScreen* screen);

    ChangeSignal changes_;
    std::unique_ptr<DeferredAction> pending_;
    std::vector<QMetaObject::Connection> connections_;
    bool isStarted_ = false;
};

} // namespace tovrel
