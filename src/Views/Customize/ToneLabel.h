#pragma once

#include "Views/Customize/CustomizeTheme.h"

#include <QLabel>

namespace tovrel {

// A plain-text label in one of the theme's text styles and quieter tones; its colour follows the
// palette it inherits, so it stays readable when the window turns light or dark.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { primary, secondary, tertiary, fixed };

    ToneLabel(const QString& text, CustomizeTheme::TextStyle style, Tone tone = Tone::primary, QWidget* parent = nullptr);
    // A fixed colour, whatever the palette (the warning's orange).
    void setFixedColor(const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();

    Tone tone_;
    QColor fixed_;
    bool applying_ = false;
};

} // namespace tovrel
