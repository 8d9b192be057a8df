#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace tovrel::test {

// One notch of a mouse wheel (up when `notches` > 0) at a point of `window`, delivered as the
// platform delivers it: to the widget under the point, and on to its parents while ignored.
// Returns the widget that was under the point.
inline QWidget* turnWheel(QWidget& window, QPoint at, int notches = -1, Qt::Orientation axis = Qt::Vertical) {
    QWidget* under = window.childAt(at);
    if (!under) under = &window;
    const QPoint local = under->mapFrom(&window, at);
    const QPoint angle = axis == Qt::Vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
    QWheelEvent event(local, under->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(under, &event); // not sendEvent, which would make it a program's own event
    return under;
}

} // namespace tovrel::test
