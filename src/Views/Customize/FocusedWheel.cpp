/*
 * Decides by keyboard focus who gets a wheel event; Qt passes an ignored one to the parent widget.
 */
#include "Views/Customize/FocusedWheel.h"

#include <QWheelEvent>
#include <QWidget>

namespace tovrel {

bool takesWheel(const QWidget& control, QWheelEvent& event) {
    if (control.hasFocus()) return true;
    event.ignore();
    return false;
}

} // namespace tovrel
