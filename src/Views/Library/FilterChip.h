#pragma once

#include <QPushButton>

namespace tovrel {

class AnimatedValue;

// One capsule of the filter row: accent while on, a quiet tint otherwise that deepens under the
// pointer. An off chip grows to 1.04 under the pointer; hover eases and the selection springs,
// neither under reduced motion. The row is rebuilt on every change, so a chip starts its
// selection where the chip it replaces had got to.
class FilterChip : public QPushButton {
    Q_OBJECT
public:
    static constexpr double hoverScale = 1.04;
    static double scale(bool hovering, bool on, bool reduceMotion) {
        return hovering && !on && !reduceMotion ? hoverScale : 1;
    }

    // The chip reads "title  badge" (the badge only when 1 or more); the badge is drawn smaller.
    FilterChip(const QString& title, int badge, bool on, double selectionWas, QWidget* parent = nullptr);
    static QString chipText(const QString& title, int badge);

    bool isOn() const { return on_; }
    // 0 off … 1 on, on the way.
    double selection() const;
    double currentScale() const;
    bool isMoving() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    QFont badgeFont() const;

    QString title_, badge_;
    bool on_;
    bool hovering_ = false;
    AnimatedValue* selection_;
    AnimatedValue* hover_;
    AnimatedValue* scale_;
};

} // namespace tovrel
