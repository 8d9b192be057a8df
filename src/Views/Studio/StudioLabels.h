#pragma once

#include "Views/Customize/CustomizeTheme.h"

#include <QLabel>
#include <QString>

namespace tovrel {

// The studio's texts: plain text always (names and messages come from outside).
namespace StudioLabels {

enum class Tone { primary, secondary, tertiary, orange };

QLabel* make(const QString& text, CustomizeTheme::TextStyle style, Tone tone = Tone::primary,
             QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);
void setTone(QLabel* label, Tone tone);
// A text cut in its middle to fit `width` on at most `lines` lines.
QString elidedMiddle(const QString& text, const QFont& font, int width, int lines);

} // namespace StudioLabels

} // namespace tovrel
