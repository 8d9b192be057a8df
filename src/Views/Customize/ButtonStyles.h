#pragma once

#include "Views/Customize/HoverButton.h"

#include <QMargins>

namespace tovrel {

class AnimatedValue;

// Room around a large button's plate for the primary's shadow, which a widget cannot paint
// outside itself; both styles keep it, so the two line up side by side. Points.
inline constexpr QMargins largeButtonShadowRoom(5, 3, 5, 7);

// The large call-to-action buttons of the panels and sheets: a filled button in the accent colour
// and a quiet outlined companion of the same height. Reduced motion here is the system's flag.
// The plate is exactly the button's height; the widget adds the shadow's room around it.
class TovrelPrimaryButton : public HoverButton {
    Q_OBJECT
public:
    // What a primary button looks like in a state, before any animation.
    struct Look {
        int fontPixels;
        double brightness;    // added to each channel of the accent
        double shadowOpacity; // black
        double shadowBlur;    // points
        double scale;         // about the centre
        double opacity;
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look look(double height, bool pressed, bool hovered, bool enabled, bool reduceMotion);

    explicit TovrelPrimaryButton(const QString& text, double height = 44, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    double buttonHeight() const { return height_; }
    QRectF plateRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath hitShape() const override;

private:
    double height_;
    AnimatedValue* press_;
};

class TovrelSecondaryButton : public HoverButton {
    Q_OBJECT
public:
    // The fill's opacity of the text colour; the enabled state is not consulted.
    static double fillOpacity(bool pressed, bool hovered);
    static constexpr double borderOpacity = 0.14;

    explicit TovrelSecondaryButton(const QString& text, double height = 44, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QRectF plateRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath hitShape() const override;

private:
    double height_;
};

} // namespace tovrel
