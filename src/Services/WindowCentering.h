#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace tovrel {

// Opens the program's windows in the middle of the screen under the pointer, and places a
// window again each time its size changes within 5 seconds, unless the user moved it. Positions
// are those of the window's frame (title bar included), in logical pixels. Main thread only.
namespace WindowCentering {

// Sizes a window that has no size yet to its content, places it on the pointer's screen and
// watches its first resize. For a window that is not on screen yet, before showing it.
void center(QWidget* window);
// Right after showing: places the window again for its current frame size.
void recenterAfterShowing(QWidget* window);
// center() for a window that is neither visible nor minimised.
void centerIfOpening(QWidget* window);
// The first screen whose geometry holds the pointer, else the primary screen (may be none).
QScreen* screenUnderPointer();
// Puts the window's frame (title bar included) at `frameOrigin`.
void placeFrame(QWidget* window, QPoint frameOrigin);
// The frame origin for a frame of `size` in `area`.
QPoint origin(QSize size, const QRect& area);

} // namespace WindowCentering

} // namespace tovrel
