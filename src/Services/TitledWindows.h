#pragma once

class QWidget;

namespace tovrel {

// Our windows with a title bar (the welcome, the follow prompt, What's New, Customize, the
// studio): while one of them is on screen the user is working with us, and no update installs on
// its own. Each such window is marked once when it is made; the overlay and the card panels never
// are. Main thread.
namespace TitledWindows {

// Counts `window` (a top-level window) among the titled ones for as long as it exists.
void mark(QWidget* window);
bool isMarked(const QWidget* window);
// One marked window is shown and not minimised (being covered by other windows still counts).
bool isAnyVisible();

} // namespace TitledWindows

} // namespace tovrel
