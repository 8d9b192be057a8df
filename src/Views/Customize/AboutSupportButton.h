#pragma once

#include "Views/Customize/HoverButton.h"

namespace tovrel {

// The About page's support entry: a badge of small stars, "Support Tovrel Development",
// "Help keep Tovrel growing." and a chevron that moves aside under the pointer (not with the
// system's reduced motion).
class AboutSupportButton : public HoverButton {
    Q_OBJECT
public:
    explicit AboutSupportButton(bool reducesMotion, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath hitShape() const override;

private:
    bool reducesMotion_;
};

} // namespace tovrel
