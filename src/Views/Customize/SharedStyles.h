#pragma once

#include "Views/Customize/ToneLabel.h"

#include "Views/Customize/HoverButton.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace tovrel {

class AnimatedValue;

// A capsule button of icon and text that lightens and grows a little under the pointer and
// shrinks while pressed (never with the system's reduced motion).
class SoftButton : public HoverButton {
    Q_OBJECT
public:
    static double scale(bool pressed, bool hovered, bool reduceMotion);
    static constexpr double hoverTint = 0.08;                       // white over the capsule
    static constexpr double borderHovered = 0.22, borderRest = 0.10; // white line

    SoftButton(const QString& text, const QIcon& icon, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath hitShape() const override;
    void hoverChanged() override { moveScale(); }

private:
    AnimatedValue* scale_;
    void moveScale();
};

// Enlarges a widget's drawing to `amount` while the pointer is over it. The widget reads
// `scale()` when it paints; the lift asks it to repaint as the scale moves.
class HoverLift : public QObject {
    Q_OBJECT
public:
    static double scale(bool hovering, bool reduceMotion, double amount);

    HoverLift(QWidget* widget, double amount);
    double scale() const;
    bool isHovering() const { return hovering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double amount_;
    bool hovering_ = false;
    AnimatedValue* value_;
};

// A rounded card plate that shows hover and selection; the content lives in `contentLayout()`
// and may follow the plate's hover through `onHoverChanged`.
class CollectiblePlate : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double fillOpacity;  // quaternary fill
        double accentTint;   // accent over it
        double borderWidth;  // points
        bool borderIsAccent; // else the text colour at 0.09
        double shadowOpacity, shadowBlur, shadowOffset;
        double scale;
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look look(bool selected, bool hovering, bool reduceMotion);

    explicit CollectiblePlate(double cornerRadius = 16, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    QVBoxLayout* contentLayout() const { return content_; }
    std::function<void(bool)> onHoverChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double radius_;
    bool selected_ = false;
    bool hovering_ = false;
    AnimatedValue* hover_;
    AnimatedValue* selection_;
    QVBoxLayout* content_;
};

// A small upper-case band title: caption 2, semibold, letter tracking 0.8, tertiary.
class BandLabel : public ToneLabel {
    Q_OBJECT
public:
    explicit BandLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace tovrel
