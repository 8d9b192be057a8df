#pragma once

#include "Platform/DesktopSettings.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace tovrel {

// The text styles and colours the Customize window and the shared styles draw with.
namespace CustomizeTheme {

enum class TextStyle { title, headline, body, callout, subheadline, caption, caption2 };

// The style's font, built on the widget's own family.
QFont font(TextStyle style, const QFont& base, QFont::Weight weight = QFont::Normal);

// The label colours of a palette: primary, then three quieter steps.
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor quaternary(const QPalette& palette);
// `color` at `opacity` times its own alpha.
QColor withOpacity(QColor color, double opacity);
// The colour a fraction t of the way from `from` to `to`; t is held to 0…1, since springs overshoot.
QColor blend(QColor from, QColor to, double t);
// Each channel plus `amount` (−1…1), kept within range: the brightness shift of the buttons.
QColor shiftedBrightness(const QColor& color, double amount);

// Light or dark after the desktop's preference; with no preference, the desktop palette is kept
// as it is. The accent is always the desktop palette's highlight.
QPalette palette(ColorScheme scheme, const QPalette& desktop);
bool isDark(const QPalette& palette);

} // namespace CustomizeTheme

} // namespace tovrel
