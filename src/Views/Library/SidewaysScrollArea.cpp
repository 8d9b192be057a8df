#include "Views/Library/SidewaysScrollArea.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>

namespace tovrel {

SidewaysScrollArea::SidewaysScrollArea(QWidget* parent) : QScrollArea(parent) {}

void SidewaysScrollArea::wheelEvent(QWheelEvent* event) {
    // Whichever axis the wheel turned most; a positive turn (up, or left) moves to the start.
    const QPoint angle = event->angleDelta(), pixels = event->pixelDelta();
    const bool sideways = std::abs(angle.x()) > std::abs(angle.y());
    const int turn = sideways ? angle.x() : angle.y();
    const int glide = sideways ? pixels.x() : pixels.y();
    QScrollBar* bar = horizontalScrollBar();
    const int step = glide != 0 ? glide : turn * QApplication::wheelScrollLines() * bar->singleStep() / 120;
    const int before = bar->value();
    if (step != 0) bar->setValue(before - step);
    if (bar->value() == before) {
        event->ignore(); // at the end that way: the page scrolls instead
        return;
    }
    event->accept();
}

} // namespace tovrel
