#pragma once

#include "Models/RopeStyle.h"

#include <QWidget>

namespace tovrel {

// A short straight piece of a rope style's cord, drawn by the rope's own renderer, 4 points
// short of the top and bottom edges.
class RopeSwatch : public QWidget {
public:
    static constexpr double defaultCharmRadius = 86;

    explicit RopeSwatch(RopeStyle style, double charmRadius = defaultCharmRadius, QWidget* parent = nullptr);
    void setStyle(RopeStyle style);
    RopeStyle style() const { return style_; }
    static void paint(QPainter& painter, RopeStyle style, QSizeF size, double charmRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RopeStyle style_;
    double charmRadius_;
};

} // namespace tovrel
