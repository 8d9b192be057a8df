/*
 * Draws a label in a colour worked out from its parent's palette. A palette or parent change leads
 * back to applyTone, which writes the result into the label's own palette.
 */
#include "Views/Customize/ToneLabel.h"

#include <QEvent>

namespace tovrel {

ToneLabel::ToneLabel(const QString& text, CustomizeTheme::TextStyle style, Tone tone, QWidget* parent)
    : QLabel(parent), tone_(tone) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(CustomizeTheme::font(style, font()));
    applyTone();
}

void ToneLabel::setFixedColor(const QColor& color) {
    tone_ = Tone::fixed;
    fixed_ = color;
    applyTone();
}

void ToneLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTone();
}

void ToneLabel::applyTone() {
    // setPalette below sends this label a PaletteChange, which calls applyTone again; the flag
    // ends that inner call. The primary tone returns at once, leaving the inherited colour alone.
    if (applying_ || tone_ == Tone::primary) return;
    applying_ = true;
    // The tone is taken from the inherited text colour, not from this label's own.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : palette();
    QColor color = fixed_;
    if (tone_ == Tone::secondary) color = CustomizeTheme::secondary(inherited);
    if (tone_ == Tone::tertiary) color = CustomizeTheme::tertiary(inherited);
    QPalette own = palette();
    if (own.color(QPalette::WindowText) != color) {
        own.setColor(QPalette::WindowText, color);
        setPalette(own);
    }
    applying_ = false;
}

} // namespace tovrel
