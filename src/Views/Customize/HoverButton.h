#pragma once

#include <QAbstractButton>
#include <QPainterPath>

namespace tovrel {

class AnimatedValue;

// A painted button that follows the pointer's hover with an animated amount (0 away, 1 over it)
// and takes clicks only inside its shape.
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    bool isHovering() const { return hovering_; }

protected:
    // `hoverMilliseconds` of ease-out, or the shared hover motion when 0.
    HoverButton(const QString& text, int hoverMilliseconds, QWidget* parent);

    double hoverAmount() const;
    virtual QPainterPath hitShape() const = 0;
    // After the pointer entered or left.
    virtual void hoverChanged() {}

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    AnimatedValue* hover_;
    int hoverMilliseconds_;
    bool hovering_ = false;
};

} // namespace tovrel
