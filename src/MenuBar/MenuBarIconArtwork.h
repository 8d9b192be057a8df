#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace tovrel {

// The tray icon: the glyph with a filled centre dot while the overlay is shown, an empty one
// while it is hidden. Drawn in one colour chosen for the desktop's light or dark scheme, since
// tray hosts do not tint icons.
namespace MenuBarIconArtwork {

// Pixel sizes the icon is drawn at: the panels' 16, 22, 24 and 32, and twice 18 for 2× screens.
inline constexpr int kPixelSizes[] = {16, 18, 22, 24, 32, 36, 44, 48, 64};

// The glyph's colour on a dark or a light panel.
QColor color(bool darkScheme);
// The glyph drawn at `pixels` × `pixels` on transparency.
QImage render(bool showing, int pixels, QColor color);
// Every size of one variant.
QIcon icon(bool showing, bool darkScheme);
// "Tovrel, overlay visible" or "Tovrel, overlay hidden".
QString accessibilityLabel(bool showing);

} // namespace MenuBarIconArtwork

} // namespace tovrel
